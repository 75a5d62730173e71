#pragma once

#include "calllog/shared/sharedlogsettings.h"

#include <QDialog>

#include <memory>

class CallLogStore;
class SharedLogLink;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSettings;
class QSpinBox;

// Where the call log is kept: on this PC only (the default), or in the
// station's shared log on a PostgreSQL server, with the server, port,
// database, user, password and TLS mode. "Test connection" says what
// stands in the way. Accepting stores the choice (the password protected
// like the unit passwords) and hands it to the store.
class SharedLogDialog : public QDialog
{
    Q_OBJECT

public:
    // The settings group of the shared log.
    static const char* const settingsGroup;
    // The stored choice; the password revealed, empty when it cannot be.
    static SharedLogSettings load(QSettings& settings);
    // Stores the choice; false when the password could not be protected,
    // which is then not stored at all.
    static bool save(QSettings& settings, const SharedLogSettings& shared);

    SharedLogDialog(CallLogStore* store, QWidget* parent = nullptr);
    ~SharedLogDialog() override;

    SharedLogSettings chosen() const;
    void setChosen(const SharedLogSettings& shared);
    QLabel* testResult() const { return resultLabel; }
    QPushButton* testButton() const { return testConnection; }

public slots:
    void test();
    void accept() override;

private:
    void updateEnabled();
    void showTestResult(const SharedLogSettings& tried, const QString& problem);

    CallLogStore* store;
    QRadioButton* localChoice = nullptr;
    QRadioButton* sharedChoice = nullptr;
    QLineEdit* hostEdit = nullptr;
    QSpinBox* portEdit = nullptr;
    QLineEdit* databaseEdit = nullptr;
    QLineEdit* userEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QComboBox* tlsChoice = nullptr;
    QPushButton* testConnection = nullptr;
    QLabel* resultLabel = nullptr;
    // The test's own link to the server tried.
    std::unique_ptr<SharedLogLink> testLink;
    bool testing = false;
};
