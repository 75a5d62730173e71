#include "lines/line.h"
#include "lines/lines.h"
#include "surface/customgraphicsview.h"
#include "surface/infoedit.h"
#include "tests/support/unitlink.h"

#include <QAbstractItemView>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QtTest>

#include <memory>

namespace {

// The attributes of one "ancillary_data" as text; the defaults are those of
// a line without caller data, shown for line index 4.
struct Attributes
{
    QByteArray name;
    QByteArray location;
    QByteArray topic;
    QByteArray notes;
    QByteArray gender = "unknown";
    QByteArray genderidx = "0";
    QByteArray mood = "neutral";
    QByteArray moodidx = "0";
    QByteArray line = "4";
};

// The frame the unit must receive: all nine attributes, in name order.
QByteArray frame(const Attributes& a)
{
    return "<ancillary_data gender=\"" + a.gender + "\" genderidx=\"" + a.genderidx +
           "\" line_id=\"" + a.line + "\" location=\"" + a.location + "\" mood=\"" + a.mood +
           "\" moodidx=\"" + a.moodidx + "\" name=\"" + a.name + "\" notes=\"" + a.notes +
           "\" topic=\"" + a.topic + "\"/>";
}

Message fromUnit(const Attributes& a, bool local = false)
{
    Message message;
    message.name = "ancillary_data";
    auto& m = message.attributes;
    m.set_string("name", a.name.toStdString());
    m.set_string("location", a.location.toStdString());
    m.set_string("topic", a.topic.toStdString());
    m.set_string("notes", a.notes.toStdString());
    m.set_string("gender", a.gender.toStdString());
    m.set_string("genderidx", a.genderidx.toStdString());
    m.set_string("mood", a.mood.toStdString());
    m.set_string("moodidx", a.moodidx.toStdString());
    m.set_string("line_id", a.line.toStdString());
    if (local) {
        m.set_string("local", "true");
    }
    return message;
}

enum Field { Name, Location, Topic, Notes };

// A click into the widget and typing, both delivered to the view as a user's
// would be.
void typeInto(CustomGraphicsView& view, QWidget* widget, const QString& text)
{
    const QRectF area = widget->graphicsProxyWidget()->sceneBoundingRect();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.mapFromScene(area.center()));
    QTest::keyClicks(view.viewport(), text);
}

QByteArray& member(Attributes& a, Field field)
{
    switch (field) {
    case Name:
        return a.name;
    case Location:
        return a.location;
    case Topic:
        return a.topic;
    case Notes:
        break;
    }
    return a.notes;
}

} // namespace

class TestInfoEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction();
    void nothingBeforeASelection();
    void selectingALine();
    void typing_data();
    void typing();
    void choosing_data();
    void choosing();
    void choosingTheShownItemAgain();
    void ignoredUpdates_data();
    void ignoredUpdates();
    void boxKeysAndEmoticon_data();
    void boxKeysAndEmoticon();
    void echoKeepsTheCursor_data();
    void echoKeepsTheCursor();
    void longTextFromTheUnitShowsItsStart_data();
    void longTextFromTheUnitShowsItsStart();
    void typingThroughAScaledView();
    void destructionLeavesTheLines();

private:
    QWidget* field(Field f);
    bool send(const Attributes& a, bool local = false);
    void selectLine(uint index);
    QString shown(Field f);
    std::unique_ptr<CustomGraphicsView> showScaledView();

    UnitLink link;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<Lines> lines;
    std::unique_ptr<InfoEdit> edit;
};

QWidget* TestInfoEdit::field(Field f)
{
    switch (f) {
    case Name:
        return edit->nameField();
    case Location:
        return edit->locationField();
    case Topic:
        return edit->topicField();
    case Notes:
        break;
    }
    return edit->notesField();
}

QString TestInfoEdit::shown(Field f)
{
    return f == Notes ? edit->notesField()->toPlainText()
                      : static_cast<QLineEdit*>(field(f))->text();
}

// The surface in a window that is not at the scene's size, so that every
// click and key goes through the view's scaling; null when it cannot be
// activated.
std::unique_ptr<CustomGraphicsView> TestInfoEdit::showScaledView()
{
    auto view = std::make_unique<CustomGraphicsView>(scene.get(), nullptr);
    view->resize(800, 600);
    view->show();
    if (!QTest::qWaitForWindowActive(view.get()) || view->horizontalScale() == 1.0) {
        return nullptr;
    }
    return view;
}

bool TestInfoEdit::send(const Attributes& a, bool local)
{
    return link.deliver(fromUnit(a, local), &IPCObject::recvAncillaryData);
}

// A real click on the line's panel, through the lines controller.
void TestInfoEdit::selectLine(uint index)
{
    clickItem(*scene, *lines->line(index)->linePanel());
}

void TestInfoEdit::initTestCase()
{
    QVERIFY(link.connect());
}

void TestInfoEdit::init()
{
    scene = std::make_unique<QGraphicsScene>(0, 0, 1024, 768);
    lines = std::make_unique<Lines>(scene.get(), &link.session);
    edit = std::make_unique<InfoEdit>(scene.get(), &link.session, lines.get());
    link.drain();
}

// Editor first, then the lines, then the scene, as in the unit window.
void TestInfoEdit::cleanup()
{
    edit.reset();
    lines.reset();
    scene.reset();
}

void TestInfoEdit::construction()
{
    QCOMPARE(edit->infoPanel().pos(), QPointF(692, 398));
    QCOMPARE(edit->infoPanel().zValue(), 0.0);
    QVERIFY(edit->infoPanel().showsNoLine());
    QCOMPARE(edit->shownLine(), -1);

    const struct
    {
        QWidget* widget;
        QRectF geometry;
        int pointSize;
        qreal z;
    } placed[] = {
        {edit->nameField(), QRectF(777, 448, 230, 25), 14, 1},
        {edit->locationField(), QRectF(777, 478, 230, 25), 14, 1},
        {edit->topicField(), QRectF(777, 508, 230, 25), 14, 1},
        {edit->genderChoice(), QRectF(777, 548, 180, 25), 10, 3},
        {edit->moodChoice(), QRectF(777, 588, 180, 25), 10, 2},
        {edit->notesField(), QRectF(777, 628, 230, 115), 14, 1},
    };
    for (const auto& item : placed) {
        QGraphicsProxyWidget* proxy = item.widget->graphicsProxyWidget();
        QVERIFY(proxy);
        QCOMPARE(proxy->scene(), scene.get());
        QCOMPARE(proxy->geometry(), item.geometry);
        QCOMPARE(proxy->zValue(), item.z);
        const QFont font = item.widget->font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pointSize(), item.pointSize);
        QCOMPARE(int(font.weight()), int(QFont::Normal));
        QVERIFY(font.styleStrategy() & QFont::PreferAntialias);
        QVERIFY(!item.widget->isEnabled());
    }

    const QStringList genders{"Unknown", "Male", "Female"};
    const QStringList moods{"Neutral", "Happy",   "Sad",        "Crying",  "Angry",
                            "Rude",    "Shocked", "Embarassed", "Eyeroll", "Crazy"};
    for (auto [box, texts] : {std::make_pair(edit->genderChoice(), genders),
                              std::make_pair(edit->moodChoice(), moods)}) {
        QCOMPARE(box->count(), texts.size());
        QCOMPARE(box->currentIndex(), 0);
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(box->itemText(i), texts.at(i));
            QCOMPARE(box->itemData(i, Qt::UserRole).toString(), texts.at(i).toLower());
            QVERIFY(box->itemIcon(i).isNull());
        }
    }
}

void TestInfoEdit::nothingBeforeASelection()
{
    // WHEN the user clicks into every widget and types, and the unit reports
    // caller data
    const auto view = showScaledView();
    QVERIFY(view);
    for (QWidget* w :
         {field(Name), field(Location), field(Topic), field(Notes),
          static_cast<QWidget*>(edit->genderChoice()), static_cast<QWidget*>(edit->moodChoice())}) {
        typeInto(*view, w, QStringLiteral("x"));
    }
    Attributes ann;
    ann.name = "Ann";
    ann.line = "0";
    QVERIFY(send(ann));

    // THEN nothing changed and nothing went to the unit
    for (Field f : {Name, Location, Topic, Notes}) {
        QVERIFY(!field(f)->isEnabled());
        QVERIFY(shown(f).isEmpty());
    }
    QCOMPARE(edit->genderChoice()->currentIndex(), 0);
    QCOMPARE(edit->moodChoice()->currentIndex(), 0);
    QVERIFY(edit->infoPanel().showsNoLine());
    QCOMPARE(link.drain(), QList<QByteArray>());
}

void TestInfoEdit::selectingALine()
{
    // GIVEN the unit knows a caller on line 5 (index 4)
    Attributes ann;
    ann.name = "Ann";
    ann.location = "Boston";
    ann.topic = "Taxes";
    ann.notes = "Refund";
    ann.gender = "female";
    ann.genderidx = "2";
    ann.mood = "crying";
    ann.moodidx = "3";
    QVERIFY(send(ann));

    // WHEN the user clicks that line
    selectLine(4);

    // THEN its caller is shown, ready to edit, and nothing is sent
    QCOMPARE(edit->infoPanel().shownLine(), 4);
    QVERIFY(!edit->infoPanel().showsNoLine());
    QCOMPARE(edit->shownLine(), 4);
    QCOMPARE(shown(Name), QStringLiteral("Ann"));
    QCOMPARE(shown(Location), QStringLiteral("Boston"));
    QCOMPARE(shown(Topic), QStringLiteral("Taxes"));
    QCOMPARE(shown(Notes), QStringLiteral("Refund"));
    QCOMPARE(edit->genderChoice()->currentIndex(), 2);
    QCOMPARE(edit->moodChoice()->currentIndex(), 3);
    QCOMPARE(edit->infoPanel().shownMood(), 3);
    for (QWidget* w :
         {field(Name), field(Location), field(Topic), field(Notes),
          static_cast<QWidget*>(edit->genderChoice()), static_cast<QWidget*>(edit->moodChoice())}) {
        QVERIFY(w->isEnabled());
    }
    QCOMPARE(link.drain(), QList<QByteArray>());

    // WHEN the user then clicks a line without caller data
    selectLine(2);

    // THEN every widget is refilled from that line
    QCOMPARE(edit->infoPanel().shownLine(), 2);
    for (Field f : {Name, Location, Topic, Notes}) {
        QVERIFY(shown(f).isEmpty());
    }
    QCOMPARE(edit->genderChoice()->currentIndex(), 0);
    QCOMPARE(edit->moodChoice()->currentIndex(), 0);
    QCOMPARE(edit->infoPanel().shownMood(), 0);
    QCOMPARE(link.drain(), QList<QByteArray>());
}

void TestInfoEdit::typing_data()
{
    QTest::addColumn<int>("target");
    QTest::newRow("name") << int(Name);
    QTest::newRow("location") << int(Location);
    QTest::newRow("topic") << int(Topic);
    QTest::newRow("notes") << int(Notes);
}

void TestInfoEdit::typing()
{
    QFETCH(int, target);
    const Field f = Field(target);
    selectLine(4);
    link.drain();

    // WHEN the user types one character, then a second
    QTest::keyClicks(field(f), QStringLiteral("J"));
    Attributes first;
    member(first, f) = "J";
    QCOMPARE(link.drain(), QList<QByteArray>{frame(first)});
    QTest::keyClicks(field(f), QStringLiteral("o"));

    // THEN each keystroke sent the line's complete caller data
    Attributes second;
    member(second, f) = "Jo";
    QCOMPARE(link.drain(), QList<QByteArray>{frame(second)});
}

void TestInfoEdit::choosing_data()
{
    QTest::addColumn<bool>("mood"); // else the gender box
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("index");

    QTest::newRow("Female") << false << int(Qt::Key_F) << QByteArray("female") << QByteArray("2");
    QTest::newRow("next gender") << false << int(Qt::Key_Down) << QByteArray("male")
                                 << QByteArray("1");
    QTest::newRow("Crying") << true << int(Qt::Key_C) << QByteArray("crying") << QByteArray("3");
    QTest::newRow("last mood") << true << int(Qt::Key_End) << QByteArray("crazy")
                               << QByteArray("9");
}

void TestInfoEdit::choosing()
{
    QFETCH(bool, mood);
    QFETCH(int, key);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, index);
    selectLine(4);
    link.drain();

    // WHEN the user picks an item with the keyboard
    QComboBox* box = mood ? edit->moodChoice() : edit->genderChoice();
    QTest::keyClick(box, Qt::Key(key));

    // THEN the unit gets the key and the index, and the emoticon follows
    Attributes expected;
    (mood ? expected.mood : expected.gender) = data;
    (mood ? expected.moodidx : expected.genderidx) = index;
    QCOMPARE(link.drain(), QList<QByteArray>{frame(expected)});
    QCOMPARE(edit->infoPanel().shownMood(), mood ? index.toInt() : 0);
}

void TestInfoEdit::choosingTheShownItemAgain()
{
    selectLine(4);
    link.drain();

    // WHEN the user opens the gender list and takes "Unknown", already shown
    QComboBox* box = edit->genderChoice();
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_Return);

    // THEN that choice goes to the unit too
    QCOMPARE(link.drain(), QList<QByteArray>{frame(Attributes())});
}

void TestInfoEdit::ignoredUpdates_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("local");
    QTest::newRow("another line") << QByteArray("3") << false;
    QTest::newRow("local") << QByteArray("4") << true;
}

void TestInfoEdit::ignoredUpdates()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, local);
    selectLine(4);

    // WHEN the unit reports other caller data that is not for this editor
    Attributes other;
    other.name = "Bob";
    other.location = "Reno";
    other.topic = "Dogs";
    other.notes = "Late";
    other.gender = "male";
    other.mood = "angry";
    other.moodidx = "4";
    other.line = line;
    QVERIFY(send(other, local));

    // THEN the editor still shows what it showed
    for (Field f : {Name, Location, Topic, Notes}) {
        QVERIFY(shown(f).isEmpty());
    }
    QCOMPARE(edit->genderChoice()->currentIndex(), 0);
    QCOMPARE(edit->moodChoice()->currentIndex(), 0);
    QCOMPARE(edit->infoPanel().shownMood(), 0);
    QCOMPARE(edit->infoPanel().shownLine(), 4);
    QCOMPARE(link.drain(), QList<QByteArray>());
}

void TestInfoEdit::boxKeysAndEmoticon_data()
{
    QTest::addColumn<QByteArray>("gender");
    QTest::addColumn<QByteArray>("mood");
    QTest::addColumn<QByteArray>("moodidx");
    QTest::addColumn<int>("genderShown");
    QTest::addColumn<int>("moodShown");
    QTest::addColumn<int>("emoticon");

    // Starting from "female" (2) and "sad" (2).
    QTest::newRow("exact keys") << QByteArray("male") << QByteArray("happy") << QByteArray("1") << 1
                                << 1 << 1;
    QTest::newRow("Male, capital M")
        << QByteArray("Male") << QByteArray("sad") << QByteArray("2") << 2 << 2 << 2;
    QTest::newRow("Crying, capital C")
        << QByteArray("female") << QByteArray("Crying") << QByteArray("3") << 2 << 2 << 3;
    QTest::newRow("unknown keys") << QByteArray("") << QByteArray("grumpy") << QByteArray("0") << 2
                                  << 2 << 0;
    QTest::newRow("moodidx 13") << QByteArray("female") << QByteArray("crying") << QByteArray("13")
                                << 2 << 3 << 3;
    // The emoticon follows the number, the box the key.
    QTest::newRow("key and number differ")
        << QByteArray("female") << QByteArray("happy") << QByteArray("7") << 2 << 1 << 7;
}

void TestInfoEdit::boxKeysAndEmoticon()
{
    QFETCH(QByteArray, gender);
    QFETCH(QByteArray, mood);
    QFETCH(QByteArray, moodidx);
    QFETCH(int, genderShown);
    QFETCH(int, moodShown);
    QFETCH(int, emoticon);

    Attributes start;
    start.gender = "female";
    start.mood = "sad";
    start.moodidx = "2";
    QVERIFY(send(start));
    selectLine(4);
    QCOMPARE(edit->genderChoice()->currentIndex(), 2);
    QCOMPARE(edit->moodChoice()->currentIndex(), 2);

    Attributes update;
    update.gender = gender;
    update.mood = mood;
    update.moodidx = moodidx;
    QVERIFY(send(update));

    QCOMPARE(edit->genderChoice()->currentIndex(), genderShown);
    QCOMPARE(edit->moodChoice()->currentIndex(), moodShown);
    QCOMPARE(edit->infoPanel().shownMood(), emoticon);
    QCOMPARE(link.drain(), QList<QByteArray>());
}

void TestInfoEdit::echoKeepsTheCursor_data()
{
    typing_data();
}

void TestInfoEdit::echoKeepsTheCursor()
{
    QFETCH(int, target);
    const Field f = Field(target);
    selectLine(4);

    // GIVEN a user who typed "ab" and stepped back one character
    QTest::keyClicks(field(f), QStringLiteral("ab"));
    QTest::keyClick(field(f), Qt::Key_Left);
    link.drain();
    auto cursor = [&] {
        return f == Notes ? edit->notesField()->textCursor().position()
                          : static_cast<QLineEdit*>(field(f))->cursorPosition();
    };
    QCOMPARE(cursor(), 1);

    // WHEN the unit echoes the same text
    Attributes echo;
    member(echo, f) = "ab";
    QVERIFY(send(echo));

    // THEN the field is left alone and nothing goes back
    QCOMPARE(shown(f), QStringLiteral("ab"));
    QCOMPARE(cursor(), 1);
    QCOMPARE(link.drain(), QList<QByteArray>());

    // WHEN the unit reports another text, the field shows it, still without
    // sending anything back
    member(echo, f) = "abc";
    QVERIFY(send(echo));
    QCOMPARE(shown(f), QStringLiteral("abc"));
    QCOMPARE(link.drain(), QList<QByteArray>());
}

void TestInfoEdit::longTextFromTheUnitShowsItsStart_data()
{
    QTest::addColumn<int>("target");
    QTest::newRow("name") << int(Name);
    QTest::newRow("location") << int(Location);
    QTest::newRow("topic") << int(Topic);
}

void TestInfoEdit::longTextFromTheUnitShowsItsStart()
{
    QFETCH(int, target);
    const Field f = Field(target);
    selectLine(4);
    auto* line = static_cast<QLineEdit*>(field(f));

    // WHEN the unit reports a text far wider than the field
    Attributes caller;
    member(caller, f) = "Bus routes to the new school, the crossing guards and the parking";
    QVERIFY(send(caller));
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) > 2 * line->width());

    // THEN, drawn, the field shows the text's start, where what matters is
    line->grab();
    QCOMPARE(line->cursorPosition(), 0);
    const QRect cursor = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY2(cursor.left() < line->width() / 4, qPrintable(QString::number(cursor.left())));
}

void TestInfoEdit::typingThroughAScaledView()
{
    selectLine(4);
    link.drain();

    // WHEN the user clicks into the name field of a scaled window and types
    const auto view = showScaledView();
    QVERIFY(view);
    typeInto(*view, field(Name), QStringLiteral("Jo"));

    // THEN the name field got the keys and each went to the unit
    QCOMPARE(shown(Name), QStringLiteral("Jo"));
    Attributes first;
    first.name = "J";
    Attributes second;
    second.name = "Jo";
    QCOMPARE(link.drain(), (QList<QByteArray>{frame(first), frame(second)}));
}

void TestInfoEdit::destructionLeavesTheLines()
{
    const int before = scene->items().size();
    edit.reset();
    // The panel and six widget proxies leave; the lines' items stay.
    QCOMPARE(scene->items().size(), before - 7);
    for (QGraphicsItem* item : scene->items()) {
        QVERIFY(!item->isWidget());
    }
}

QTEST_MAIN(TestInfoEdit)
#include "tst_infoedit.moc"
