#include "surface/chat.h"
#include "surface/customgraphicsview.h"
#include "tests/support/unitlink.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QTextBlock>
#include <QtTest>

#include <memory>

namespace {

QByteArray chatFrame(const QByteArray& text)
{
    return "<chat_data from=\"console\" text=\"" + text + "\"/>";
}

// What one transcript paragraph shows, split by look.
struct Paragraph
{
    QString text;
    QString bold;
    QString blue;
    bool allSize5 = true;
};

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    return text;
}

Paragraph lastParagraph(const QTextEdit& transcript)
{
    Paragraph p;
    const QTextBlock block = transcript.document()->lastBlock();
    p.text = block.text();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.fontWeight() >= QFont::Bold) {
            p.bold += fragment.text();
        }
        if (format.foreground().color() == QColor(0, 0, 255)) {
            p.blue += fragment.text();
        }
        // HTML size 5 is two steps above the normal size 3; blanks between
        // the two parts may fall outside both.
        if (!fragment.text().trimmed().isEmpty()) {
            p.allSize5 = p.allSize5 && format.intProperty(QTextFormat::FontSizeAdjustment) == 2;
        }
    }
    return p;
}

} // namespace

class TestChat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newChat();
    void sendFollowsTheEntry();
    void sending_data();
    void sending();
    void inbound_data();
    void inbound();
    void oneParagraphPerMessage();
    void typingThroughAScaledView();
    void destructionEmptiesTheScene();

private:
    UnitLink link;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<Chat> chat;
};

void TestChat::initTestCase()
{
    QVERIFY(link.connect());
}

void TestChat::init()
{
    scene = std::make_unique<QGraphicsScene>(0, 0, 1024, 768);
    chat = std::make_unique<Chat>(scene.get(), &link.session);
    link.drain();
}

// The chat goes before its scene, as in the unit window.
void TestChat::cleanup()
{
    chat.reset();
    scene.reset();
}

void TestChat::newChat()
{
    QVERIFY(chat->transcriptView()->document()->isEmpty());
    QVERIFY(chat->transcriptView()->isReadOnly());
    QVERIFY(chat->entryLine()->text().isEmpty());
    QCOMPARE(chat->sendControl()->text(), QStringLiteral("Send"));
    QVERIFY(!chat->sendControl()->isEnabled());

    // Panel below, widgets above it, where the panel leaves room for them.
    QCOMPARE(chat->chatPanel().pos(), QPointF(692, 65));
    QCOMPARE(chat->chatPanel().zValue(), 0.0);
    const struct
    {
        QWidget* widget;
        QRectF geometry;
    } placed[] = {
        {chat->transcriptView(), QRectF(700, 95, 310, 255)},
        {chat->entryLine(), QRectF(700, 355, 230, 28)},
        {chat->sendControl(), QRectF(QPointF(934, 355), QSizeF(chat->sendControl()->sizeHint()))},
    };
    for (const auto& item : placed) {
        QGraphicsProxyWidget* proxy = item.widget->graphicsProxyWidget();
        QVERIFY(proxy);
        QCOMPARE(proxy->scene(), scene.get());
        QCOMPARE(proxy->geometry(), item.geometry);
        QCOMPARE(proxy->zValue(), 1.0);
    }
    QCOMPARE(link.drain(), QList<QByteArray>());
}

void TestChat::sendFollowsTheEntry()
{
    QLineEdit* entry = chat->entryLine();
    QTest::keyClick(entry, Qt::Key_A);
    QVERIFY(chat->sendControl()->isEnabled());
    QTest::keyClick(entry, Qt::Key_Backspace);
    QVERIFY(!chat->sendControl()->isEnabled());
    // Blanks are a text.
    QTest::keyClick(entry, Qt::Key_Space);
    QVERIFY(chat->sendControl()->isEnabled());
}

void TestChat::sending_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("clickSend"); // else Return in the entry
    QTest::addColumn<QList<QByteArray>>("wire");

    QTest::newRow("Return, empty") << QString() << false << QList<QByteArray>{};
    QTest::newRow("Return, two letters") << "hi" << false << QList<QByteArray>{chatFrame("hi")};
    QTest::newRow("Return, blanks") << "  " << false << QList<QByteArray>{chatFrame("  ")};
    QTest::newRow("Send button") << "ok" << true << QList<QByteArray>{chatFrame("ok")};
}

void TestChat::sending()
{
    QFETCH(QString, typed);
    QFETCH(bool, clickSend);
    QFETCH(QList<QByteArray>, wire);

    // GIVEN what the user typed
    QTest::keyClicks(chat->entryLine(), typed);
    // WHEN they send it
    if (clickSend) {
        QTest::mouseClick(chat->sendControl(), Qt::LeftButton);
    } else {
        QTest::keyClick(chat->entryLine(), Qt::Key_Return);
    }
    // THEN the unit gets it once, the entry is ready for the next line and
    // only the unit's copy will reach the transcript
    QCOMPARE(link.drain(), wire);
    QVERIFY(chat->entryLine()->text().isEmpty());
    QVERIFY(!chat->sendControl()->isEnabled());
    QVERIFY(chat->transcriptView()->document()->isEmpty());
}

void TestChat::inbound_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("missing"); // neither attribute sent

    QTest::newRow("plain") << "Studio"
                           << "Caller on 3" << false;
    // Markup from a unit is shown as typed, never rendered.
    QTest::newRow("bold tag") << "Studio"
                              << "<b>loud</b>" << false;
    QTest::newRow("entities") << "A & B"
                              << "\"x\" &lt; y" << false;
    // Place markers in the sender must not pick up the text, and the text
    // must appear once, after the brackets.
    QTest::newRow("%3 in sender") << "50%3"
                                  << "hello" << false;
    QTest::newRow("%2 and %3 in text") << "Studio"
                                       << "%2 then %3" << false;
    QTest::newRow("missing attributes") << QString() << QString() << true;
}

void TestChat::inbound()
{
    QFETCH(QString, from);
    QFETCH(QString, text);
    QFETCH(bool, missing);

    Message message;
    message.name = "chat_data";
    if (!missing) {
        message.attributes.set_string("from", from);
        message.attributes.set_string("text", text);
    }
    QVERIFY(link.deliver(message, &IPCObject::recvChatData));

    const QTextEdit* transcript = chat->transcriptView();
    QCOMPARE(transcript->document()->blockCount(), 1);
    const Paragraph p = lastParagraph(*transcript);
    // The template's line end may show as a trailing blank.
    const QString expected = withoutTrailingBlanks("[" + from + "] " + text);
    QCOMPARE(withoutTrailingBlanks(p.text), expected);
    QCOMPARE(p.bold, "[" + from + "]");
    QCOMPARE(p.blue, "[" + from + "]");
    QVERIFY(p.allSize5);
    QCOMPARE(withoutTrailingBlanks(transcript->toPlainText()), expected);
    // Showing a message sends nothing back.
    QCOMPARE(link.drain(), QList<QByteArray>());
}

void TestChat::oneParagraphPerMessage()
{
    QVERIFY(link.deliver(unitMessage("chat_data", {{"from", "A"}, {"text", "one"}}),
                         &IPCObject::recvChatData));
    QVERIFY(link.deliver(unitMessage("chat_data", {{"from", "B"}, {"text", "two"}}),
                         &IPCObject::recvChatData));
    QCOMPARE(chat->transcriptView()->document()->blockCount(), 2);
    const QTextDocument* document = chat->transcriptView()->document();
    QCOMPARE(withoutTrailingBlanks(document->firstBlock().text()), QStringLiteral("[A] one"));
    QCOMPARE(withoutTrailingBlanks(document->lastBlock().text()), QStringLiteral("[B] two"));
}

void TestChat::typingThroughAScaledView()
{
    // GIVEN the chat in a window that is not at the scene's size
    CustomGraphicsView view(scene.get(), nullptr);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QVERIFY(view.horizontalScale() != 1.0);

    // WHEN the user clicks into the entry and types
    QGraphicsProxyWidget* proxy = chat->entryLine()->graphicsProxyWidget();
    const QPoint at = view.mapFromScene(proxy->sceneBoundingRect().center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::keyClicks(view.viewport(), QStringLiteral("hey"));

    // THEN the text lands in the entry, and Return sends it
    QCOMPARE(chat->entryLine()->text(), QStringLiteral("hey"));
    QVERIFY(chat->sendControl()->isEnabled());
    QTest::keyClick(view.viewport(), Qt::Key_Return);
    QCOMPARE(link.drain(), QList<QByteArray>{chatFrame("hey")});
    QVERIFY(chat->entryLine()->text().isEmpty());
}

void TestChat::destructionEmptiesTheScene()
{
    QVERIFY(!scene->items().isEmpty());
    chat.reset();
    QVERIFY(scene->items().isEmpty());
}

QTEST_MAIN(TestChat)
#include "tst_chat.moc"
