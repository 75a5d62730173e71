#pragma once

#include <QLoggingCategory>

// The app layer's lines: the main window's debug lines (off by default, like
// the session's) and the warnings of the unit list and the password store.
Q_DECLARE_LOGGING_CATEGORY(zaviApp)
