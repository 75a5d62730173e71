#pragma once

#include "session/callerinfo.h"

#include <vector>

// What the unit knows about one caller is what "ancillary_data" carries:
// the client's own CallerInfo, read and written with its fromMessage and
// toMessage.

// A caller with the gender and mood keys of the given indexes.
CallerInfo makeCaller(const char* name, const char* location, const char* topic, const char* notes,
                      unsigned genderidx, unsigned moodidx);

// Listeners the automatic screener draws from in the busy scenario.
const std::vector<CallerInfo>& builtInCallers();
