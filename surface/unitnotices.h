#pragma once

#include "surface/items/keyhint.h"

#include <QObject>
#include <QString>
#include <QTimer>

class IPCObject;
class Message;
class QGraphicsScene;

// Shows what the unit reports in its "log_message"s, such as why it refused
// a press ("both air channels in use"), for a few seconds over the header,
// so that a press that changed nothing does not go unexplained. A newer
// report replaces the one shown. Draws only; sends nothing.
class UnitNotices : public QObject
{
    Q_OBJECT

public:
    static constexpr int shownMs = 6000;

    UnitNotices(QGraphicsScene* scene, IPCObject* session);
    ~UnitNotices() override;

    const KeyHint& notice() const { return box; }

public slots:
    void ipcRecvLogMessage(const Message& message);

private:
    KeyHint box;
    QTimer hideTimer;
};
