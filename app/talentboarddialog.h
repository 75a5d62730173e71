#pragma once

#include "board/boardconfig.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QSpinBox;

// Sets up one unit window's talent board: on or off, the address to
// listen on (loopback unless chosen otherwise), the port, the board's
// password, which any address other than loopback needs, and whether the
// host may send studio chat from it (off unless allowed), and a
// certificate and key to serve it over HTTPS and WSS. Shows where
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
    // The QR code of the first address; hidden while the board is off.
    QLabel* qrCodeLabel() const { return qrLabel; }

public slots:
    void accept() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void updateEnabled();
    // Why the choice cannot be taken; empty when it can.
    QString problemText() const;

    const QString unitKey;
    QStringList urls;
    QLabel* intro = nullptr;
    QLabel* addressLabel = nullptr;
    QLabel* portLabel = nullptr;
    QLabel* passwordLabel = nullptr;

    QCheckBox* enabledBox = nullptr;
    QComboBox* addressBox = nullptr;
    QSpinBox* portBox = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QCheckBox* chatBox = nullptr;
    QLabel* certificateLabel = nullptr;
    QLineEdit* certificateEdit = nullptr;
    QPushButton* certificateBrowse = nullptr;
    QLabel* keyLabel = nullptr;
    QLineEdit* keyEdit = nullptr;
    QPushButton* keyBrowse = nullptr;
    QLabel* urlLabel = nullptr;
    QLabel* qrLabel = nullptr;
    QLabel* problem = nullptr;
};
