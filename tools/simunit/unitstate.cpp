#include "unitstate.h"

#include <cstdlib>

namespace {

const char* const idle = "on hook (idle)";

// A line number as a client writes it: decimal digits only, below twelve.
bool parseLine(const std::string& text, unsigned& line)
{
    if (text.empty() || text.size() > 2) {
        return false;
    }
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + unsigned(c - '0');
    }
    if (value >= UnitState::numLines) {
        return false;
    }
    line = value;
    return true;
}

} // namespace

UnitState::UnitState()
    : surfaces{{{true, "studio"},
                {true, "screener"},
                {false, "studio"},
                {false, "unknown"},
                {true, "studio"},
                {true, "screener"}}}
{
    struct Demo
    {
        unsigned line;
        const char* status;
        int location;
        unsigned time;
        bool locked;
        bool priority;
        Caller caller;
    };
    const Demo demo[] = {
        {0,
         "on air",
         0,
         754,
         false,
         false,
         {"Margaret Hill", "Dayton", "School board vote", "teacher for 20 years", "female", 2,
          "happy", 1}},
        {1,
         "on air",
         1,
         95,
         true,
         false,
         {"Dev Patel", "Columbus", "Transit levy", "", "male", 1, "neutral", 0}},
        {2,
         "on hold",
         0,
         312,
         false,
         true,
         {"Rosa Alvarez", "Springfield", "Road repairs", "called last week", "female", 2, "angry",
          4}},
        {3, "ringing", 0, 8, false, false, {}},
        {4,
         "on screened hold",
         0,
         140,
         false,
         false,
         {"Tom Becker", "", "High school football", "", "male", 1, "eyeroll", 8}},
        {5,
         "on handset",
         1,
         47,
         false,
         false,
         {"Linda Okafor", "Akron", "Water rates", "", "female", 2, "sad", 2}},
        {6, "ringing", 0, 3, false, false, {}},
        {8, "disabled (busied out)", 0, 0, false, false, {}},
        {10,
         "on hold",
         0,
         3725,
         false,
         false,
         {"Walt Kowalski", "Toledo", "Gas prices", "", "male", 1, "rude", 5}},
    };
    for (const Demo& d : demo) {
        SimLine& line = lines[d.line];
        line.status = d.status;
        line.location = d.location;
        line.time = d.time;
        line.locked = d.locked;
        line.priority = d.priority;
        line.caller = d.caller;
    }
    lines[11].utility = true;
}

Message UnitState::lineStatus(unsigned line) const
{
    const SimLine& l = lines[line];
    Message m;
    m.name = "line_status";
    m.attributes.set_uint("line_id", line);
    m.attributes.set_string("status", l.status);
    m.attributes.set_int("location", l.location);
    m.attributes.set_uint("time", l.time);
    m.attributes.set_uint("ring_num", 0);
    m.attributes.set_bool("utility", l.utility);
    m.attributes.set_bool("priority", l.priority);
    m.attributes.set_bool("override", false);
    m.attributes.set_bool("locked", l.locked);
    return m;
}

Message UnitState::callerData(unsigned line) const
{
    const Caller& c = lines[line].caller;
    Message m;
    m.name = "ancillary_data";
    m.attributes.set_uint("line_id", line);
    m.attributes.set_string("name", c.name);
    m.attributes.set_string("location", c.location);
    m.attributes.set_string("topic", c.topic);
    m.attributes.set_string("notes", c.notes);
    m.attributes.set_string("gender", c.gender);
    m.attributes.set_uint("genderidx", c.genderidx);
    m.attributes.set_string("mood", c.mood);
    m.attributes.set_uint("moodidx", c.moodidx);
    return m;
}

Message UnitState::systemStatus() const
{
    Message m;
    m.name = "system_status";
    m.attributes.set_uint("num_lines", numLines);
    m.attributes.set_bool("aa_enabled", aaEnabled);
    m.attributes.set_bool("busied_out", busiedOut);
    return m;
}

Message UnitState::surfaceStatus(unsigned id) const
{
    Message m;
    m.name = "surface_status";
    m.attributes.set_uint("id", id);
    m.attributes.set_bool("online", surfaces[id].online);
    m.attributes.set_string("type", surfaces[id].type);
    return m;
}

std::vector<Message> UnitState::snapshot() const
{
    std::vector<Message> out{systemStatus()};
    for (unsigned id = 0; id < 4; ++id) {
        out.push_back(surfaceStatus(id));
    }
    for (unsigned line = 0; line < numLines; ++line) {
        out.push_back(callerData(line));
        out.push_back(lineStatus(line));
    }
    return out;
}

bool UnitState::hasCall(unsigned line) const
{
    const std::string& s = lines[line].status;
    return s == "ringing" || s == "on hold" || s == "on screened hold" || s == "on handset" ||
           s == "on air";
}

int UnitState::freeAirChannel() const
{
    bool taken[2] = {false, false};
    for (const SimLine& l : lines) {
        if (l.status == "on air" && (l.location == 0 || l.location == 1)) {
            taken[l.location] = true;
        }
    }
    return !taken[0] ? 0 : !taken[1] ? 1 : -1;
}

// Every change of state restarts the line's timer.
void UnitState::setStatus(unsigned line, const char* status, int location,
                          std::vector<Message>& out)
{
    SimLine& l = lines[line];
    l.status = status;
    l.location = location;
    l.time = 0;
    if (l.status != "on air") {
        l.locked = false;
    }
    out.push_back(lineStatus(line));
}

std::vector<Message> UnitState::apply(const Message& command, const ClientRole& role)
{
    std::vector<Message> out;
    if (command.name == "change_line_state") {
        changeLineState(command, role, out);
    } else if (command.name == "change_line_flags") {
        changeLineFlags(command, out);
    } else if (command.name == "change_global_state") {
        if (command.attributes.get_string("state", "") == "aa") {
            aaEnabled = command.attributes.get_bool("enabled", false);
            out.push_back(systemStatus());
        }
    }
    return out;
}

void UnitState::changeLineState(const Message& command, const ClientRole& role,
                                std::vector<Message>& out)
{
    const std::string what = command.attributes.get_string("command", "");
    const std::string target = command.attributes.get_string("line_id", "");

    if (target == "unlocked" && (what == "busy" || what == "unbusy")) {
        busiedOut = what == "busy";
        for (unsigned line = 0; line < numLines; ++line) {
            const std::string& s = lines[line].status;
            if (busiedOut && s == idle && !lines[line].locked) {
                setStatus(line, "disabled (busied out)", 0, out);
            } else if (!busiedOut && s == "disabled (busied out)") {
                setStatus(line, idle, 0, out);
            }
        }
        out.push_back(systemStatus());
        return;
    }

    unsigned line = 0;
    if (target == "priority") {
        bool found = false;
        for (unsigned i = 0; i < numLines && !found; ++i) {
            if (lines[i].priority && hasCall(i)) {
                line = i;
                found = true;
            }
        }
        if (!found || what != "air") {
            return;
        }
    } else if (!parseLine(target, line)) {
        return;
    }

    if (what == "drop") {
        if (lines[line].status == "disabled (busied out)" ||
            lines[line].status == "not installed") {
            return;
        }
        lines[line].caller = Caller();
        lines[line].priority = false;
        setStatus(line, idle, 0, out);
        out.push_back(callerData(line));
        return;
    }
    if (!hasCall(line)) {
        return;
    }
    if (what == "hold") {
        const bool screener = role.surface < surfaces.size() &&
                              std::string(surfaces[role.surface].type) == "screener";
        setStatus(line, screener ? "on screened hold" : "on hold", 0, out);
    } else if (what == "air") {
        const int channel = freeAirChannel();
        if (channel >= 0 && lines[line].status != "on air") {
            lines[line].priority = false;
            setStatus(line, "on air", channel, out);
        }
    } else if (what == "handset" && role.handset >= 0) {
        // One call per handset: the one there before goes on hold.
        for (unsigned i = 0; i < numLines; ++i) {
            if (i != line && lines[i].status == "on handset" && lines[i].location == role.handset) {
                setStatus(i, "on hold", 0, out);
            }
        }
        setStatus(line, "on handset", role.handset, out);
    }
}

void UnitState::changeLineFlags(const Message& command, std::vector<Message>& out)
{
    unsigned line = 0;
    if (!parseLine(command.attributes.get_string("line_id", ""), line)) {
        return;
    }
    const std::string flag = command.attributes.get_string("flag", "");
    const bool state = command.attributes.get_bool("state", false);
    if (flag == "locked") {
        lines[line].locked = state;
        out.push_back(lineStatus(line));
    } else if (flag == "priority") {
        for (unsigned i = 0; i < numLines; ++i) {
            const bool want = state && i == line;
            if (lines[i].priority != want) {
                lines[i].priority = want;
                out.push_back(lineStatus(i));
            }
        }
    }
}

bool UnitState::storeCallerData(const Message& data, Message& echo)
{
    unsigned line = 0;
    if (!parseLine(data.attributes.get_string("line_id", ""), line)) {
        return false;
    }
    Caller& c = lines[line].caller;
    const MessageAttributes& a = data.attributes;
    c.name = a.get_string("name", "");
    c.location = a.get_string("location", "");
    c.topic = a.get_string("topic", "");
    c.notes = a.get_string("notes", "");
    c.gender = a.get_string("gender", "unknown");
    c.genderidx = a.get_uint("genderidx", 0);
    c.mood = a.get_string("mood", "neutral");
    c.moodidx = a.get_uint("moodidx", 0);
    echo = callerData(line);
    return true;
}

void UnitState::tick()
{
    for (SimLine& l : lines) {
        ++l.time;
    }
}
