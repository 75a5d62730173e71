// Renders the painted scene items into one reference sheet: a unit window in
// the normal and the large layout, every line colour code with and without
// the pointer over it, the offline view, and every button in every look.

#include "surface/items/chatpanel.h"
#include "surface/items/colorbutton.h"
#include "surface/items/dropbutton.h"
#include "surface/items/infopanel.h"
#include "surface/items/linepanel.h"
#include "surface/items/miscbutton.h"
#include "surface/items/offlinepanel.h"
#include "surface/items/toppanel.h"

#include <QApplication>
#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Used as each scene's background brush; the sheet's own fill around the tiles is a darker colour,
// so tile edges stay visible.
const QColor sceneBackground(85, 85, 119);
// Must match the rectangle every Board's scene is built with, because renderTile's default source
// is this whole size and its target is this size, giving a one-to-one render.
const QSize sceneSize(1024, 768);
// The strip above each tile that holds its caption; a tile is therefore 30 + 768 = 798 pixels
// high.
constexpr int captionHeight = 30;

// A lamp's state: mode, colour and the colour it blinks with.
struct Lamp
{
    ColorButton::BlinkMode mode;
    ColorButton::LampColor color;
    // The colour a blinking lamp alternates with; every steady lamp here pairs with Pale.
    ColorButton::LampColor alt;
};

// Only greenYellowFast blinks between two lit colours; every other blinking lamp alternates with
// Pale.
constexpr Lamp off{ColorButton::Steady, ColorButton::Pale, ColorButton::Pale};
constexpr Lamp green{ColorButton::Steady, ColorButton::Green, ColorButton::Pale};
constexpr Lamp red{ColorButton::Steady, ColorButton::Red, ColorButton::Pale};
constexpr Lamp blue{ColorButton::Steady, ColorButton::Blue, ColorButton::Pale};
constexpr Lamp yellow{ColorButton::Steady, ColorButton::Yellow, ColorButton::Pale};
constexpr Lamp greenSlow{ColorButton::SlowBlink, ColorButton::Green, ColorButton::Pale};
constexpr Lamp redFast{ColorButton::FastBlink, ColorButton::Red, ColorButton::Pale};
constexpr Lamp blueFast{ColorButton::FastBlink, ColorButton::Blue, ColorButton::Pale};
constexpr Lamp greenYellowFast{ColorButton::FastBlink, ColorButton::Green, ColorButton::Yellow};

// One line as the unit would report it: panel contents and lamp states.
struct LineLook
{
    // Handed to LinePanel::setColorCode; each list below puts code n at index n.
    int colorCode;
    QString headline;
    QString detail;
    QString gender;
    QString timer;
    // Handed to LinePanel::setMood; the looks use values from 0 to 9.
    int mood;
    Lamp answer;
    Lamp hold;
    Lamp air;
    bool utility;
    // What the line writes where colour alone would tell its state.
    QString tag;
};

// A look for each colour code 0-5, as a busy talk show produces them.
std::vector<LineLook> looksByCode(bool second)
{
    // Both sets hold six looks with codes 0 to 5 in order, so callers can index by line position;
    // the second set differs in text, lamps and the utility flag.
    if (!second) {
        return {
            {0, "Idle", "", "", "", 0, off, off, off, false, ""},
            {1, "Margaret Oduya (Sheffield)", "Council tax rise (wants the minister)", "F",
             "00:04:17", 1, off, off, redFast, false, "AIR RED"},
            {2, "Dev Patel (Croydon)", "Bypass plan (angry, keep it short)", "M", "00:02:51", 4,
             off, yellow, off, false, "HOLD"},
            {3, "Ringing", "", "", "", 0, greenSlow, off, off, false, ""},
            {4, "Tom Briggs (Hull)", "Fishing quotas", "?", "00:00:48", 0, off, off, blueFast,
             false, "AIR BLUE"},
            {5, "Line Busied Out", "", "", "", 0, off, off, off, true, ""},
        };
    }
    return {
        {0, "Idle", "", "", "", 0, off, off, off, true, ""},
        {1, "On Air (Remote)", "", "", "", 0, off, off, red, false, ""},
        {2, "Ruth Kowalski (Leeds)", "Bus fares (first-time caller)", "F", "00:11:05", 6, off,
         greenYellowFast, off, false, "HOLD PRIO"},
        {3, "Sam Achebe (Bristol)", "Allotment waiting lists", "M", "00:00:19", 3, green, off, off,
         false, "HANDSET"},
        {4, "Gwen Evans (Cardiff)", "Rugby result (very loud)", "F", "01:12:07", 9, off, off, blue,
         false, "AIR BLUE LOCKED"},
        {5, "Unknown Status (offhook)", "", "", "", 0, off, off, off, false, ""},
    };
}

// Everything one scene shows; the items die before their scene.
struct Board
{
    QGraphicsScene scene{0, 0, 1024, 768};
    // Declared after the scene, so the vector is destroyed before the scene.
    std::vector<std::unique_ptr<QGraphicsItem>> items;

    Board() { scene.setBackgroundBrush(sceneBackground); }
    // Taking every item out of the scene first means the scene's own teardown never touches them;
    // the unique_ptrs then delete them.
    ~Board()
    {
        for (auto& item : items) {
            scene.removeItem(item.get());
        }
    }

    // Position and depth are set before the item joins the scene; the returned pointer stays valid
    // as long as the Board does.
    template <typename Item> Item* add(std::unique_ptr<Item> item, QPointF pos, qreal z)
    {
        Item* raw = item.get();
        raw->setPos(pos);
        raw->setZValue(z);
        scene.addItem(raw);
        items.push_back(std::move(item));
        return raw;
    }

    // Sends a hover-enter straight to the panel at item-local point (300, 30), with the matching
    // scene position, so the panel paints its hovered look without any view or real pointer.
    void hover(LinePanel* panel)
    {
        QGraphicsSceneHoverEvent event(QEvent::GraphicsSceneHoverEnter);
        event.setPos(QPointF(300, 30));
        event.setScenePos(panel->mapToScene(event.pos()));
        scene.sendEvent(panel, &event);
    }

    // Presses the left button at the centre of the button's bounding rectangle; no release
    // follows, so the rendered button is caught in its pressed look.
    void press(SurfaceButton* button)
    {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(Qt::LeftButton);
        event.setButtons(Qt::LeftButton);
        event.setPos(button->boundingRect().center());
        scene.sendEvent(button, &event);
    }
};

// Header bar with its four buttons, as the surface controller builds it.
void addHeader(Board& board, bool unBusy)
{
    // With unBusy the BUSY button reads "UN-/BUSY" on two lines and the AA lamp is Pale instead of
    // Green.
    board.add(std::make_unique<TopPanel>(), QPointF(5, 5), 0);
    auto next = std::make_unique<MiscButton>();
    next->setText("NEXT");
    board.add(std::move(next), QPointF(15, 10), 1);
    auto busy = std::make_unique<MiscButton>();
    busy->setText(unBusy ? "UN-\nBUSY" : "BUSY");
    board.add(std::move(busy), QPointF(70, 10), 1);
    auto prio = std::make_unique<MiscButton>();
    prio->setText("PRIO");
    prio->setWidth(38);
    board.add(std::move(prio), QPointF(125, 14), 1);
    auto aa = std::make_unique<ColorButton>(false);
    aa->setText("AA");
    aa->setSize(30, 30);
    aa->setState(ColorButton::Steady, unBusy ? ColorButton::Pale : ColorButton::Green,
                 ColorButton::Pale);
    board.add(std::move(aa), QPointF(175, 18), 1);
}

// One line's panel and buttons, placed as the line lays itself out.
LinePanel* addLine(Board& board, int index, bool large, const LineLook& look)
{
    // In the large layout each line takes two rows of 58 pixels; for example, index 3 large gives
    // b = 348, so the panel sits at y 413, the lamps at 503 and DROP at 493; in the normal layout
    // the same index gives b = 174, panel 239, lamps 275, DROP 264.
    const int rows = large ? 2 : 1;
    const int b = 58 * index * rows;
    auto panel = std::make_unique<LinePanel>();
    panel->setLarge(large);
    panel->setLineNumber(index + 1);
    panel->setUtility(look.utility);
    panel->setAllTexts(look.headline, look.detail, look.gender, look.timer);
    panel->setStateTag(look.tag);
    panel->setMood(look.mood);
    panel->setColorCode(look.colorCode);
    LinePanel* raw = board.add(std::move(panel), QPointF(5, b + 65), 0);

    const int lampY = large ? b + 155 : b + 101;
    const char* labels[3] = {"ANSWER", "HOLD", "AIR"};
    // ANSWER and HOLD sit at the panel's left end and AIR near its right; the lamps are built with
    // true, unlike the header's AA button.
    const int lampX[3] = {5, 75, 575};
    const Lamp* states[3] = {&look.answer, &look.hold, &look.air};
    for (int i = 0; i < 3; ++i) {
        auto lamp = std::make_unique<ColorButton>(true);
        lamp->setText(labels[i]);
        lamp->setState(states[i]->mode, states[i]->color, states[i]->alt);
        board.add(std::move(lamp), QPointF(lampX[i], lampY), 1);
    }
    board.add(std::make_unique<DropButton>(), QPointF(630, large ? b + 145 : b + 90), 1);
    return raw;
}

void addSidePanels(Board& board, int selectedLine, int mood)
{
    board.add(std::make_unique<ChatPanel>(), QPointF(692, 65), 0);
    auto info = std::make_unique<InfoPanel>();
    // A negative line leaves the info panel without a line or mood, which is how the hovered large
    // view shows no selection.
    if (selectedLine >= 0) {
        info->setLine(selectedLine);
        info->setMood(mood);
    }
    board.add(std::move(info), QPointF(692, 398), 0);
}

// The unit window in the normal layout: lines 1-6 show codes 0-5, lines 7-12
// the same codes with the pointer over their status box.
void buildNormalSurface(Board& board)
{
    addHeader(board, false);
    const std::vector<LineLook> first = looksByCode(false);
    const std::vector<LineLook> second = looksByCode(true);
    for (int i = 0; i < 12; ++i) {
        LinePanel* panel = addLine(board, i, false, i < 6 ? first[i] : second[i - 6]);
        if (i >= 6) {
            board.hover(panel);
        }
        if (i == 2) {
            panel->setHighlighted(true);
        }
    }
    addSidePanels(board, 2, 4);
}

// The unit window of a six-line unit; `hovered` puts the pointer on every box.
void buildLargeSurface(Board& board, bool hovered)
{
    // The hovered variant also shows the header in its un-busy form, so both header looks appear
    // on the sheet.
    addHeader(board, hovered);
    const std::vector<LineLook> looks = looksByCode(hovered);
    for (int i = 0; i < 6; ++i) {
        LinePanel* panel = addLine(board, i, true, looks[i]);
        if (hovered) {
            board.hover(panel);
        }
        if (!hovered && i == 1) {
            panel->setHighlighted(true);
        }
    }
    addSidePanels(board, hovered ? -1 : 1, 1);
}

void buildOffline(Board& board)
{
    auto panel = std::make_unique<OfflinePanel>();
    panel->setStatusText("Incorrect password.");
    panel->setDetailText("The unit at 10.20.0.31:8080 refused the login.");
    // The offline panel alone fills the scene from its origin.
    board.add(std::move(panel), QPointF(0, 0), 0);
}

// Every button: the five lamp sets at the line size, upright and rotated, and
// at the header's 30 by 30; DROP and the grey buttons; up, then pressed.
// Laid out in a 560 by 420 corner of the scene, shown enlarged.
const QRectF buttonArea(0, 0, 560, 420);

void buildButtons(Board& board)
{
    // Five lamp sets, one per colour; the labels only vary the text the buttons carry.
    const char* labels[5] = {"ANSWER", "HOLD", "AIR", "ANSWER", "HOLD"};
    const ColorButton::LampColor colours[5] = {ColorButton::Pale, ColorButton::Blue,
                                               ColorButton::Red, ColorButton::Green,
                                               ColorButton::Yellow};
    // Two passes with identical layouts: the up buttons start at y 30 and the pressed ones at y
    // 230, each pass captioned 22 pixels above its row.
    for (int pressed = 0; pressed < 2; ++pressed) {
        const qreal top = 30 + pressed * 200;
        QGraphicsSimpleTextItem* caption =
            board.scene.addSimpleText(pressed ? "pressed" : "up", QFont("Arial", 9, QFont::Bold));
        caption->setBrush(QColor(230, 230, 240));
        caption->setPos(20, top - 22);
        std::vector<SurfaceButton*> buttons;
        for (int set = 0; set < 5; ++set) {
            const ColorButton::LampColor colour = colours[set];
            // Sets are 84 pixels apart, so set 4 starts at x 356, clear of the grey buttons at 440
            // and beyond.
            const qreal x = 20 + set * 84;
            auto upright = std::make_unique<ColorButton>(false);
            upright->setText(labels[set]);
            upright->setState(ColorButton::Steady, colour, ColorButton::Pale);
            buttons.push_back(board.add(std::move(upright), QPointF(x, top), 1));
            auto small = std::make_unique<ColorButton>(false);
            small->setText("AA");
            small->setSize(30, 30);
            small->setState(ColorButton::Steady, colour, ColorButton::Pale);
            buttons.push_back(board.add(std::move(small), QPointF(x + 12, top + 40), 1));
            auto rotated = std::make_unique<ColorButton>(true);
            rotated->setText(labels[set]);
            rotated->setState(ColorButton::Steady, colour, ColorButton::Pale);
            buttons.push_back(board.add(std::move(rotated), QPointF(x + 5, top + 150), 1));
        }
        auto next = std::make_unique<MiscButton>();
        next->setText("NEXT");
        buttons.push_back(board.add(std::move(next), QPointF(440, top), 1));
        auto busy = std::make_unique<MiscButton>();
        busy->setText("UN-\nBUSY");
        buttons.push_back(board.add(std::move(busy), QPointF(495, top), 1));
        auto prio = std::make_unique<MiscButton>();
        prio->setText("PRIO");
        prio->setWidth(38);
        buttons.push_back(board.add(std::move(prio), QPointF(443, top + 60), 1));
        buttons.push_back(board.add(std::make_unique<DropButton>(), QPointF(480, top + 140), 1));
        // Presses are sent only after every button of the pass has been added, so each receives
        // its event while in the scene.
        if (pressed) {
            for (SurfaceButton* button : buttons) {
                board.press(button);
            }
        }
    }
}

// The source rectangle of the scene is scaled into a tile of the full scene size; a smaller source
// enlarges, for example 560 by 420 becomes about 1.83 times and 512 by 384 exactly twice.
void renderTile(QPainter& painter, Board& board, const QPoint& at, const QString& caption,
                const QRectF& source = QRectF(QPointF(0, 0), sceneSize))
{
    painter.setPen(QColor(230, 230, 240));
    painter.setFont(QFont("Arial", 13, QFont::Bold));
    painter.drawText(QRect(at.x() + 8, at.y(), sceneSize.width() - 16, captionHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    const QRect target(at + QPoint(0, captionHeight), sceneSize);
    board.scene.render(&painter, target, source);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The first argument, when given, is the output path; otherwise the sheet is written to the
    // working directory.
    const QString output =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("surface-items.png");

    const int tileHeight = captionHeight + sceneSize.height();
    // Two columns and three rows of tiles with 12 pixels of width to spare and 6 between rows:
    // 2060 by 2406 pixels, the last row ending exactly at 1608 + 798.
    QImage sheet(2 * sceneSize.width() + 12, 3 * tileHeight + 12, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 52));
    QPainter painter(&sheet);
    // The unit window's view draws antialiased.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);

    // The right column starts 12 pixels past the left tile's width.
    const int right = sceneSize.width() + 12;
    {
        // Each Board lives in its own block, so its scene and items are destroyed right after its
        // tile is drawn.
        Board board;
        buildNormalSurface(board);
        renderTile(painter, board, QPoint(0, 0),
                   "Twelve lines: codes 0-5 (lines 1-6), the same codes hovered (lines 7-12); "
                   "line 3 selected");
    }
    {
        Board board;
        buildLargeSurface(board, false);
        renderTile(painter, board, QPoint(right, 0), "Six lines, large layout; line 2 selected");
    }
    {
        Board board;
        buildLargeSurface(board, true);
        renderTile(painter, board, QPoint(0, tileHeight + 6),
                   "Large layout, codes 0-5 hovered; no line selected");
    }
    {
        Board board;
        buildOffline(board);
        renderTile(painter, board, QPoint(right, tileHeight + 6),
                   "Offline view (progress bar not drawn: it is a widget)");
    }
    {
        Board board;
        buildButtons(board);
        renderTile(painter, board, QPoint(0, 2 * (tileHeight + 6)),
                   "Buttons at 1.8x: lamp sets 0-4 (54x27, 30x30, rotated), NEXT, UN-/BUSY, PRIO, "
                   "DROP",
                   buttonArea);
    }
    {
        // The header and lines 1-6 at twice the size, to judge the detail.
        Board board;
        buildNormalSurface(board);
        renderTile(painter, board, QPoint(right, 2 * (tileHeight + 6)),
                   "Detail at 2x: header and lines 1-6", QRectF(0, 0, 512, 384));
    }
    // Painting on the image ends here, before the image is written.
    painter.end();

    // A failed write is reported on stderr and ends the program with status 1.
    if (!sheet.save(output)) {
        std::fprintf(stderr, "surfacesheet: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
