#include "app/calllogwindow.h"

#include "app/sharedlogdialog.h"
#include "calllog/calllogstore.h"
#include "calllog/csvwriter.h"
#include "settings/usersettings.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

// The width the longest date and time the program's language writes takes in
// the table, cell margins included: two-digit days, every month's name (some
// locales spell it), and late and early hours for a 12-hour clock's AM and PM.
int longestTimeWidth(const QTableView* view)
{
    const QFontMetrics metrics(view->font());
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        for (const int hour : {0, 10, 11, 12, 22, 23}) {
            const QDateTime sample(QDate(2026, month, 28), QTime(hour, 58, 58));
            widest = std::max(widest, metrics.horizontalAdvance(CallLogModel::readableTime(
                                          sample.toMSecsSinceEpoch())));
        }
    }
    // A cell's text keeps this margin on either side.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return widest + 2 * margin + 4;
}

// A call among earlier ones: its weekday, date and time in the program's
// language (the default locale).
QString shortTime(qint64 ms)
{
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(),
                              QStringLiteral("ddd")) +
           QLatin1Char(' ') + CallLogModel::readableTime(ms);
}

// A day spelled out in the program's language.
QString longDate(qint64 ms)
{
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().date(),
                              QLocale::LongFormat);
}

// The CSV is for spreadsheets and scripts: its times keep one format in
// every language (ISO 8601's date and time, a space between them, which
// spreadsheets read as a time), its durations h:mm:ss; only its column
// titles are translated.
QString csvTime(qint64 ms)
{
    return ms ? QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(
                    QStringLiteral("yyyy-MM-dd hh:mm:ss"))
              : QString();
}

} // namespace

const char* const CallLogWindow::retentionKey = "callLogRetentionDays";

int CallLogWindow::retentionDays()
{
    bool ok = false;
    const int days = UserSettings::open().value(QLatin1String(retentionKey)).toInt(&ok);
    return ok && days > 0 ? days : defaultRetentionDays;
}

CallLogWindow::CallLogWindow(CallLogStore* store, QWidget* parent)
    : QWidget(parent, Qt::Window), store(store), today([] { return QDate::currentDate(); })
{
    resize(880, 600);

    auto* layout = new QVBoxLayout(this);

    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("problemLabel"));
    problemLabel->setWordWrap(true);
    problemLabel->setTextFormat(Qt::PlainText);
    problemLabel->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; }"));
    layout->addWidget(problemLabel);
    sharedLabel = new QLabel(this);
    sharedLabel->setObjectName(QStringLiteral("sharedLabel"));
    sharedLabel->setWordWrap(true);
    sharedLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(sharedLabel);

    auto* filters = new QHBoxLayout;
    filterEdit = new QLineEdit(this);
    filterEdit->setObjectName(QStringLiteral("filterEdit"));
    filterEdit->setClearButtonEnabled(true);
    const QDate now = today();
    fromEdit = new QDateEdit(now.addDays(-6), this);
    fromEdit->setObjectName(QStringLiteral("fromEdit"));
    toEdit = new QDateEdit(now, this);
    toEdit->setObjectName(QStringLiteral("toEdit"));
    for (QDateEdit* edit : {fromEdit, toEdit}) {
        edit->setCalendarPopup(true);
    }
    // Each label names its field for screen readers too.
    const auto labelled = [this, filters](QWidget* field) {
        auto* label = new QLabel(this);
        label->setBuddy(field);
        filters->addWidget(label);
        return label;
    };
    filterLabel = labelled(filterEdit);
    filters->addWidget(filterEdit, 1);
    fromLabel = labelled(fromEdit);
    filters->addWidget(fromEdit);
    toLabel = labelled(toEdit);
    filters->addWidget(toEdit);
    layout->addLayout(filters);

    sorted.setSourceModel(&model);
    sorted.setSortRole(CallLogModel::sortRole);
    view = new QTableView(this);
    view->setObjectName(QStringLiteral("callTable"));
    view->setModel(&sorted);
    // Tab goes on to the next control; the arrows move within the table.
    view->setTabKeyNavigation(false);
    view->setSortingEnabled(true);
    view->sortByColumn(CallLogModel::Time, Qt::DescendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for typical contents without measuring every row, and
    // for the title, which is longer in some languages.
    const std::pair<int, int> widths[] = {{CallLogModel::Time, 145},     {CallLogModel::Unit, 125},
                                          {CallLogModel::Line, 40},      {CallLogModel::Name, 115},
                                          {CallLogModel::Location, 100}, {CallLogModel::Topic, 165},
                                          {CallLogModel::OnHold, 65},    {CallLogModel::OnAir, 65}};
    for (const auto& [column, width] : widths) {
        view->setColumnWidth(column,
                             std::max(width, view->horizontalHeader()->sectionSizeHint(column)));
    }
    view->setColumnWidth(CallLogModel::Time,
                         std::max(view->columnWidth(CallLogModel::Time), longestTimeWidth(view)));
    layout->addWidget(view, 1);

    repeatBox = new QGroupBox(this);
    auto* repeatLayout = new QVBoxLayout(repeatBox);
    repeatText = new QLabel(repeatBox);
    repeatText->setObjectName(QStringLiteral("repeatText"));
    repeatText->setWordWrap(true);
    repeatList = new QListWidget(repeatBox);
    repeatList->setObjectName(QStringLiteral("repeatList"));
    repeatList->setMaximumHeight(110);
    repeatLayout->addWidget(repeatText);
    repeatLayout->addWidget(repeatList);
    layout->addWidget(repeatBox);

    auto* actions = new QHBoxLayout;
    exportButton = new QPushButton(this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    clearButton = new QPushButton(this);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    placeButton = new QPushButton(this);
    placeButton->setObjectName(QStringLiteral("locationButton"));
    retentionEdit = new QSpinBox(this);
    retentionEdit->setObjectName(QStringLiteral("retentionEdit"));
    retentionEdit->setRange(1, 3650);
    retentionEdit->setValue(retentionDays());
    // Applied when the user is done with the field, not at every step of
    // its arrows on the way: a shorter time deletes calls.
    retentionEdit->setKeyboardTracking(false);
    actions->addWidget(exportButton);
    actions->addWidget(clearButton);
    actions->addWidget(placeButton);
    actions->addStretch(1);
    retentionLabel = new QLabel(this);
    retentionLabel->setBuddy(retentionEdit);
    actions->addWidget(retentionLabel);
    actions->addWidget(retentionEdit);
    layout->addLayout(actions);

    connect(filterEdit, &QLineEdit::textChanged, this, &CallLogWindow::refresh);
    connect(fromEdit, &QDateEdit::dateChanged, this, &CallLogWindow::refresh);
    connect(toEdit, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        toFollowsToday = date == today();
        refresh();
    });
    connect(exportButton, &QPushButton::clicked, this, &CallLogWindow::handleExport);
    connect(clearButton, &QPushButton::clicked, this, &CallLogWindow::handleClear);
    connect(retentionEdit, &QSpinBox::editingFinished, this, &CallLogWindow::applyRetention);
    connect(store, &CallLogStore::changed, this, &CallLogWindow::storeChanged);
    connect(store, &CallLogStore::problemChanged, this, &CallLogWindow::showProblem);
    connect(placeButton, &QPushButton::clicked, this, &CallLogWindow::handleLocation);
    connect(store, &CallLogStore::sharedStateChanged, this, &CallLogWindow::showSharedState);
    connect(store, &CallLogStore::callsRead, this, &CallLogWindow::sharedCallsRead);
    connect(store, &CallLogStore::earlierCallsRead, this, &CallLogWindow::sharedEarlierCallsRead);
    connect(store, &CallLogStore::clearRefused, this, &CallLogWindow::showClearRefused);
    // "1 day", "2 days": the unit's word follows the number.
    connect(retentionEdit, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CallLogWindow::showRetentionUnit);

    retranslate();
    showProblem(store->problem());
    refresh();
}

void CallLogWindow::retranslate()
{
    setWindowTitle(tr("Call Log"));
    problemLabel->setAccessibleName(tr("Call log problem"));
    sharedLabel->setAccessibleName(tr("Shared log"));
    filterEdit->setPlaceholderText(tr("Name, location, topic, notes or unit"));
    filterEdit->setAccessibleDescription(filterEdit->placeholderText());
    //: Call Log window: the label of the text filter field
    filterLabel->setText(tr("Filter:"));
    //: Call Log window: the label of the first day shown
    fromLabel->setText(tr("From:"));
    //: Call Log window: the label of the last day shown
    toLabel->setText(tr("To:"));
    // Dates as the language now chosen writes them.
    for (QDateEdit* edit : {fromEdit, toEdit}) {
        edit->setLocale(QLocale());
        edit->setDisplayFormat(CallLogModel::dateFormat());
    }
    fromEdit->setAccessibleDescription(tr("First day of the calls shown"));
    toEdit->setAccessibleDescription(tr("Last day of the calls shown"));
    view->setAccessibleName(tr("Calls"));
    view->setAccessibleDescription(tr("The calls that match the filter, newest first"));
    repeatBox->setTitle(tr("Repeat caller"));
    repeatList->setAccessibleName(tr("Earlier calls of this caller"));
    exportButton->setText(tr("Export CSV..."));
    exportButton->setAccessibleDescription(tr("Saves the calls shown as a CSV file"));
    clearButton->setText(tr("Clear Log..."));
    clearButton->setAccessibleDescription(tr("Deletes every call in the log, after asking"));
    placeButton->setText(tr("Log Location..."));
    placeButton->setAccessibleDescription(
        tr("Chooses between the log on this PC and the station's shared log"));
    retentionLabel->setText(tr("Keep calls for:"));
    retentionEdit->setAccessibleDescription(
        tr("Older calls are deleted; applied when you leave the field"));
    showRetentionUnit(retentionEdit->value());
    showSharedState(store->sharedState());
    if (callerKnown) {
        updateRepeatPanel();
    } else {
        repeatText->setText(tr("Select a line in a unit window."));
    }
    // The table's titles, dates and outcomes are asked of the model anew.
    model.retranslate();
    // The new language's dates and times may be longer.
    view->setColumnWidth(CallLogModel::Time,
                         std::max(view->columnWidth(CallLogModel::Time), longestTimeWidth(view)));
}

void CallLogWindow::showRetentionUnit(int days)
{
    //: Call Log window: what follows the number of days calls are kept, space included
    retentionEdit->setSuffix(tr(" days", "after the number of days calls are kept", days));
}

void CallLogWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void CallLogWindow::showProblem(const QString& problem)
{
    problemLabel->setText(problem);
    problemLabel->setVisible(!problem.isEmpty());
}

void CallLogWindow::showSharedState(const QString& state)
{
    sharedLabel->setText(state);
    sharedLabel->setVisible(!state.isEmpty());
}

void CallLogWindow::handleLocation()
{
    SharedLogDialog dialog(store, this);
    dialog.exec();
}

void CallLogWindow::applyRetention()
{
    const int days = retentionEdit->value();
    if (days == store->retention() && days == retentionDays()) {
        return;
    }
    UserSettings::open().setValue(QLatin1String(retentionKey), days);
    store->setRetention(days);
}

void CallLogWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changes while hidden were not read.
    refresh();
    updateRepeatPanel();
}

void CallLogWindow::storeChanged()
{
    if (!isVisible()) {
        return;
    }
    refresh();
    updateRepeatPanel();
}

void CallLogWindow::setToday(std::function<QDate()> newToday)
{
    today = std::move(newToday);
}

void CallLogWindow::refresh()
{
    // A window left open past midnight goes on showing the calls coming in.
    if (toFollowsToday && toEdit->date() != today()) {
        const QSignalBlocker quiet(toEdit);
        toEdit->setDate(today());
    }
    const QString asked = QStringList{filterEdit->text(), fromEdit->date().toString(Qt::ISODate),
                                      toEdit->date().toString(Qt::ISODate)}
                              .join(QChar(0x1f));
    const bool again = asked == listAsked;
    listAsked = asked;
    callsTicket = store->askCalls(filterEdit->text(), fromEdit->date(), toEdit->date());
    if (!(again && listShared && callsTicket)) {
        model.setCalls(store->calls(filterEdit->text(), fromEdit->date(), toEdit->date()));
        listShared = false;
    }
}

void CallLogWindow::sharedCallsRead(quint64 ticket, const QVector<CallRecord>& calls)
{
    if (ticket == callsTicket) {
        model.setCalls(calls);
        listShared = true;
    }
}

void CallLogWindow::sharedEarlierCallsRead(quint64 ticket, const QVector<CallRecord>& calls)
{
    if (ticket == repeatTicket) {
        showRepeat(calls);
        repeatShared = true;
    }
}

void CallLogWindow::showClearRefused(const QString& problem)
{
    // Whenever the server answered: not a box that stops the windows.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Clear Call Log"),
                                tr("The call log was not cleared.\n\n%1").arg(problem),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CallLogWindow::showCaller(const QString& unitKey, uint line, const QString& name,
                               const QString& location, qint64 callId)
{
    shownUnit = unitKey;
    shownLine = line;
    shownName = name;
    shownLocation = location;
    shownCall = callId;
    callerKnown = true;
    // A hidden window asks nothing; it reads when shown.
    if (isVisible()) {
        updateRepeatPanel();
    }
}

void CallLogWindow::updateRepeatPanel()
{
    if (!callerKnown) {
        return;
    }
    // Read before touching the widgets: the read writes what is queued
    // first, and that write's changed() runs this again.
    const QString asked =
        QStringList{shownUnit, shownName, shownLocation, QString::number(shownCall)}.join(
            QChar(0x1f));
    const bool again = asked == callerAsked;
    callerAsked = asked;
    repeatTicket = store->askEarlierCalls(shownUnit, shownName, shownLocation, shownCall);
    if (again && repeatShared && repeatTicket) {
        return;
    }
    repeatShared = false;
    showRepeat(store->earlierCalls(shownUnit, shownName, shownLocation, shownCall));
}

void CallLogWindow::showRepeat(const QVector<CallRecord>& earlier)
{
    const QString where = tr("Line %1 of %2").arg(shownLine + 1).arg(shownUnit);
    QStringList items;
    QString text;
    if (CallLogStore::textKey(shownName).isEmpty()) {
        text = tr("%1: no caller name.").arg(where);
    } else {
        const QString who =
            shownLocation.trimmed().isEmpty()
                ? shownName.trimmed()
                : tr("%1 from %2").arg(shownName.trimmed(), shownLocation.trimmed());
        if (earlier.isEmpty()) {
            text = tr("%1: %2 has not called before.").arg(where, who);
        } else {
            // Both locations known means both matched; otherwise the name
            // alone matched, on this unit only.
            const bool placeKnown = !CallLogStore::textKey(shownLocation).isEmpty();
            int byPlace = 0;
            for (const CallRecord& c : earlier) {
                const bool place = placeKnown && !CallLogStore::textKey(c.location).isEmpty();
                byPlace += place ? 1 : 0;
                const QString topic = c.topic.isEmpty() ? tr("(no topic)") : c.topic;
                // One arg() call: a topic holding "%3" must stay as typed.
                items.append(tr("%1  %2  (line %3 of %4; same %5)")
                                 .arg(shortTime(c.started), topic, QString::number(c.line + 1),
                                      c.unitKey, place ? tr("name and location") : tr("name")));
            }
            const QString basis = byPlace == earlier.size() ? tr("the same name and location")
                                  : byPlace == 0
                                      ? tr("the same name on this unit")
                                      : tr("the same name and location, or the same name on "
                                           "this unit");
            const CallRecord& last = earlier.first();
            //: How often a caller called before: "once", "2 times"
            const QString times = tr("%n times", nullptr, int(earlier.size()));
            text = tr("%1: possible repeat caller. %2 has called %3 before (%4), last on %5")
                       .arg(where, who, times, basis, longDate(last.started));
            if (!last.topic.isEmpty()) {
                text += tr(", about %1").arg(last.topic);
            }
            text += QLatin1Char('.');
        }
    }
    repeatText->setText(text);
    // Rebuilt only when it changed: the log changes every second while a
    // call runs, and the list keeps its scrolling and selection meanwhile.
    QStringList shown;
    for (int i = 0; i < repeatList->count(); ++i) {
        shown.append(repeatList->item(i)->text());
    }
    if (shown != items) {
        repeatList->clear();
        repeatList->addItems(items);
    }
}

bool CallLogWindow::exportTo(const QString& path) const
{
    QString text = CsvWriter::record({tr("Started"), tr("Unit"), tr("Line"), tr("Name"),
                                      tr("Location"), tr("Topic"), tr("Notes"), tr("Gender"),
                                      tr("Mood"), tr("Rang"), tr("Answered"), tr("On Air At"),
                                      tr("Off Air At"), tr("Ended"), tr("On Hold (h:mm:ss)"),
                                      tr("On Air (h:mm:ss)"), tr("Outcome"), tr("Seen By")});
    for (int row = 0; row < sorted.rowCount(); ++row) {
        const CallRecord& c = model.call(sorted.mapToSource(sorted.index(row, 0)).row());
        text += CsvWriter::record(
            {csvTime(c.started), c.unitKey, QString::number(c.line + 1), c.name, c.location,
             c.topic, c.notes, c.gender, c.mood, csvTime(c.rang), csvTime(c.answered),
             csvTime(c.onAir), csvTime(c.offAir), csvTime(c.ended),
             CallLogModel::clockDuration(c.holdSeconds), CallLogModel::clockDuration(c.airSeconds),
             CallLogModel::outcome(c), c.seenBy});
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(CsvWriter::byteOrderMark);
    file.write(text.toUtf8());
    return file.commit();
}

QString CallLogWindow::exportSuggestion()
{
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!folder.exists()) {
        folder = QDir::home();
    }
    return folder.filePath(QStringLiteral("call-log.csv"));
}

void CallLogWindow::handleExport()
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export Call Log"), exportSuggestion(), tr("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) {
        return;
    }
    if (!exportTo(path)) {
        QMessageBox::warning(this, tr("Export Call Log"),
                             tr("Cannot write %1.").arg(QDir::toNativeSeparators(path)));
    }
}

void CallLogWindow::handleClear()
{
    QMessageBox box(QMessageBox::Warning, tr("Clear Call Log"), tr("Delete every call in the log?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setInformativeText(tr("This cannot be undone."));
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() == QMessageBox::Yes && !store->clear()) {
        QMessageBox::warning(this, tr("Clear Call Log"),
                             tr("The call log was not cleared.\n\n%1").arg(store->problem()));
    }
}
