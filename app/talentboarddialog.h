#pragma once

#include "board/boardconfig.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSettings;
class QSpinBox;

// Sets up one unit window's talent board: on or off, the address to
// listen on (loopback unless chosen otherwise), the port and the board's
// password, which any address other than loopback needs. Shows where
// browsers open the board while it runs. The choice is stored per unit,
// the password protected like the unit passwords.
class TalentBoardDialog : public QDialog
{
    Q_OBJECT

public:
    // The stored board of a unit; the password revealed, empty when it
    // cannot be.
    static BoardConfig load(QSettings& settings, const QString& unitKey);
    // False when the password could not be protected; it is then not
    // stored at all.
    static bool save(QSettings& settings, const QString& unitKey, const BoardConfig& config);

    TalentBoardDialog(const QString& unitKey, const BoardConfig& config, QWidget* parent = nullptr);

    BoardConfig chosen() const;
    // The addresses the running board is opened at; none while it is off.
    void showUrls(const QStringList& urls);
    QLabel* problemLabel() const { return problem; }

public slots:
    void accept() override;

private:
    void updateEnabled();

    QCheckBox* enabledBox = nullptr;
    QComboBox* addressBox = nullptr;
    QSpinBox* portBox = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLabel* urlLabel = nullptr;
    QLabel* problem = nullptr;
};
