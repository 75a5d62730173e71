#pragma once

#include "surface/items/surfacepanel.h"

#include <QStringList>

// Background, title and field labels of the caller information editor, with
// the selected line's mood.
class InfoPanel : public SurfacePanel
{
    Q_OBJECT

public:
    explicit InfoPanel(QGraphicsItem* parent = nullptr);

    // Zero-based line index; leaves the "Select a Line" state for good.
    void setLine(int index);
    // Mood index 0-9.
    void setMood(int moodIndex);

    int shownLine() const { return lineIndex; }
    bool showsNoLine() const { return noLine; }
    int shownMood() const { return mood; }
    // The labels beside the editor's fields, top to bottom, as painted.
    static QStringList fieldLabels();

    // The column of the field labels: each is narrowed to its width rather
    // than cut.
    static constexpr qreal labelLeft = 5;
    static constexpr qreal labelWidth = 70;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;

private:
    int lineIndex = 0;
    bool noLine = true;
    int mood = 0;
};
