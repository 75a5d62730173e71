#pragma once

#include <QObject>
#include <QPointer>

class BoardServer;
struct BoardConfig;
class QWidget;
class ZAVIGui;

// Gives each unit window its talent board: started at once when the
// unit's stored board is on, set up through TalentBoardDialog when the
// window asks. The board is a child of its window and ends with it.
class TalentBoards : public QObject
{
    Q_OBJECT

public:
    explicit TalentBoards(QWidget* dialogParent = nullptr);

    // Called once for every new unit window.
    void attach(ZAVIGui* gui);
    // The window's board; null before attach().
    static BoardServer* boardOf(ZAVIGui* gui);
    // Opens the board's dialog for the window (its context menu or the
    // main window's button) and applies what the user chose.
    void configure(ZAVIGui* gui);

private:
    static bool start(BoardServer* board, const QString& key, const BoardConfig& config);

    QPointer<QWidget> dialogParent;
};
