#pragma once

// The unit's words on the wire, each spelled once: the client's session,
// lines and header and the simulated unit all name them from here. The
// attributes that only a caller has are CallerInfo's; the status texts are
// the rows of the lines' status table.

// Message names, both ways.
namespace UnitMessage {
constexpr const char* login = "login";
constexpr const char* resync = "resync";
constexpr const char* networkInfo = "network_info";
constexpr const char* setConfig = "set_config";
constexpr const char* timerTick = "timer_tick";
constexpr const char* systemStatus = "system_status";
constexpr const char* surfaceStatus = "surface_status";
constexpr const char* lineStatus = "line_status";
constexpr const char* lineStatusHw = "line_status_hw";
constexpr const char* ancillaryData = "ancillary_data";
constexpr const char* chatData = "chat_data";
constexpr const char* logMessage = "log_message";
constexpr const char* setHandsetId = "set_handset_id";
constexpr const char* changeLineState = "change_line_state";
constexpr const char* changeLineFlags = "change_line_flags";
constexpr const char* changeGlobalState = "change_global_state";
} // namespace UnitMessage

// Attribute names. One name may serve several messages ("id", "state").
namespace UnitAttribute {
// "login", both ways.
constexpr const char* username = "username";
constexpr const char* password = "password";
constexpr const char* id = "id";
constexpr const char* success = "success";
// "line_status"; "line_id" and "location" also in "ancillary_data".
constexpr const char* lineId = "line_id";
constexpr const char* status = "status";
constexpr const char* location = "location";
constexpr const char* time = "time";
constexpr const char* ringNum = "ring_num";
constexpr const char* utility = "utility";
constexpr const char* priority = "priority";
constexpr const char* override = "override";
constexpr const char* locked = "locked";
// "system_status", "surface_status", "set_config".
constexpr const char* numLines = "num_lines";
constexpr const char* aaEnabled = "aa_enabled";
constexpr const char* busiedOut = "busied_out";
constexpr const char* online = "online";
constexpr const char* type = "type";
constexpr const char* surface = "surface";
// "chat_data", "log_message" ("text" only).
constexpr const char* from = "from";
constexpr const char* text = "text";
// The commands.
constexpr const char* command = "command";
constexpr const char* flag = "flag";
constexpr const char* state = "state";
constexpr const char* enabled = "enabled";
} // namespace UnitAttribute

// Fixed values of those attributes.
namespace UnitValue {
// The client's name at login and as the sender of its chat.
constexpr const char* console = "console";
// "id" of no surface or handset.
constexpr const char* none = "none";
// "type" of a surface.
constexpr const char* studio = "studio";
constexpr const char* screener = "screener";
// "command" of "change_line_state".
constexpr const char* drop = "drop";
constexpr const char* hold = "hold";
constexpr const char* air = "air";
constexpr const char* handset = "handset";
constexpr const char* busy = "busy";
constexpr const char* unbusy = "unbusy";
// "line_id" naming lines by what they are rather than by number: every
// line that is not locked, and the line flagged as priority.
constexpr const char* unlockedLines = "unlocked";
constexpr const char* priorityLine = UnitAttribute::priority;
// "flag" of "change_line_flags": the flag of "line_status" it sets.
constexpr const char* lockedFlag = UnitAttribute::locked;
constexpr const char* priorityFlag = UnitAttribute::priority;
// "state" of "change_global_state": the auto attendant.
constexpr const char* autoAttendant = "aa";
} // namespace UnitValue
