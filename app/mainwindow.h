#pragma once

#include "app/languagechoice.h"
#include "app/talentboards.h"
#include "app/unitstatemodel.h"
#include "app/unittablemodel.h"
#include "calllog/calllogstore.h"

#include <QLoggingCategory>
#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

class CallLogWindow;
class QCheckBox;
class QGridLayout;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class ZAVIGui;

// The list of units, with Add, Remove and Connect. It keeps the open unit
// windows by unit key ("address:port") so that a unit is never opened twice.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    // Writes the unit list back before anything else is torn down.
    ~MainWindow() override;

    // The open unit window registered under `key`, or null.
    ZAVIGui* unitWindow(const QString& key) const;
    // Selects the first stored unit at this address and port and connects
    // it, as Connect does; false when no stored unit matches.
    bool connectStoredUnit(const QString& address, int port);
    CallLogStore& callLogStore() { return callLog; }
    LanguageChoice& languageChoice() { return language; }
    // Null until the Call Log button was pressed.
    CallLogWindow* callLogWindow() const { return logWindow.get(); }

public slots:
    void handleQuit();
    void handleAdd();
    void handleRemove();
    void handleConnect();
    void handleTableSelect(const QModelIndex& idx);
    void handleZAVIWindowClosed(QString addr, int port);
    void handlePasswordRequest(QString addr, int port);
    void handleCallLog();
    void handleTalentBoard();
    // Double-click or Enter on a row: connects it, or raises its open window.
    void handleTableActivated(const QModelIndex& idx);
    void handleCallerShown(const QString& unitKey, uint line, const QString& name,
                           const QString& location, qint64 callId);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The openWindows key of the window that reports addr and port: the
    // signalling window's own entry, else the canonical key.
    QString windowKey(const QString& addr, int port) const;
    // Prompts for the window `from`, registered under `key`, if it is still
    // there; saves into the rows of that key only.
    void promptForPassword(const QString& key, const QPointer<ZAVIGui>& from);
    void showUnitState(const QString& key, const ZAVIGui* gui);
    // Every text of the window in the language now installed.
    void retranslate();
    void fitColumns();

    // First: the widgets below are built in the chosen language.
    LanguageChoice language;
    UnitTableModel unitModel;
    // Writes the unit list once per burst of changes (an added row is four),
    // so that nothing added is lost to a crash or a power cut.
    QTimer unitSave;
    // What the table shows: the unit list with each open window's state.
    UnitStateModel stateModel;
    // Shared by every unit window; outlives the log window.
    CallLogStore callLog;
    std::unique_ptr<CallLogWindow> logWindow;
    // Each unit window's talent board and its dialog.
    TalentBoards talentBoards{this};
    // The caller last shown by a unit window, for a log window opened later.
    struct ShownCaller
    {
        QString unitKey;
        uint line = 0;
        QString name;
        QString location;
        qint64 callId = 0;
        bool known = false;
    } shownCaller;
    // Unit window controllers have no parent; the main window deletes them.
    QMap<QString, ZAVIGui*> openWindows;
    // Keys whose password prompt is open now.
    QSet<QString> passwordPrompts;

    QWidget* centralwidget = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QTableView* tableUnits = nullptr;
    QPushButton* buttonConnect = nullptr;
    QPushButton* buttonAdd = nullptr;
    QPushButton* buttonRemove = nullptr;
    QCheckBox* checkNotifyRinging = nullptr;
    QPushButton* buttonCallLog = nullptr;
    QPushButton* buttonTalentBoard = nullptr;
    // What is wrong with the call log, when anything is.
    QLabel* callLogProblem = nullptr;
    QMenu* languageMenu = nullptr;
};
