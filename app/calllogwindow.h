#pragma once

#include "calllog/calllogmodel.h"

#include <QDate>
#include <QSortFilterProxyModel>
#include <QString>
#include <QWidget>

#include <functional>

class CallLogStore;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;

// The "Call Log" window: the calls of every unit window, newest first,
// narrowed by a text and a date range and sortable by any column; the shown
// rows export to CSV with every field, and the whole log can be cleared.
// Its repeat-caller panel lists the earlier calls of the caller on the line
// last selected in a unit window. It follows the store's writes (a running
// call's totals move on with them) and says what is wrong with the log.
// Nothing here polls.
class CallLogWindow : public QWidget
{
    Q_OBJECT

public:
    // Settings key and default of how many days calls are kept.
    static const char* const retentionKey;
    static constexpr int defaultRetentionDays = 90;
    // The setting as the program uses it: the default when unset or not
    // a positive number.
    static int retentionDays();

    explicit CallLogWindow(CallLogStore* store, QWidget* parent = nullptr);

    QLineEdit* filterField() const { return filterEdit; }
    QDateEdit* fromField() const { return fromEdit; }
    QDateEdit* toField() const { return toEdit; }
    QTableView* table() const { return view; }
    QLabel* repeatSummary() const { return repeatText; }
    QListWidget* repeatCalls() const { return repeatList; }
    QSpinBox* retentionField() const { return retentionEdit; }
    QLabel* problemText() const { return problemLabel; }
    // How the shared log stands ("Shared log offline, N calls waiting");
    // hidden for a local log.
    QLabel* sharedText() const { return sharedLabel; }
    QPushButton* locationButton() const { return placeButton; }

    // Writes the rows as shown (order and filter), every field of each, with
    // a header line; false when the file cannot be written.
    bool exportTo(const QString& path) const;
    // Where the export dialog starts: the documents folder (home without
    // one).
    static QString exportSuggestion();

    // Today's date; the system's unless a test sets another.
    void setToday(std::function<QDate()> today);

public slots:
    void refresh();
    // The caller on a line selected in a unit window (callId: the line's
    // call in progress, not counted as an earlier call).
    void showCaller(const QString& unitKey, uint line, const QString& name, const QString& location,
                    qint64 callId);
    void handleExport();
    void handleClear();
    // Opens the dialog that chooses between the local and the shared log.
    void handleLocation();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Every text of the window in the language now installed.
    void retranslate();
    void showRetentionUnit(int days);
    void storeChanged();
    void updateRepeatPanel();
    void showRepeat(const QVector<CallRecord>& earlier);
    void sharedCallsRead(quint64 ticket, const QVector<CallRecord>& calls);
    void sharedEarlierCallsRead(quint64 ticket, const QVector<CallRecord>& calls);
    void showClearRefused(const QString& problem);
    void showProblem(const QString& problem);
    void showSharedState(const QString& state);
    void applyRetention();

    CallLogStore* store;
    CallLogModel model;
    QSortFilterProxyModel sorted;
    QLabel* filterLabel = nullptr;
    QLabel* fromLabel = nullptr;
    QLabel* toLabel = nullptr;
    QLabel* retentionLabel = nullptr;
    QGroupBox* repeatBox = nullptr;
    QLineEdit* filterEdit = nullptr;
    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    QTableView* view = nullptr;
    QLabel* repeatText = nullptr;
    QListWidget* repeatList = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* clearButton = nullptr;
    QSpinBox* retentionEdit = nullptr;
    QLabel* problemLabel = nullptr;
    QLabel* sharedLabel = nullptr;
    QPushButton* placeButton = nullptr;

    QString shownUnit;
    uint shownLine = 0;
    QString shownName;
    QString shownLocation;
    qint64 shownCall = 0;
    bool callerKnown = false;
    // The file answers at once and the shared history when it comes; the
    // list and the panel asked again keep showing the shared answer
    // meanwhile, rather than flick back to this PC's calls alone.
    quint64 callsTicket = 0;
    quint64 repeatTicket = 0;
    QString listAsked;
    bool listShared = false;
    QString callerAsked;
    bool repeatShared = false;
    std::function<QDate()> today;
    // The end date moves on at midnight until the user picks another.
    bool toFollowsToday = true;
};
