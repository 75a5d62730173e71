#pragma once

#include <QLoggingCategory>
#include <QStringList>
#include <QtGlobal>

// Tests that read the debug stream switch on the categories they read
// themselves ("zavi.surface" and "zavi.app" for the windows' lines,
// "zavi.session" for frames): rules set from code lose to QT_LOGGING_RULES (often "*.debug=false"
// on a developer's machine), while a category filter has the last word. Call it once per test
// program.
inline void enableDebugOutput(const QStringList& categories)
{
    static QStringList enabled;
    static QLoggingCategory::CategoryFilter previous = nullptr;
    enabled = categories;
    previous = QLoggingCategory::installFilter([](QLoggingCategory* category) {
        if (previous) {
            previous(category);
        }
        if (enabled.contains(QLatin1String(category->categoryName()))) {
            category->setEnabled(QtDebugMsg, true);
        }
    });
}
