#include "surface/unitnotices.h"

#include "message/message.h"
#include "session/ipcobject.h"
#include "session/unitvocabulary.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsScene>

namespace {

// Over the header's free stretch and the badge there, clear of the lines.
const QRectF noticeRect(215, 8, 350, 50);
constexpr int pointSize = 11;

} // namespace

UnitNotices::UnitNotices(QGraphicsScene* scene, IPCObject* session)
    : box(noticeRect.size(), pointSize)
{
    box.setPos(noticeRect.topLeft());
    // Above the badge and the header's buttons, below the stale mark.
    box.setZValue(25);
    box.setVisible(false);
    scene->addItem(&box);

    hideTimer.setSingleShot(true);
    hideTimer.setInterval(shownMs);
    connect(&hideTimer, &QTimer::timeout, this, [this] { box.setVisible(false); });
    connect(session, &IPCObject::recvLogMessage, this, &UnitNotices::ipcRecvLogMessage);
}

// The box is a member: its destructor takes it off the scene.
UnitNotices::~UnitNotices() = default;

void UnitNotices::ipcRecvLogMessage(const Message& message)
{
    const QString text = message.attributes.get_string(UnitAttribute::text, QString()).simplified();
    if (text.isEmpty()) {
        return;
    }
    // A unit's text of any length must stay inside the box, on two rows.
    const QFont font(QStringLiteral("Arial"), pointSize, QFont::Bold);
    const QFontMetricsF metrics(font);
    const qreal width = noticeRect.width() - 24;
    QStringList rows;
    QString rest = text;
    while (!rest.isEmpty() && rows.size() < 2) {
        int cut = rest.size();
        while (cut > 1 && metrics.horizontalAdvance(rest.left(cut)) > width) {
            const int space = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
            cut = space > 0 ? space : cut - 1;
        }
        rows.append(rest.left(cut));
        rest = rest.mid(cut).trimmed();
    }
    if (!rest.isEmpty()) {
        rows.last() =
            metrics.elidedText(rows.last() + QLatin1Char(' ') + rest, Qt::ElideRight, width);
    }
    box.setLines(rows);
    box.setVisible(true);
    hideTimer.start();
}
