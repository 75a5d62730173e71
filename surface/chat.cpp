#include "surface/chat.h"

#include "message/message.h"
#include "session/ipcobject.h"
#include "session/unitvocabulary.h"
#include "surface/sceneembed.h"

#include <QGraphicsScene>

Chat::Chat(QGraphicsScene* scene, IPCObject* session) : scene(scene), session(session)
{
    scene->addItem(&panel);
    panel.setPos(692, 65);
    panel.setZValue(0);

    transcript.setReadOnly(true);
    // A caret lets keyboards and screen readers walk through what was said.
    transcript.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    retranslate();
    transcript.resize(310, 255);
    embedWidget(scene, &transcript, QPointF(700, 95), 1);

    entry.resize(230, 28);
    embedWidget(scene, &entry, QPointF(700, 355), 1);

    sendButton.setEnabled(false);
    embedWidget(scene, &sendButton, QPointF(934, 355), 1);

    connect(&sendButton, &QPushButton::clicked, this, &Chat::send);
    connect(&entry, &QLineEdit::returnPressed, this, &Chat::send);
    connect(&entry, &QLineEdit::textChanged, this, &Chat::textChanged);
    connect(session, &IPCObject::recvChatData, this, &Chat::ipcRecvChatData);
}

Chat::~Chat() = default;

void Chat::retranslate()
{
    //: The chat's button that sends the typed message; not the AIR button
    sendButton.setText(tr("Send"));
    transcript.setAccessibleName(tr("Studio chat"));
    transcript.setAccessibleDescription(tr("Messages from everyone on the unit, newest last"));
    entry.setAccessibleName(tr("Chat message"));
    entry.setAccessibleDescription(tr("Return or Send sends it to everyone on the unit"));
    sendButton.setAccessibleDescription(tr("Sends the chat message"));
    panel.update();
}

void Chat::textChanged()
{
    sendButton.setEnabled(!entry.text().isEmpty());
}

void Chat::send()
{
    // Blanks are a text and go out; only an empty entry sends nothing.
    if (entry.text().isEmpty()) {
        return;
    }
    session->sendChat(QLatin1String(UnitValue::console), entry.text());
    entry.clear();
}

void Chat::ipcRecvChatData(const Message& message)
{
    const QString from =
        message.attributes.get_string(UnitAttribute::from, QString()).toHtmlEscaped();
    const QString text =
        message.attributes.get_string(UnitAttribute::text, QString()).toHtmlEscaped();
    // One substitution for both: a "%3" that the sender typed must not pick
    // up the text.
    transcript.append(QStringLiteral("<FONT COLOR=#0000FF SIZE=5><STRONG>[%2]</STRONG></FONT> "
                                     "<FONT SIZE=5>%3</FONT>\n")
                          .arg(from, text));
}
