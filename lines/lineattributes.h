#pragma once

#include "session/callerinfo.h"

// Caller information of one line as a screener types it: the session's
// caller value, under the name the lines and the surface know it by.
using LineAttributes = CallerInfo;
