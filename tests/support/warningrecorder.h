#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings written while it lives, for tests that check what a
// fault reports. One at a time: the handler is process-wide.
class WarningRecorder
{
public:
    WarningRecorder()
    {
        recorded.clear();
        previous = qInstallMessageHandler(record);
    }
    ~WarningRecorder() { qInstallMessageHandler(previous); }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;

    // What the last recorder collected; kept after it ends.
    static const QStringList& warnings() { return recorded; }
    static bool saw(const QString& part)
    {
        for (const QString& text : recorded) {
            if (text.contains(part)) {
                return true;
            }
        }
        return false;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg) {
            recorded.append(text);
        }
    }

    static inline QStringList recorded;
    QtMessageHandler previous = nullptr;
};
