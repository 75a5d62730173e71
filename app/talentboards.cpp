/*
 * Gives each unit window a BoardServer and applies the unit's stored board setup. attach() creates
 * the board as a child of the window and keeps the board's view of the unit in step with the
 * window's summary and language. It starts the board when the stored setup is on and routes the
 * window's request to configure(). configure() runs TalentBoardDialog, saves the result, then
 * stops or starts the board.
 */
#include "app/talentboards.h"

#include "app/applogging.h"
#include "app/talentboarddialog.h"
#include "board/boardserver.h"
#include "settings/usersettings.h"
#include "surface/zavigui.h"

#include <QMessageBox>

TalentBoards::TalentBoards(QWidget* dialogParent) : dialogParent(dialogParent)
{
}

BoardServer* TalentBoards::boardOf(ZAVIGui* gui)
{
    // Looks only at direct children, where attach() puts the board, and returns null when none is
    // there.
    return gui->findChild<BoardServer*>(QString(), Qt::FindDirectChildrenOnly);
}

void TalentBoards::attach(ZAVIGui* gui)
{
    // Parented to the window, so the board is destroyed with the window and boardOf() can find it.
    auto* board = new BoardServer(&gui->ipcSession(), gui->linesController(), gui);
    const auto showState = [gui, board] {
        board->boardFeed().setUnitState(
            tr("%1 at %2").arg(gui->connectionUserName(), gui->key()), gui->connectionSummary(),
            gui->connectionHealth() == ZAVIGui::Health::Live);
    };
    showState();
    // The board is the context object, so these connections are dropped once the board is gone.
    connect(gui, &ZAVIGui::summaryChanged, board, showState);
    connect(gui, &ZAVIGui::retranslated, board, [board, showState] {
        showState();
        board->retranslate();
    });
    // Queued: the request comes from the window's context menu, and the
    // dialog's own event loop must not run inside that menu's.
    connect(
        gui, &ZAVIGui::talentBoardRequested, this,
        [this, sender = QPointer<ZAVIGui>(gui)] {
            if (sender) {
                configure(sender);
            }
        },
        Qt::QueuedConnection);

    UserSettings settings;
    const BoardConfig config = TalentBoardDialog::load(settings, gui->key());
    if (config.enabled) {
        start(board, gui->key(), config);
    }
}

bool TalentBoards::start(BoardServer* board, const QString& key, const BoardConfig& config)
{
    if (!board->start(config)) {
        qCWarning(zaviApp).noquote() << "talent board of" << key << "not started:"
                                     << board->errorString();
        return false;
    }
    // Where to open it, for whoever started the program (and its tests).
    qCInfo(zaviApp).noquote() << "talent board of" << key << "at"
                              << board->urls().join(QStringLiteral(" "));
    return true;
}

void TalentBoards::configure(ZAVIGui* gui)
{
    // exec() runs a nested event loop in which the window can be closed; this pointer tells
    // afterwards whether the window still exists.
    const QPointer<ZAVIGui> window(gui);
    UserSettings settings;
    TalentBoardDialog dialog(gui->key(), TalentBoardDialog::load(settings, gui->key()),
                             gui->surfaceWindow()->isVisible() ? static_cast<QWidget*>(gui->surfaceWindow())
                                                                : gui->offlineWindow());
    BoardServer* board = boardOf(gui);
    dialog.showUrls(board ? board->urls() : QStringList());
    if (dialog.exec() != QDialog::Accepted || !window) {
        return;
    }
    const BoardConfig config = dialog.chosen();
    if (!TalentBoardDialog::save(settings, gui->key(), config)) {
        QMessageBox::warning(gui->surfaceWindow(), tr("Talent Board"),
                             tr("The board's password could not be stored protected, so it was "
                                "not stored; the board uses it until the program ends."));
    }
    board = boardOf(gui);
    if (!board) {
        return;
    }
    // A disabled board is stopped; the setup is already saved, so the board also stays off at the
    // next attach().
    if (!config.enabled) {
        board->stop();
        return;
    }
    // start() has already logged the failure; the user also sees it here with the board's error
    // text.
    if (!start(board, gui->key(), config)) {
        QMessageBox::warning(gui->surfaceWindow(), tr("Talent Board"),
                             tr("The talent board could not start: %1").arg(board->errorString()));
        return;
    }
    QMessageBox::information(gui->surfaceWindow(), tr("Talent Board"),
                             tr("Open the board in a browser at: %1")
                                 .arg(board->urls().join(QStringLiteral(", "))));
}
