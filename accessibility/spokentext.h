#pragma once

#include <QObject>
#include <QString>

// A text of a unit window that assistive technology reads but no widget
// holds: the connection's state, or the latest announcement. It lives as a
// child of the view it belongs to, where the view's accessible tree lists
// it. The owner must destroy it before the view.
class SpokenText : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        // Read when the user comes to it.
        Status,
        // Spoken as it changes, without the user searching for it.
        Announcement,
    };

    SpokenText(Kind kind, QObject* view);
    ~SpokenText() override;

    Kind kind() const { return textKind; }
    QString text() const { return current; }

    // A new status: tells assistive technology the name changed.
    void setText(const QString& text);
    // Says `text` now: the name changes, and the notice shows and alerts as
    // the platforms expect of a notification. Each call is one announcement,
    // even of the text said before.
    void announce(const QString& text);

private:
    Kind textKind;
    QString current;
};
