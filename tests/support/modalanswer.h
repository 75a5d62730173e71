#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs `answer` on the modal window that the next exec() opens, polling from
// that window's own event loop for up to five seconds. A modal window the
// answer left open is closed, so a failed check never leaves a test hanging
// in exec().
inline void whenModalOpens(QObject* context, std::function<void(QWidget*)> answer)
{
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [context, answer, attempts, poll] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            answer(modal);
            if (QApplication::activeModalWidget() == modal) {
                QTimer::singleShot(0, modal, [modal] { modal->close(); });
            }
        } else if (++*attempts < 500) {
            QTimer::singleShot(10, context, *poll);
            return;
        }
        // The stored poll holds itself; running copies keep it alive.
        *poll = nullptr;
    };
    QTimer::singleShot(0, context, *poll);
}
