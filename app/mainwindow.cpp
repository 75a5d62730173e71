#include "app/mainwindow.h"

#include "accessibility/unitaccessibility.h"
#include "app/addunitdialog.h"
#include "app/applogging.h"
#include "app/calllogwindow.h"
#include "app/languagechoice.h"
#include "app/requestpassworddialog.h"
#include "app/sharedlogdialog.h"
#include "app/unitaddress.h"
#include "calllog/callrecorder.h"
#include "settings/usersettings.h"
#include "surface/ringalert.h"
#include "surface/zavigui.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QStyle>
#include <QTableView>
#include <QtDebug>

#include <algorithm>

namespace {

constexpr int defaultPort = 8080;

// The address and port a stored key names; false for a key that names none
// (no port, or an IPv6 address without brackets), which opens nothing.
bool splitKey(const QString& key, QString& address, int& port)
{
    const UnitAddress unit = UnitAddress::parse(key);
    if (!unit.isValid() || !unit.hasPort()) {
        return false;
    }
    address = unit.host();
    port = unit.portText().toInt(); // 0 when not a number
    return true;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("MainWindow"));
    }
    resize(468, 361);

    centralwidget = new QWidget(this);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    gridLayout = new QGridLayout(centralwidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    label = new QLabel(centralwidget);
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 0, 0, 1, 1);

    tableUnits = new QTableView(centralwidget);
    tableUnits->setObjectName(QStringLiteral("tableUnits"));
    tableUnits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableUnits->setSortingEnabled(false);
    label->setBuddy(tableUnits);
    gridLayout->addWidget(tableUnits, 1, 0, 5, 1);

    buttonConnect = new QPushButton(centralwidget);
    buttonConnect->setObjectName(QStringLiteral("buttonConnect"));
    gridLayout->addWidget(buttonConnect, 1, 1, 1, 1);

    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1,
                        1, 1);

    buttonAdd = new QPushButton(centralwidget);
    buttonAdd->setObjectName(QStringLiteral("buttonAdd"));
    gridLayout->addWidget(buttonAdd, 3, 1, 1, 1);

    buttonRemove = new QPushButton(centralwidget);
    buttonRemove->setObjectName(QStringLiteral("buttonRemove"));
    gridLayout->addWidget(buttonRemove, 4, 1, 1, 1);

    buttonCallLog = new QPushButton(centralwidget);
    buttonCallLog->setObjectName(QStringLiteral("buttonCallLog"));
    gridLayout->addWidget(buttonCallLog, 5, 1, 1, 1);

    buttonTalentBoard = new QPushButton(centralwidget);
    buttonTalentBoard->setObjectName(QStringLiteral("buttonTalentBoard"));
    gridLayout->addWidget(buttonTalentBoard, 6, 1, 1, 1);

    checkNotifyRinging = new QCheckBox(centralwidget);
    checkNotifyRinging->setObjectName(QStringLiteral("checkNotifyRinging"));
    gridLayout->addWidget(checkNotifyRinging, 7, 0, 1, 2);

    callLogProblem = new QLabel(centralwidget);
    callLogProblem->setObjectName(QStringLiteral("callLogProblem"));
    callLogProblem->setWordWrap(true);
    callLogProblem->setTextFormat(Qt::PlainText);
    callLogProblem->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; }"));
    gridLayout->addWidget(callLogProblem, 8, 0, 1, 2);
    auto showLogProblem = [this](const QString& problem) {
        callLogProblem->setText(problem);
        callLogProblem->setVisible(!problem.isEmpty());
    };
    showLogProblem(callLog.problem());
    connect(&callLog, &CallLogStore::problemChanged, this, showLogProblem);

    setCentralWidget(centralwidget);
    QMetaObject::connectSlotsByName(this);

    languageMenu = menuBar()->addMenu(QString());
    languageMenu->setObjectName(QStringLiteral("languageMenu"));
    auto* languages = new QActionGroup(languageMenu);
    for (const QString& code : LanguageChoice::codes()) {
        QAction* action = languageMenu->addAction(LanguageChoice::displayName(code));
        action->setCheckable(true);
        action->setChecked(code == language.chosen());
        action->setData(code);
        languages->addAction(action);
        connect(action, &QAction::triggered, this, [this, code] { language.choose(code); });
    }

    buttonConnect->setEnabled(false);
    buttonAdd->setEnabled(true);
    buttonRemove->setEnabled(false);

    connect(buttonAdd, &QPushButton::clicked, this, &MainWindow::handleAdd);
    connect(buttonRemove, &QPushButton::clicked, this, &MainWindow::handleRemove);
    connect(buttonConnect, &QPushButton::clicked, this, &MainWindow::handleConnect);
    connect(buttonCallLog, &QPushButton::clicked, this, &MainWindow::handleCallLog);
    connect(buttonTalentBoard, &QPushButton::clicked, this, &MainWindow::handleTalentBoard);

    stateModel.setSourceModel(&unitModel);
    tableUnits->setModel(&stateModel);
    tableUnits->horizontalHeader()->setStretchLastSection(true);
    tableUnits->setColumnWidth(0, 225);
    tableUnits->setColumnWidth(1, 125);
    tableUnits->hideColumn(2);
    tableUnits->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableUnits->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab goes on to the buttons; the arrows move within the table.
    tableUnits->setTabKeyNavigation(false);
    connect(tableUnits, &QTableView::clicked, this, &MainWindow::handleTableSelect);
    connect(tableUnits, &QTableView::activated, this, &MainWindow::handleTableActivated);
    retranslate();

    // Read by every unit window at each ring, so the switch acts at once.
    checkNotifyRinging->setChecked(
        UserSettings::open().value(RingAlert::settingKey, false).toBool());
    connect(checkNotifyRinging, &QCheckBox::toggled, this,
            [](bool on) { UserSettings::open().setValue(RingAlert::settingKey, on); });

    unitModel.load();
    unitSave.setSingleShot(true);
    unitSave.setInterval(0);
    connect(&unitSave, &QTimer::timeout, &unitModel, &UnitTableModel::save);
    auto saveSoon = [this] { unitSave.start(); };
    connect(&unitModel, &QAbstractItemModel::dataChanged, this, saveSoon);
    connect(&unitModel, &QAbstractItemModel::rowsInserted, this, saveSoon);
    connect(&unitModel, &QAbstractItemModel::rowsRemoved, this, saveSoon);
    // Caller data is personal: it is kept no longer than the user chose,
    // checked now and daily while the program runs.
    callLog.setRetention(CallLogWindow::retentionDays());
    {
        QSettings stored(UserSettings::organization(), UserSettings::application());
        callLog.setShared(SharedLogDialog::load(stored));
    }
}

void MainWindow::retranslate()
{
    setWindowTitle(tr("Orvane ZAVI Desktop Control"));
    label->setText(tr("ZAVI Zaverid Units"));
    tableUnits->setAccessibleName(tr("ZAVI Zaverid Units"));
    tableUnits->setAccessibleDescription(
        tr("Each unit with its state; Enter or a double-click connects it"));
    buttonConnect->setText(tr("Connect"));
    buttonAdd->setText(tr("Add"));
    buttonAdd->setAccessibleDescription(tr("Adds a unit to the list"));
    buttonRemove->setText(tr("Remove"));
    buttonRemove->setAccessibleDescription(tr("Removes the selected unit from the list"));
    buttonCallLog->setText(tr("Call Log"));
    buttonCallLog->setAccessibleDescription(tr("Opens the log of the calls of every unit"));
    //: Main window button; sets up the talent board of the selected unit's window.
    buttonTalentBoard->setText(tr("Talent board..."));
    checkNotifyRinging->setText(tr("Notify me when a line rings in the background"));
    callLogProblem->setAccessibleName(tr("Call log problem"));
    //: Main window menu: the language of the program's texts
    languageMenu->setTitle(tr("&Language"));
    const QList<QAction*> actions = languageMenu->actions();
    for (QAction* action : actions) {
        if (action->isCheckable()) {
            action->setText(LanguageChoice::displayName(action->data().toString()));
        }
    }
    handleTableSelect(tableUnits->currentIndex());
    // The table's column titles come from the models, asked anew.
    emit stateModel.headerDataChanged(Qt::Horizontal, 0, stateModel.columnCount() - 1);
    fitColumns();
}

// Every column in sight with its whole title: the address and user columns
// keep their usual widths unless a language's title needs more, and the
// table is never narrower than they and the State column together, so the
// window opens wide enough for all three.
void MainWindow::fitColumns()
{
    QHeaderView* header = tableUnits->horizontalHeader();
    tableUnits->setColumnWidth(0, std::max(225, header->sectionSizeHint(0)));
    tableUnits->setColumnWidth(1, std::max(125, header->sectionSizeHint(1)));
    const int state = stateModel.stateColumn();
    int width = std::max(110, header->sectionSizeHint(state));
    for (int column = 0; column < state; ++column) {
        if (!tableUnits->isColumnHidden(column)) {
            width += tableUnits->columnWidth(column);
        }
    }
    if (tableUnits->verticalHeader()->isVisible()) {
        width += tableUnits->verticalHeader()->sizeHint().width();
    }
    // Room for the scroll bar of a long list, and the frame.
    width += tableUnits->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tableUnits) +
             2 * tableUnits->frameWidth();
    tableUnits->setMinimumWidth(width);
}

void MainWindow::changeEvent(QEvent* event)
{
    // The unit windows and the Call Log window hear of it themselves.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QMainWindow::changeEvent(event);
}

MainWindow::~MainWindow()
{
    unitModel.save();
    logWindow.reset();
    // The widgets go first, while the model that the table shows still lives.
    delete takeCentralWidget();
}

void MainWindow::handleQuit()
{
    QApplication::quit();
}

void MainWindow::handleAdd()
{
    AddUnitDialog dialog;
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const int port = dialog.port() == -1 ? defaultPort : dialog.port();
    const int row = unitModel.rowCount();
    unitModel.insertRows(row, 1);
    // Spaces around an address or a name are never meant: " host" is not
    // found and "screener " is refused.
    unitModel.setData(unitModel.index(row, 0), ZAVIGui::keyFor(dialog.address().trimmed(), port),
                      Qt::EditRole);
    unitModel.setData(unitModel.index(row, 1), dialog.userName().trimmed(), Qt::EditRole);
    // The new unit is the one the user wants to connect next.
    const QModelIndex added = stateModel.index(row, 0);
    tableUnits->selectionModel()->setCurrentIndex(added, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    handleTableSelect(added);
    // The keyboard goes where the new unit is, not back to Add.
    tableUnits->setFocus(Qt::OtherFocusReason);
}

void MainWindow::handleRemove()
{
    QMessageBox box;
    box.setWindowTitle(tr("Remove Entry"));
    box.setText(tr("Are you sure you want to remove this entry?"));
    box.setInformativeText(tr("This cannot be undone."));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) {
        return;
    }

    QList<int> selectedRows;
    for (const QModelIndex& index : tableUnits->selectionModel()->selectedRows()) {
        selectedRows.append(index.row());
    }
    // Highest first, so that each removal leaves the other numbers valid.
    std::sort(selectedRows.begin(), selectedRows.end(), std::greater<int>());
    for (int row : selectedRows) {
        unitModel.removeRows(row, 1);
    }
    tableUnits->selectionModel()->clear();
    handleTableSelect(QModelIndex());
}

void MainWindow::handleConnect()
{
    for (const QModelIndex& index : tableUnits->selectionModel()->selectedRows()) {
        const int row = index.row();
        const QString key = unitModel.data(unitModel.index(row, 0)).toString();
        const QString userName = unitModel.data(unitModel.index(row, 1)).toString();
        QString password = unitModel.data(unitModel.index(row, 2)).toString();
        if (password.isEmpty()) {
            password = unitModel.defaultUnitPassword();
        }

        QString address;
        int port = 0;
        if (!splitKey(key, address, port)) {
            continue;
        }

        if (!openWindows.contains(key)) {
            auto* gui = new ZAVIGui(address, port, userName, password);
            UnitAccessibility::attachTo(gui);
            openWindows.insert(key, gui);
            showUnitState(key, gui);
            connect(gui, &ZAVIGui::summaryChanged, this,
                    [this, key, sender = QPointer<ZAVIGui>(gui)] {
                        // A closed window's late report must not stand for its successor.
                        if (sender && openWindows.value(key) == sender) {
                            showUnitState(key, sender);
                        }
                    });
            gui->setCallLog(&callLog);
            talentBoards.attach(gui);
            connect(gui->callRecorder(), &CallRecorder::callerShown, this,
                    &MainWindow::handleCallerShown);
            connect(gui, &ZAVIGui::closing, this, &MainWindow::handleZAVIWindowClosed);
            // Queued: the refusal is reported from inside the session's socket
            // read slot, and the prompt's nested event loop must not run on top
            // of frames of a controller that may be deleted meanwhile.
            // The call carries the key and a guarded pointer: by delivery the
            // sender may be gone, and a new controller may sit at its address.
            connect(
                gui, &ZAVIGui::requestPassword, this,
                [this, key, sender = QPointer<ZAVIGui>(gui)] { promptForPassword(key, sender); },
                Qt::QueuedConnection);
        }
        handleTableSelect(index);
    }
}

void MainWindow::handleTableSelect(const QModelIndex& idx)
{
    // Only the removal passes an invalid index; the view reports cells only.
    const bool valid = idx != QModelIndex();
    buttonRemove->setEnabled(valid);
    const QString key =
        valid ? unitModel.data(unitModel.index(idx.row(), 0)).toString() : QString();
    const bool open = valid && openWindows.contains(key);
    buttonConnect->setEnabled(valid && !open);
    // A board belongs to a unit window; a unit without one has none.
    buttonTalentBoard->setEnabled(open);
    buttonTalentBoard->setToolTip(open ? tr("Sets up the talent board of %1's window.").arg(key)
                                       : tr("Connect the unit first: its window serves the "
                                            "board."));
    // A greyed button must say why.
    buttonConnect->setToolTip(!valid ? tr("Select a unit in the list first.")
                              : open ? tr("The window of %1 is open already. Double-click the "
                                          "row to bring it to the front.")
                                           .arg(key)
                                     : tr("Open the window of %1 and log in.").arg(key));
}

void MainWindow::showUnitState(const QString& key, const ZAVIGui* gui)
{
    UnitStateModel::Mark mark = UnitStateModel::Mark::Waiting;
    switch (gui->connectionHealth()) {
    case ZAVIGui::Health::Live:
        mark = UnitStateModel::Mark::Live;
        break;
    case ZAVIGui::Health::Trouble:
        mark = UnitStateModel::Mark::Trouble;
        break;
    case ZAVIGui::Health::Waiting:
        break;
    }
    stateModel.setUnitState(key, gui->connectionSummary(), mark);
}

void MainWindow::handleTableActivated(const QModelIndex& idx)
{
    if (!idx.isValid()) {
        return;
    }
    const QString key = unitModel.data(unitModel.index(idx.row(), 0)).toString();
    handleTableSelect(idx);
    if (ZAVIGui* gui = openWindows.value(key)) {
        gui->raiseWindow();
        return;
    }
    tableUnits->selectionModel()->setCurrentIndex(stateModel.index(idx.row(), 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    handleConnect();
}

void MainWindow::handleZAVIWindowClosed(QString addr, int port)
{
    qCDebug(zaviApp) << "ZAVI window closed" << addr << port;
    const QString key = windowKey(addr, port);
    if (openWindows.contains(key)) {
        qCDebug(zaviApp) << "removing id" << key;
        // Deferred: the controller is still emitting this signal. Its
        // destruction ends the session.
        if (ZAVIGui* gui = openWindows.value(key)) {
            gui->deleteLater();
        }
        openWindows.remove(key);
        stateModel.setUnitState(key, QString());
    }
    for (const QModelIndex& index : tableUnits->selectionModel()->selectedRows()) {
        handleTableSelect(index);
    }
}

void MainWindow::handlePasswordRequest(QString addr, int port)
{
    const QString key = windowKey(addr, port);
    promptForPassword(key, openWindows.value(key));
}

void MainWindow::promptForPassword(const QString& key, const QPointer<ZAVIGui>& from)
{
    qCDebug(zaviApp) << "ZAVI window password request" << key;
    // Only the window still registered under the key is asked about; a null
    // entry belongs to a window that the main window is closing.
    if (!from || openWindows.value(key) != from) {
        return;
    }

    // A unit that hangs up after refusing is retried with the same password
    // and refuses again while the prompt is still open. The open prompt
    // answers those requests too; more prompts would only pile up, each on a
    // deeper nested event loop.
    if (passwordPrompts.contains(key)) {
        return;
    }
    passwordPrompts.insert(key);
    RequestPasswordDialog dialog;
    dialog.setUnit(key, from->connectionUserName());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    passwordPrompts.remove(key);
    if (!accepted) {
        // The window would otherwise wait for nothing.
        if (from && openWindows.value(key) == from) {
            from->passwordDeclined();
        }
        return;
    }
    const QString password = dialog.password();
    if (dialog.savePassword()) {
        for (int row = 0; row < unitModel.rowCount(); ++row) {
            if (unitModel.data(unitModel.index(row, 0)).toString() == key) {
                unitModel.setData(unitModel.index(row, 2), password, Qt::EditRole);
            }
        }
    }
    // The dialog ran a nested event loop: the unit window may have closed
    // meanwhile, and then the password goes no further.
    if (from && openWindows.value(key) == from) {
        from->reconnectWithPassword(password);
    }
}

void MainWindow::handleTalentBoard()
{
    const QModelIndexList selected = tableUnits->selectionModel()->selectedRows();
    const QModelIndex index = selected.isEmpty() ? tableUnits->currentIndex() : selected.first();
    if (!index.isValid()) {
        return;
    }
    const QString key = unitModel.data(unitModel.index(index.row(), 0)).toString();
    if (ZAVIGui* gui = openWindows.value(key)) {
        talentBoards.configure(gui);
    }
}

void MainWindow::handleCallLog()
{
    if (!logWindow) {
        logWindow = std::make_unique<CallLogWindow>(&callLog);
        if (shownCaller.known) {
            logWindow->showCaller(shownCaller.unitKey, shownCaller.line, shownCaller.name,
                                  shownCaller.location, shownCaller.callId);
        }
    }
    logWindow->show();
    logWindow->raise();
    logWindow->activateWindow();
}

void MainWindow::handleCallerShown(const QString& unitKey, uint line, const QString& name,
                                   const QString& location, qint64 callId)
{
    shownCaller = {unitKey, line, name, location, callId, true};
    if (logWindow) {
        logWindow->showCaller(unitKey, line, name, location, callId);
    }
}

bool MainWindow::connectStoredUnit(const QString& address, int port)
{
    for (int row = 0; row < unitModel.rowCount(); ++row) {
        QString storedAddress;
        int storedPort = 0;
        // A stored "host:08080" names the same unit as "host:8080".
        if (splitKey(unitModel.data(unitModel.index(row, 0)).toString(), storedAddress,
                     storedPort) &&
            storedAddress == address && storedPort == port) {
            tableUnits->selectionModel()->setCurrentIndex(stateModel.index(row, 0),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
            handleConnect();
            return true;
        }
    }
    return false;
}

ZAVIGui* MainWindow::unitWindow(const QString& key) const
{
    return openWindows.value(key);
}

QString MainWindow::windowKey(const QString& addr, int port) const
{
    // The window itself identifies its entry: two stored keys may name the
    // same unit ("host:9" and "host:09"), and a key not in canonical form
    // differs from what the window reports. Only compared, never
    // dereferenced.
    if (const QObject* from = sender()) {
        for (auto it = openWindows.cbegin(); it != openWindows.cend(); ++it) {
            if (it.value() && static_cast<const QObject*>(it.value()) == from) {
                return it.key();
            }
        }
    }
    return ZAVIGui::keyFor(addr, port);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    for (auto it = openWindows.begin(); it != openWindows.end(); ++it) {
        ZAVIGui* gui = it.value();
        if (!gui) {
            continue;
        }
        qCDebug(zaviApp) << "deleting" << it.key();
        // Ends its open calls now: the program may exit before the
        // deferred deletion runs.
        gui->setCallLog(nullptr);
        gui->saveGeometry();
        gui->disconnectFromUnit();
        gui->deleteLater();
        it.value() = nullptr;
    }
    if (logWindow) {
        logWindow->close();
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        handleQuit();
    }
}
