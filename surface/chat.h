#pragma once

#include "surface/items/chatpanel.h"

#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTextEdit>

class IPCObject;
class Message;
class QGraphicsScene;

// The studio chat of a unit window: a transcript of what the unit
// distributes, an entry line and a Send button over the chat panel. What the
// user sends shows up only when the unit distributes it back.
//
// The widgets are members embedded through proxies, so the controller must
// be destroyed while its scene still exists.
class Chat : public QObject
{
    Q_OBJECT

public:
    Chat(QGraphicsScene* scene, IPCObject* session);
    ~Chat() override;

    // Access for tests and the unit window.
    QTextEdit* transcriptView() { return &transcript; }
    QLineEdit* entryLine() { return &entry; }
    QPushButton* sendControl() { return &sendButton; }
    const ChatPanel& chatPanel() const { return panel; }

    // Every text of the chat in the language now installed; the panel's
    // title is painted, so a repaint is enough for it.
    void retranslate();

public slots:
    void textChanged();
    void send();
    void ipcRecvChatData(const Message& message);

private:
    QGraphicsScene* scene;
    IPCObject* session;
    QTextEdit transcript;
    QLineEdit entry;
    QPushButton sendButton;
    // Declared last, destroyed first: the panel leaves the scene before the
    // widgets, whose proxies go with them.
    ChatPanel panel;
};
