#pragma once

#include <QLoggingCategory>
#include <QtGlobal>

// Tests that read the debug stream switch it on themselves: rules set from
// code lose to QT_LOGGING_RULES (often "*.debug=false" on a developer's
// machine), while a category filter has the last word.
inline void enableDebugOutput()
{
    static QLoggingCategory::CategoryFilter previous = nullptr;
    previous = QLoggingCategory::installFilter([](QLoggingCategory* category) {
        if (previous) {
            previous(category);
        }
        if (qstrcmp(category->categoryName(), "default") == 0) {
            category->setEnabled(QtDebugMsg, true);
        }
    });
}
