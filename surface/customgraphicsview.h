#pragma once

#include <QGraphicsView>

class QGraphicsScene;

// A top-level view that stretches its 1024 x 768 scene over the whole
// drawing area (the aspect ratio is not kept) and reports when the user
// closes it. Closing hides the view; it is not deleted.
class CustomGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    CustomGraphicsView(QGraphicsScene* scene, QWidget* parent);

    // The scene's own size, or the largest 4:3 drawing area that fits the
    // screen's free area with room for the window's frame: Qt alone would
    // clip a window too large for the screen to two thirds of it in each
    // direction and squash the round buttons flat.
    QSize openingSize() const;
    // Gives the window its opening size; one made smaller than the scene to
    // fit is also placed wholly on the screen.
    void applyOpeningGeometry();

    double horizontalScale() const { return scaleX; }
    double verticalScale() const { return scaleY; }

signals:
    void closing();
    // Another language was installed. The scene's items are no widgets and
    // hear nothing of it; the window's controller sets their texts again.
    void languageChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Where no item of the scene takes it (the background, a panel), the
    // view's own actions ("Talent board...") make the menu.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double scaleX = 1.0;
    double scaleY = 1.0;
};
