#include "app/calllogwindow.h"

#include "calllog/calllogstore.h"
#include "calllog/csvwriter.h"
#include "surface/usersettings.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

QString localTime(qint64 ms, const QString& format)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(format);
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
    setWindowTitle(tr("Call Log"));
    resize(880, 600);

    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    filterEdit = new QLineEdit(this);
    filterEdit->setObjectName(QStringLiteral("filterEdit"));
    filterEdit->setPlaceholderText(tr("Name, location, topic, notes or unit"));
    filterEdit->setClearButtonEnabled(true);
    const QDate now = today();
    fromEdit = new QDateEdit(now.addDays(-6), this);
    fromEdit->setObjectName(QStringLiteral("fromEdit"));
    toEdit = new QDateEdit(now, this);
    toEdit->setObjectName(QStringLiteral("toEdit"));
    for (QDateEdit* edit : {fromEdit, toEdit}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    filters->addWidget(new QLabel(tr("Filter:"), this));
    filters->addWidget(filterEdit, 1);
    filters->addWidget(new QLabel(tr("From:"), this));
    filters->addWidget(fromEdit);
    filters->addWidget(new QLabel(tr("To:"), this));
    filters->addWidget(toEdit);
    layout->addLayout(filters);

    sorted.setSourceModel(&model);
    sorted.setSortRole(CallLogModel::sortRole);
    view = new QTableView(this);
    view->setObjectName(QStringLiteral("callTable"));
    view->setModel(&sorted);
    view->setSortingEnabled(true);
    view->sortByColumn(CallLogModel::Time, Qt::DescendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for typical contents without measuring every row.
    const std::pair<int, int> widths[] = {{CallLogModel::Time, 145},     {CallLogModel::Unit, 125},
                                          {CallLogModel::Line, 40},      {CallLogModel::Name, 115},
                                          {CallLogModel::Location, 100}, {CallLogModel::Topic, 165},
                                          {CallLogModel::OnHold, 65}};
    for (const auto& [column, width] : widths) {
        view->setColumnWidth(column, width);
    }
    layout->addWidget(view, 1);

    auto* repeat = new QGroupBox(tr("Repeat caller"), this);
    auto* repeatLayout = new QVBoxLayout(repeat);
    repeatText = new QLabel(tr("Select a line in a unit window."), repeat);
    repeatText->setObjectName(QStringLiteral("repeatText"));
    repeatText->setWordWrap(true);
    repeatList = new QListWidget(repeat);
    repeatList->setObjectName(QStringLiteral("repeatList"));
    repeatList->setMaximumHeight(110);
    repeatLayout->addWidget(repeatText);
    repeatLayout->addWidget(repeatList);
    layout->addWidget(repeat);

    auto* actions = new QHBoxLayout;
    exportButton = new QPushButton(tr("Export CSV..."), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    clearButton = new QPushButton(tr("Clear Log..."), this);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    retentionEdit = new QSpinBox(this);
    retentionEdit->setObjectName(QStringLiteral("retentionEdit"));
    retentionEdit->setRange(1, 3650);
    retentionEdit->setSuffix(tr(" days"));
    retentionEdit->setValue(retentionDays());
    actions->addWidget(exportButton);
    actions->addWidget(clearButton);
    actions->addStretch(1);
    actions->addWidget(new QLabel(tr("Keep calls for:"), this));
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
    // Older calls go at the next start.
    connect(retentionEdit, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [](int days) { UserSettings::open().setValue(QLatin1String(retentionKey), days); });
    connect(store, &CallLogStore::changed, this, &CallLogWindow::storeChanged);

    refresh();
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
    model.setCalls(store->calls(filterEdit->text(), fromEdit->date(), toEdit->date()));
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
    updateRepeatPanel();
}

void CallLogWindow::updateRepeatPanel()
{
    if (!callerKnown) {
        return;
    }
    const QString key = CallLogStore::callerKey(shownName, shownLocation);
    // Read before touching the widgets: the read writes what is queued
    // first, and that write's changed() runs this again.
    const QVector<CallRecord> earlier = store->callsOfCaller(key, shownCall);
    repeatList->clear();
    const QString where = tr("Line %1 of %2").arg(shownLine + 1).arg(shownUnit);
    if (key.isEmpty()) {
        repeatText->setText(tr("%1: no caller name.").arg(where));
        return;
    }
    const QString who = shownLocation.trimmed().isEmpty()
                            ? shownName.trimmed()
                            : tr("%1 from %2").arg(shownName.trimmed(), shownLocation.trimmed());
    if (earlier.isEmpty()) {
        repeatText->setText(tr("%1: %2 has not called before.").arg(where, who));
        return;
    }
    const CallRecord& last = earlier.first();
    const QString times = earlier.size() == 1 ? tr("once") : tr("%1 times").arg(earlier.size());
    QString text =
        tr("%1: %2 has called %3 before, last on %4")
            .arg(where, who, times, localTime(last.started, QStringLiteral("dddd, yyyy-MM-dd")));
    if (!last.topic.isEmpty()) {
        text += tr(", about %1").arg(last.topic);
    }
    repeatText->setText(text + QLatin1Char('.'));
    for (const CallRecord& c : earlier) {
        const QString topic = c.topic.isEmpty() ? tr("(no topic)") : c.topic;
        repeatList->addItem(
            // One arg() call: a topic holding "%3" must stay as typed.
            tr("%1  %2  (line %3 of %4)")
                .arg(localTime(c.started, QStringLiteral("ddd yyyy-MM-dd hh:mm")), topic,
                     QString::number(c.line + 1), c.unitKey));
    }
}

bool CallLogWindow::exportTo(const QString& path) const
{
    QString text;
    QStringList cells;
    for (int column = 0; column < sorted.columnCount(); ++column) {
        cells.append(sorted.headerData(column, Qt::Horizontal).toString());
    }
    text += CsvWriter::record(cells);
    for (int row = 0; row < sorted.rowCount(); ++row) {
        cells.clear();
        for (int column = 0; column < sorted.columnCount(); ++column) {
            cells.append(sorted.index(row, column).data().toString());
        }
        text += CsvWriter::record(cells);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(text.toUtf8());
    return file.commit();
}

void CallLogWindow::handleExport()
{
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Export Call Log"), QStringLiteral("call-log.csv"),
                                     tr("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) {
        return;
    }
    if (!exportTo(path)) {
        QMessageBox::warning(this, tr("Export Call Log"), tr("Cannot write %1.").arg(path));
    }
}

void CallLogWindow::handleClear()
{
    QMessageBox box(QMessageBox::Warning, tr("Clear Call Log"), tr("Delete every call in the log?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setInformativeText(tr("This cannot be undone."));
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() == QMessageBox::Yes) {
        store->clear();
    }
}
