#pragma once

#include "surface/items/surfacepanel.h"

#include <QColor>
#include <QString>

// One telephone line's panel: number, status box, caller texts, timer and
// marks. Clicking the status box emits selected().
class LinePanel : public SurfacePanel
{
    Q_OBJECT

public:
    explicit LinePanel(QGraphicsItem* parent = nullptr);

    void setLineNumber(int number);
    // 0 idle, 1 reddish, 2 yellowish, 3 greenish, 4 bluish, 5 grey.
    void setColorCode(int code);
    // The status box's fill for a colour code, as drawn without a pointer
    // over it; what else shows a line's state (the talent board) takes it.
    static QColor statusColor(int code);
    void setTexts(QString newHeadline, QString newDetail);
    void setAllTexts(QString newHeadline, QString newDetail, QString newGenderMark,
                     QString newTimerText);
    void setGenderMark(QString mark);
    // The tooltip of the panel, and the one shown instead while the pointer
    // rests on the gender mark (when a mark is shown and this is not empty).
    void setLineToolTip(QString text);
    void setGenderToolTip(QString text);
    void setTimerText(QString text);
    // A few words at the start of the detail row telling the state where
    // the box's colour would tell it alone; empty for none.
    void setStateTag(QString tag);
    // Mood index 0-9.
    void setMood(int moodIndex);
    void setUtility(bool shown);
    void setHighlighted(bool on);
    // The large layout is twice as high.
    void setLarge(bool on);

    int shownLineNumber() const { return lineNumber; }
    QString shownHeadline() const { return headline; }
    QString shownDetail() const { return detail; }
    QString shownGenderMark() const { return genderMark; }
    QString shownTimerText() const { return timerText; }
    QString shownStateTag() const { return stateTag; }
    bool showsUtility() const { return utility; }
    int shownMood() const { return mood; }
    int shownColorCode() const { return colorCode; }
    bool isHighlighted() const { return highlighted; }
    bool isLarge() const { return large; }
    int rowCount() const { return rows; }
    bool isHovered() const { return hover; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;

signals:
    void selected();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    bool insideStatusBox(const QPointF& pos) const;
    void setHover(bool on);
    // The scene shows an item's one tooltip; the panel switches it as the
    // pointer moves over the mark and off it.
    void pointAt(const QPointF& pos);
    void showToolTip();

    bool large = false;
    int rows = 1;
    int lineNumber = 0;
    QString headline;
    QString detail;
    QString genderMark;
    QString lineTip;
    QString genderTip;
    bool pointerOnGender = false;
    QString timerText;
    QString stateTag;
    bool utility = true;
    int mood = 0;
    bool hover = false;
    bool highlighted = false;
    int colorCode = 0;
};
