/*
 * Keeps the whole state of the simulated unit (its lines, consoles, settings and logged-in
 * clients) and turns every change into a list of deliveries, each a message for one client id. A
 * client first joins to get an id; receive() checks its message strictly and dispatches it to a
 * handler, and the handlers change lines only through setState, endCall and setCaller, which
 * broadcast the new line or caller data to every client in that client's own local or remote form.
 * tick() runs once a second: it sends the timer, ages the lines, advances ringing calls and, in
 * the busy scenario, plays a seeded random show. Refusals come back as text that receive() sends
 * to the sender alone, and call beginnings and endings queue in callEvents until takeCallEvents()
 * collects them.
 */
#include "unitstate.h"

#include <algorithm>

namespace {

// Strict readers for what clients send: the message getters accept any
// number prefix, the unit wants exactly a number or a keyword.
bool parseUnsigned(const std::string& text, unsigned limit, unsigned& value)
{
    // Nine digits at most keeps v below 10^9, so v * 10 cannot overflow a 32-bit unsigned; leading
    // zeros pass ("007" gives 7) and an empty text fails.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    unsigned v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + unsigned(c - '0');
    }
    // The limit is exclusive: with limit 4, "3" passes and "4" fails; on any failure value is left
    // as it was.
    if (v >= limit) {
        return false;
    }
    value = v;
    return true;
}

bool parseBool(const std::string& text, bool& value)
{
    // Only the exact lower-case words count; "1", "True" or " true" are refused.
    if (text == "true" || text == "false") {
        value = text == "true";
        return true;
    }
    return false;
}

std::string text(const Message& message, const char* name)
{
    // A missing attribute reads as an empty text, which the strict readers refuse; present() is
    // how a handler tells missing from empty.
    const AttributeValue* value = message.attributes.find(name);
    return value ? value->text() : std::string();
}

bool present(const Message& message, const char* name)
{
    return message.attributes.find(name) != nullptr;
}

// Reads a key/index pair of the caller editor ("gender"/"genderidx",
// "mood"/"moodidx"): either may be missing and is then taken from the other;
// both missing gives the first key. False for an unknown key, an index out
// of range or a pair that disagrees.
template <size_t N>
bool parseKeyed(const Message& message, const char* keyName, const char* indexName,
                const std::array<const char*, N>& keys, QString& key, quint32& index)
{
    // With neither attribute sent, fromIndex stays 0 and the first key is chosen.
    unsigned fromIndex = 0;
    const bool hasIndex = present(message, indexName);
    if (hasIndex && !parseUnsigned(text(message, indexName), unsigned(N), fromIndex)) {
        return false;
    }
    // Without a key the index decides: genderidx "2" alone gives keys[2]. With both, "gender"
    // naming keys[1] and genderidx "0" disagree and fail; key and index are written only on
    // success.
    unsigned fromKey = fromIndex;
    if (present(message, keyName)) {
        const std::string sent = text(message, keyName);
        const auto it =
            std::find_if(keys.begin(), keys.end(), [&sent](const char* k) { return sent == k; });
        if (it == keys.end()) {
            return false;
        }
        fromKey = unsigned(it - keys.begin());
        if (hasIndex && fromKey != fromIndex) {
            return false;
        }
    }
    index = fromKey;
    key = QString::fromLatin1(keys[index]);
    return true;
}

Message named(const char* name)
{
    Message m;
    m.name = name;
    return m;
}

// What a client sent, quoted in a reason: short, since it may be anything.
std::string quoted(const std::string& sent)
{
    // A 25-character text shows its first 20 characters followed by "...", inside quotes; 20
    // characters or fewer are shown whole.
    constexpr size_t shown = 20;
    return '"' + (sent.size() > shown ? sent.substr(0, shown) + "..." : sent) + '"';
}

// A line as the screen numbers it.
std::string lineName(unsigned index)
{
    return "Line " + std::to_string(index + 1);
}

// Why a line id was not taken, in the screen's numbering where it is a number.
std::string noSuchLine(const std::string& target)
{
    unsigned index = 0;
    if (parseUnsigned(target, 1000000000u, index)) {
        return "There is no line " + std::to_string(std::uint64_t(index) + 1);
    }
    return target.empty() ? std::string("No line given") : "No such line: " + quoted(target);
}

} // namespace

UnitState::UnitState(const Options& options)
    : numLines(options.lines == 6 ? 6 : maxLines),
      reportedSurfaces(options.reportedSurfaces == surfaceCount ? surfaceCount : 4),
      scenario(options.scenario), random(options.seed),
      // Consoles 0, 1 and 3 belong to the studio, 2 only in the busy
      // scenario; 4 and 5 are the two ways of standing for no console and
      // are always there.
      surfaces{{{UnitValue::studio, true},
                {UnitValue::screener, true},
                {UnitValue::studio, options.scenario == Scenario::Busy},
                {UnitValue::screener, true},
                {UnitValue::studio, true},
                {UnitValue::screener, true}}}
{
    // Slots past the installed count are marked not installed, since loops over the whole array
    // (time ageing, unusedCaller) still visit them.
    for (unsigned i = numLines; i < maxLines; ++i) {
        lines[i].state = State::NotInstalled;
    }
    // The last installed line is the utility line, which the busy scenario never rings or loops
    // through.
    lines[numLines - 1].utility = true;
    // The quiet scenario gets the fixed demo; every other scenario gets the randomly drawn
    // mid-show start.
    if (scenario == Scenario::Quiet) {
        loadDemo();
    } else {
        loadMidShow();
    }
    // Calls present from the start are recorded as beginnings with the time they have already run
    // and no caller name, because they never pass through setState.
    for (unsigned i = 0; i < numLines; ++i) {
        if (hasCall(lines[i].state)) {
            callEvents.push_back({i, true, lines[i].time, std::string()});
        }
    }
}

std::vector<UnitState::CallEvent> UnitState::takeCallEvents()
{
    // Swapping hands the queue out and leaves it empty, so each event is returned once.
    std::vector<CallEvent> out;
    out.swap(callEvents);
    return out;
}

void UnitState::loadDemo()
{
    struct Demo
    {
        unsigned line;
        State state;
        int location;
        unsigned time;
        bool locked;
        bool priority;
        CallerInfo caller;
    };
    const auto caller = makeCaller;
    // Held calls sit at the software studio (4) and screener (5), so a newly
    // connected client sees some of them as its own and others as remote.
    const Demo demo[] = {
        {0, State::Air, 0, 754, false, false,
         caller("Margaret Hill", "Dayton", "School board vote", "teacher for 20 years", 2, 1)},
        {1, State::Air, 1, 95, true, false,
         caller("Dev Patel", "Columbus", "Transit levy", "", 1, 0)},
        {2, State::Hold, 4, 312, false, true,
         caller("Rosa Alvarez", "Springfield", "Road repairs", "called last week", 2, 4)},
        {3, State::Ringing, -1, 8, false, false, CallerInfo()},
        {4, State::ScreenedHold, 5, 140, false, false,
         caller("Tom Becker", "", "High school football", "", 1, 8)},
        {5, State::Handset, 1, 47, false, false,
         caller("Linda Okafor", "Akron", "Water rates", "", 2, 2)},
        {6, State::Ringing, -1, 3, false, false, CallerInfo()},
        {7, State::AutoAttendant, -1, 25, false, false, CallerInfo()},
        {8, State::BusiedOut, -1, 0, false, false, CallerInfo()},
        {10, State::Hold, 0, 3725, false, false,
         caller("Walt Kowalski", "Toledo", "Gas prices", "", 1, 5)},
    };
    for (const Demo& d : demo) {
        if (d.line >= numLines) {
            continue;
        }
        Line& line = lines[d.line];
        line.state = d.state;
        line.location = d.location;
        line.time = d.time;
        line.locked = d.locked;
        line.priority = d.priority;
        line.caller = d.caller;
    }
}

// A show already under way: a caller on air, two screened and waiting, a
// phone ringing that the screener picks up at the next second, and on a
// twelve-line unit a slot without a line card.
void UnitState::loadMidShow()
{
    // The second-to-last slot loses its line card only when all slots are installed.
    if (numLines == maxLines) {
        lines[maxLines - 2].state = State::NotInstalled;
    }
    struct Start
    {
        unsigned line;
        State state;
        int location;
        unsigned time;
        int due;
    };
    const Start start[] = {
        {0, State::Air, 0, draw(30, 90), int(draw(20, 60))},
        {1, State::ScreenedHold, autoScreenerSurface, draw(60, 120), 0},
        {2, State::ScreenedHold, autoScreenerSurface, draw(10, 40), int(draw(5, 20))},
        {3, State::Ringing, -1, draw(1, 4), 1},
    };
    for (const Start& s : start) {
        Line& line = lines[s.line];
        line.state = s.state;
        line.location = s.location;
        line.time = s.time;
        line.due = s.due;
        // The ringing line has no caller yet; each other line gets a distinct built-in caller,
        // since unusedCaller sees those already placed.
        if (s.state != State::Ringing) {
            line.caller = unusedCaller();
        }
    }
}

// --- Clients ---------------------------------------------------------------

int UnitState::join()
{
    // Each join takes the next number, so ids are never reused while this state lives.
    const int id = nextClient++;
    clients[id] = Client();
    return id;
}

std::vector<Delivery> UnitState::leave(int client)
{
    Out out;
    // The online map is taken before the erase so that a surface only this client stood for is
    // reported offline to those who remain; an unknown id changes nothing and delivers nothing.
    const auto before = onlineSurfaces();
    if (clients.erase(client) > 0) {
        sendSurfaceChanges(before, out);
    }
    return out;
}

UnitState::Result UnitState::receive(int id, const Message& message)
{
    const auto it = clients.find(id);
    if (it == clients.end()) {
        // This refusal carries no delivery, since the log message below is added only for a known
        // client.
        return {{}, "not logged in"};
    }
    Result result = dispatch(id, it->second, message);
    // A press that changes nothing is explained to whoever pressed it, and
    // to no one else.
    if (!result.refusal.empty()) {
        Message reason = named(UnitMessage::logMessage);
        reason.attributes.set_string(UnitAttribute::text, result.refusal);
        result.deliveries.push_back({id, std::move(reason)});
    }
    return result;
}

UnitState::Result UnitState::dispatch(int id, Client& client, const Message& message)
{
    const std::string& name = message.name;
    // A resync answers the asking client alone with the full snapshot in its own view.
    if (name == UnitMessage::resync) {
        Result result;
        for (Message& m : snapshotFor(client)) {
            result.deliveries.push_back({id, std::move(m)});
        }
        return result;
    }
    if (name == UnitMessage::setHandsetId) {
        return setHandset(client, message);
    }
    if (name == UnitMessage::setConfig) {
        return setSurface(id, client, message);
    }
    if (name == UnitMessage::chatData) {
        return chat(message);
    }
    if (name == UnitMessage::ancillaryData) {
        return storeCallerData(id, client, message);
    }
    if (name == UnitMessage::changeLineState) {
        return changeLineState(client, message);
    }
    if (name == UnitMessage::changeLineFlags) {
        return changeLineFlags(message);
    }
    if (name == UnitMessage::changeGlobalState) {
        return changeGlobalState(message);
    }
    // Any other message name is refused by quoting the name back.
    return {{}, "Unknown command " + quoted(name)};
}

UnitState::Result UnitState::setHandset(Client& client, const Message& message)
{
    const std::string id = text(message, UnitAttribute::id);
    unsigned handset = 0;
    // "none" clears the handset; otherwise only "0" to "3" are taken.
    if (id == UnitValue::none) {
        client.handset = -1;
    } else if (parseUnsigned(id, 4, handset)) {
        client.handset = int(handset);
    } else {
        return {{}, "No such handset: " + quoted(id)};
    }
    return {};
}

UnitState::Result UnitState::setSurface(int id, Client& client, const Message& message)
{
    unsigned surface = 0;
    const std::string sent = text(message, UnitAttribute::surface);
    // The surface must be a number below surfaceCount; this message has no way to leave a surface.
    if (!parseUnsigned(sent, surfaceCount, surface)) {
        return {{}, "No such surface: " + quoted(sent)};
    }
    Result result;
    // Choosing the surface already held sends nothing at all.
    if (client.surface == int(surface)) {
        return result;
    }
    const auto before = onlineSurfaces();
    std::vector<Message> seenBefore;
    // The status of every line is taken before the move, because isRemote depends on the client's
    // surface.
    for (unsigned line = 0; line < numLines; ++line) {
        seenBefore.push_back(lineStatus(line, client));
    }
    client.surface = int(surface);
    // Any surface that went online or offline is reported to every client, the mover included.
    sendSurfaceChanges(before, result.deliveries);
    // The client now stands elsewhere: calls at its old and new surface
    // change between the local and the remote form for it alone.
    for (unsigned line = 0; line < numLines; ++line) {
        // Only the status text can differ for this client, so only lines whose text changed are
        // resent to it.
        Message now = lineStatus(line, client);
        if (now.attributes.get_string(UnitAttribute::status, "") !=
            seenBefore[line].attributes.get_string(UnitAttribute::status, "")) {
            result.deliveries.push_back({id, std::move(now)});
        }
    }
    return result;
}

UnitState::Result UnitState::chat(const Message& message)
{
    // The sender's name may be empty; the message goes to every client, the sender included.
    const std::string from = text(message, UnitAttribute::from);
    const std::string body = text(message, UnitAttribute::text);
    if (body.empty()) {
        return {{}, "A chat message needs text"};
    }
    Result result;
    for (const auto& entry : clients) {
        Message m = named(UnitMessage::chatData);
        m.attributes.set_string(UnitAttribute::from, from);
        m.attributes.set_string(UnitAttribute::text, body);
        result.deliveries.push_back({entry.first, std::move(m)});
    }
    return result;
}

UnitState::Result UnitState::storeCallerData(int id, const Client& client, const Message& message)
{
    unsigned line = 0;
    const std::string target = text(message, UnitAttribute::lineId);
    if (!parseUnsigned(target, numLines, line)) {
        return {{}, noSuchLine(target)};
    }
    // The texts as the client reads them; the keys and indexes strictly.
    CallerInfo c = CallerInfo::fromMessage(message);
    if (!parseKeyed(message, CallerInfo::genderAttribute, CallerInfo::genderIndexAttribute,
                    CallerInfo::genderKeys, c.gender, c.genderidx) ||
        !parseKeyed(message, CallerInfo::moodAttribute, CallerInfo::moodIndexAttribute,
                    CallerInfo::moodKeys, c.mood, c.moodidx)) {
        return {{}, lineName(line) + ": unknown gender or mood"};
    }
    // A call held or answered at another surface belongs to that surface.
    // Clients that see it in the remote form send resets, which ask for
    // nothing: the unit keeps the caller and says nothing about them.
    const bool elsewhere = isRemote(lines[line], client);
    // A reset equal to an empty CallerInfo is accepted silently on a remote or uninstalled line;
    // anything else there is refused.
    if (elsewhere || lines[line].state == State::NotInstalled) {
        if (c == CallerInfo()) {
            return {};
        }
        return {{},
                lineName(line) +
                    (elsewhere ? ": the call is at another surface" : " is not installed")};
    }
    Result result;
    // Passing the sender's id makes the new caller data local for the sender and remote for
    // everyone else.
    setCaller(line, c, id, result.deliveries);
    return result;
}

// --- Line commands -----------------------------------------------------------

UnitState::Result UnitState::changeLineState(const Client& client, const Message& message)
{
    const std::string target = text(message, UnitAttribute::lineId);
    const std::string command = text(message, UnitAttribute::command);
    // The unlocked-lines target takes only busy and unbusy, the priority target only air; every
    // other target must be a line number.
    if (target == UnitValue::unlockedLines) {
        if (command == UnitValue::busy || command == UnitValue::unbusy) {
            return busyOut(client, command == UnitValue::busy);
        }
        return {{}, "BUSY: unknown command " + quoted(command)};
    }
    if (target == UnitValue::priorityLine) {
        if (command != UnitValue::air) {
            return {{}, "NEXT: unknown command " + quoted(command)};
        }
        // The first flagged line is taken; changeLineFlags keeps at most one flagged at a time.
        for (unsigned line = 0; line < numLines; ++line) {
            if (lines[line].priority) {
                return lineCommand(client, line, command);
            }
        }
        return {{}, "NEXT: no call is marked to go on air next"};
    }
    unsigned line = 0;
    if (!parseUnsigned(target, numLines, line)) {
        return {{}, noSuchLine(target)};
    }
    // Only these four commands reach a numbered line; anything else is refused before the line is
    // looked at.
    if (command != UnitValue::drop && command != UnitValue::hold && command != UnitValue::air &&
        command != UnitValue::handset) {
        return {{}, lineName(line) + ": unknown command " + quoted(command)};
    }
    return lineCommand(client, line, command);
}

UnitState::Result UnitState::lineCommand(const Client& client, unsigned index,
                                         const std::string& command)
{
    Line& line = lines[index];
    const std::string name = lineName(index);
    // The verb in the refusal follows the command, with anything else called "drop".
    if (!hasCall(line.state)) {
        const char* what = command == UnitValue::handset ? "answer"
                           : command == UnitValue::hold  ? "hold"
                           : command == UnitValue::air   ? "put on air"
                                                         : "drop";
        return {{}, name + " has no call to " + what};
    }
    const int handset = client.handset;
    // A call on a handset can be moved only by a client on that same handset; a client without a
    // handset (-1) is refused on every handset call.
    if (onOtherHandset(line, handset)) {
        return {{}, name + " is on another handset"};
    }
    // The lock keeps a call on air until it is released.
    if (line.state == State::Air && line.locked) {
        return {{}, name + " is locked on air"};
    }
    Result result;
    if (command == UnitValue::drop) {
        endCall(index, result.deliveries);
    } else if (command == UnitValue::hold) {
        if (client.surface < 0) {
            return {{}, name + ": choose a surface to hold calls at"};
        }
        // A screener surface holds as screened hold, any other surface as plain hold; a hold
        // already at this surface is a no-op.
        const State held = holdStateAt(client.surface);
        if (line.state == held && line.location == client.surface) {
            return result;
        }
        setState(index, held, client.surface, result.deliveries);
    } else if (command == UnitValue::air) {
        // The surface is checked for -1 before it indexes surfaces, so a client without a surface
        // is refused here.
        if (client.surface < 0 || std::string(surfaces[client.surface].type) != UnitValue::studio) {
            return {{}, name + ": only a studio surface puts calls on air"};
        }
        if (line.state == State::Air) {
            return result;
        }
        // Air calls from clients take one of the host's two channels; the channel number becomes
        // the line's location.
        const int channel = freeAirChannel();
        if (channel < 0) {
            return {{}, name + ": both air channels in use"};
        }
        setState(index, State::Air, channel, result.deliveries);
    } else { // handset
        if (handset < 0) {
            return {{}, name + ": this surface has no handset"};
        }
        if (line.state == State::Handset) {
            return result; // already on this handset
        }
        // One call per handset: the one there goes on hold at its surface.
        for (unsigned other = 0; other < numLines; ++other) {
            if (lines[other].state == State::Handset && lines[other].location == handset) {
                setState(other, holdStateAt(handset), handset, result.deliveries);
            }
        }
        setState(index, State::Handset, handset, result.deliveries);
    }
    return result;
}

UnitState::Result UnitState::busyOut(const Client& client, bool busy)
{
    Result result;
    if (busy) {
        // A second busy is a no-op and sends no system status.
        if (busiedOut) {
            return result;
        }
        busiedOut = true;
        // The owner is the pressing client's surface, possibly -1, and becomes the location of
        // every busied line.
        busyOwner = client.surface;
        for (unsigned line = 0; line < numLines; ++line) {
            // Locked idle lines are left in service.
            if (lines[line].state == State::Idle && !lines[line].locked) {
                setState(line, State::BusiedOut, busyOwner, result.deliveries);
            }
        }
    } else {
        const bool wasBusied = busiedOut;
        // The flag is cleared before the loop because setState would otherwise turn the freed
        // lines straight back into busied-out ones.
        busiedOut = false;
        for (unsigned line = 0; line < numLines; ++line) {
            // Unbusy frees busied lines even when the flag was already off, but locked busied
            // lines stay busied.
            if (lines[line].state == State::BusiedOut && !lines[line].locked) {
                setState(line, State::Idle, -1, result.deliveries);
            }
        }
        if (!wasBusied) {
            return result;
        }
    }
    sendSystem(result.deliveries);
    return result;
}

UnitState::Result UnitState::changeLineFlags(const Message& message)
{
    unsigned index = 0;
    const std::string target = text(message, UnitAttribute::lineId);
    if (!parseUnsigned(target, numLines, index)) {
        return {{}, noSuchLine(target)};
    }
    const std::string name = lineName(index);
    bool state = false;
    const std::string sentState = text(message, UnitAttribute::state);
    // The value is checked before the flag name, so a bad value is reported even for an unknown
    // flag.
    if (!parseBool(sentState, state)) {
        return {{}, name + ": bad flag value " + quoted(sentState)};
    }
    const std::string flag = text(message, UnitAttribute::flag);
    Line& line = lines[index];
    if (line.state == State::NotInstalled) {
        return {{}, name + " is not installed"};
    }
    Result result;
    if (flag == UnitValue::lockedFlag) {
        if (line.locked != state) {
            line.locked = state;
            sendLine(index, result.deliveries);
        }
    } else if (flag == UnitValue::priorityFlag) {
        // Priority marks the call to put on air next: only a waiting call,
        // and only one at a time.
        if (state && !isWaiting(line.state) && line.state != State::Handset) {
            return {{}, name + " has no waiting call to put first"};
        }
        for (unsigned i = 0; i < numLines; ++i) {
            const bool want = state && i == index;
            if (lines[i].priority != want && (state || i == index)) {
                lines[i].priority = want;
                sendLine(i, result.deliveries);
            }
        }
    } else {
        return {{}, name + ": unknown flag " + quoted(flag)};
    }
    return result;
}

UnitState::Result UnitState::changeGlobalState(const Message& message)
{
    const std::string setting = text(message, UnitAttribute::state);
    if (setting != UnitValue::autoAttendant) {
        return {{}, "Unknown setting " + quoted(setting)};
    }
    bool enabled = false;
    const std::string sent = text(message, UnitAttribute::enabled);
    if (!parseBool(sent, enabled)) {
        return {{}, "AA: bad value " + quoted(sent)};
    }
    Result result;
    // The system status goes out only when the setting really changes.
    if (enabled != aaEnabled) {
        aaEnabled = enabled;
        sendSystem(result.deliveries);
    }
    return result;
}

// --- Operator ----------------------------------------------------------------

UnitState::Result UnitState::ring(unsigned line)
{
    if (line >= numLines) {
        return {{}, "bad line"};
    }
    // Only an idle line can ring, so busied-out, loop-through and uninstalled lines are refused.
    if (lines[line].state != State::Idle) {
        return {{}, "line not idle"};
    }
    Result result;
    ringOn(line, result.deliveries);
    return result;
}

UnitState::Result UnitState::hangUp(unsigned line)
{
    if (line >= numLines) {
        return {{}, "bad line"};
    }
    if (!hasCall(lines[line].state)) {
        return {{}, "no call on the line"};
    }
    Result result;
    endCall(line, result.deliveries);
    return result;
}

UnitState::Result UnitState::answerAt(unsigned line, unsigned surface)
{
    if (line >= numLines || surface >= surfaceCount) {
        return {{}, "bad line or surface"};
    }
    if (lines[line].state != State::Ringing) {
        return {{}, "line not ringing"};
    }
    Result result;
    // The surface number is stored as the handset location of the answered call.
    setState(line, State::Handset, int(surface), result.deliveries);
    return result;
}

UnitState::Result UnitState::toAutoAttendant(unsigned line)
{
    if (line >= numLines) {
        return {{}, "bad line"};
    }
    if (lines[line].state != State::Ringing) {
        return {{}, "line not ringing"};
    }
    Result result;
    setState(line, State::AutoAttendant, -1, result.deliveries);
    return result;
}

// --- Time --------------------------------------------------------------------

std::vector<Delivery> UnitState::tick()
{
    Out out;
    // Every client gets the timer message before any line change of this second.
    for (const auto& entry : clients) {
        out.push_back({entry.first, named(UnitMessage::timerTick)});
    }
    // Every slot ages, installed or not; setState resets a line's time to 0, so a ringing line's
    // time counts from its first ring.
    for (Line& line : lines) {
        ++line.time;
    }
    for (unsigned i = 0; i < numLines; ++i) {
        const Line& line = lines[i];
        // A ringing line acts only when its time reaches a multiple of ringPeriod, where the ring
        // number shown, 1 + time / ringPeriod, goes up by one.
        if (line.state != State::Ringing || line.time % ringPeriod != 0) {
            continue;
        }
        // With the auto attendant on, a call moves to it once its ring number reaches
        // autoAttendantRing; otherwise the new ring count is broadcast.
        if (aaEnabled && 1 + line.time / ringPeriod >= autoAttendantRing) {
            setState(i, State::AutoAttendant, -1, out);
        } else {
            sendLine(i, out); // the ring count moved on
        }
    }
    if (scenario == Scenario::Busy) {
        runScenario(out);
    }
    return out;
}

void UnitState::runScenario(Out& out)
{
    for (unsigned i = 0; i < numLines; ++i) {
        Line& line = lines[i];
        // Waiting callers give up now and then; a ringing phone more often.
        if (isWaiting(line.state) && chance(line.state == State::Ringing ? 90 : 150)) {
            endCall(i, out);
            continue;
        }
        // A due of -1 means no plan and never reaches 0; a due already at 0 calls moveDueCall
        // again every second, which is how a busy screener is retried.
        if (line.due > 0) {
            --line.due;
        }
        if (line.due == 0) {
            moveDueCall(i, out);
        }
    }
    airScreenedCalls(out);
    actAtConsoles(out);

    // New calls: about one every seven seconds while lines are free.
    if (chance(7) && activeCalls() + 3 <= numLines) {
        std::vector<unsigned> free;
        for (unsigned i = 0; i < numLines; ++i) {
            // Only idle lines qualify, so busied-out, locked and the utility line never ring this
            // way.
            if (lines[i].state == State::Idle && !lines[i].locked && !lines[i].utility) {
                free.push_back(i);
            }
        }
        if (!free.empty()) {
            // draw's range is inclusive, so any free line may be picked.
            ringOn(free[draw(0, unsigned(free.size()) - 1)], out);
        }
    }
}

// The next step of a call whose time in its state is up.
void UnitState::moveDueCall(unsigned i, Out& out)
{
    Line& line = lines[i];
    switch (line.state) {
    case State::Ringing:
        // With the auto attendant on, it takes unanswered calls instead.
        // A screener still on the phone now and then parks the call on its
        // desk's auto attendant ("a screener will be with you shortly").
        if (!aaEnabled && !screen(i, out) && chance(3)) {
            setState(i, State::AutoAttendant, autoScreenerSurface, out);
        }
        break;
    case State::AutoAttendant:
        screen(i, out);
        break;
    case State::Handset:
        if (line.location == autoScreenerSurface) {
            // Now and then the screener marks a call to go on air next.
            if (chance(3) && std::none_of(lines.begin(), lines.end(),
                                          [](const Line& l) { return l.priority; })) {
                line.priority = true;
            }
            setState(i, State::ScreenedHold, autoScreenerSurface, out);
        }
        break;
    case State::Hold:
        // Back from the break: on air again if a channel is free, otherwise
        // the host thanks the caller off air.
        if (line.location == hostSurface) {
            const int channel = freeAirChannel();
            if (channel >= 0) {
                setState(i, State::Air, channel, out);
            } else {
                endCall(i, out);
            }
        }
        break;
    case State::Air:
        // Now and then the host keeps a caller over a break.
        if (line.studio < 0 && chance(5)) {
            setState(i, State::Hold, hostSurface, out);
            // The due must be set after setState, because setState's plan resets it to -1 for a
            // hold.
            lines[i].due = int(draw(10, 40));
        } else {
            endCall(i, out);
        }
        break;
    case State::LoopThru:
        // Under a busy-out setState turns this idle line into a busied-out one.
        setState(i, State::Idle, -1, out);
        break;
    default:
        break;
    }
}

// The screened call to take on air next: the priority call first when asked,
// then the one that has waited longest; -1 for none.
int UnitState::nextScreenedCall(bool priorityFirst) const
{
    int next = -1;
    for (unsigned i = 0; i < numLines; ++i) {
        const Line& line = lines[i];
        // Only calls screened at the automatic screener whose due has run out qualify; without
        // priorityFirst a priority call is skipped altogether.
        if (line.state != State::ScreenedHold || line.location != autoScreenerSurface ||
            line.due != 0 || (!priorityFirst && line.priority)) {
            continue;
        }
        if (next < 0 || (line.priority && !lines[next].priority) ||
            (line.priority == lines[next].priority && line.time > lines[next].time)) {
            next = int(i);
        }
    }
    return next;
}

// The host takes the screened calls on air as channels come free.
void UnitState::airScreenedCalls(Out& out)
{
    // Each call put on air takes a channel, so the loop ends when both channels are busy or no
    // screened call is ready.
    for (int channel = freeAirChannel(); channel >= 0; channel = freeAirChannel()) {
        const int next = nextScreenedCall(true);
        if (next < 0) {
            break;
        }
        setState(unsigned(next), State::Air, channel, out);
    }
}

// What the unit's own consoles do besides: the booth airs a caller of its
// own, the host busies the lines out for a while, and someone at the station
// picks up a line's own telephone.
void UnitState::actAtConsoles(Out& out)
{
    // The booth airs one call at a time, taking non-priority screened calls only.
    const bool boothOnAir = std::any_of(lines.begin(), lines.begin() + numLines, [](const Line& l) {
        return l.state == State::Air && l.studio == boothSurface;
    });
    if (!boothOnAir && chance(90)) {
        const int next = nextScreenedCall(false);
        if (next >= 0) {
            // A booth call keeps the booth as its studio, so freeAirChannel does not count it
            // against the host's two channels.
            setState(unsigned(next), State::Air, 0, out, boothSurface);
        }
    }

    Client host;
    host.surface = hostSurface;
    if (hostBusyLeft > 0 && !busiedOut) {
        // If a client lifted the busy-out, the host's countdown is dropped.
        hostBusyLeft = 0; // someone else ended it
    }
    // The countdown ends the host's busy-out; otherwise, when no busy-out is on, one second in 300
    // starts one lasting 20 to 60 seconds.
    if (hostBusyLeft > 0 && --hostBusyLeft == 0) {
        const Result result = busyOut(host, false);
        out.insert(out.end(), result.deliveries.begin(), result.deliveries.end());
    } else if (!busiedOut && chance(300)) {
        hostBusyLeft = int(draw(20, 60));
        const Result result = busyOut(host, true);
        out.insert(out.end(), result.deliveries.begin(), result.deliveries.end());
    }

    if (chance(120)) {
        std::vector<unsigned> idle;
        for (unsigned i = 0; i < numLines; ++i) {
            // Locked idle lines may be picked for loop-through; only the utility line is spared.
            if (lines[i].state == State::Idle && !lines[i].utility) {
                idle.push_back(i);
            }
        }
        if (!idle.empty()) {
            setState(idle[draw(0, unsigned(idle.size()) - 1)], State::LoopThru, -1, out);
        }
    }
}

// A listener from the built-in list who is not on a line already.
CallerInfo UnitState::unusedCaller()
{
    std::vector<size_t> unused;
    const std::vector<CallerInfo>& book = builtInCallers();
    for (size_t k = 0; k < book.size(); ++k) {
        // A built-in caller counts as used when any slot's caller has the same name.
        if (std::none_of(lines.begin(), lines.end(),
                         [&](const Line& l) { return l.caller.name == book[k].name; })) {
            unused.push_back(k);
        }
    }
    // When every built-in caller is on a line, an empty CallerInfo comes back.
    return unused.empty() ? CallerInfo() : book[unused[draw(0, unsigned(unused.size()) - 1)]];
}

// The automatic screener answers on its desk's handset, one call at a time,
// and fills in who is calling. False while it is on another call.
bool UnitState::screen(unsigned line, Out& out)
{
    // The screener's desk handset takes one call at a time.
    for (unsigned i = 0; i < numLines; ++i) {
        if (lines[i].state == State::Handset && lines[i].location == autoScreenerSurface) {
            return false; // busy; try again next second
        }
    }
    const CallerInfo caller = unusedCaller();
    setState(line, State::Handset, autoScreenerSurface, out);
    // When no built-in caller is left, the answered line keeps no caller data.
    if (!caller.name.isEmpty()) {
        setCaller(line, caller, -1, out);
    }
    return true;
}

void UnitState::ringOn(unsigned line, Out& out)
{
    setState(line, State::Ringing, -1, out);
}

// How long the busy scenario leaves a call in its new state.
void UnitState::plan(unsigned index)
{
    Line& line = lines[index];
    // -1 means no plan; in the busy scenario the draw gives seconds in the new state, for instance
    // a ringing call moves after 3 to 9 seconds.
    line.due = -1;
    if (scenario != Scenario::Busy) {
        return;
    }
    switch (line.state) {
    case State::Ringing:
        line.due = int(draw(3, 9));
        break;
    case State::AutoAttendant:
        line.due = int(draw(8, 20));
        break;
    case State::Handset:
        if (line.location == autoScreenerSurface) {
            line.due = int(draw(10, 25));
        }
        break;
    case State::ScreenedHold:
        if (line.location == autoScreenerSurface) {
            line.due = int(draw(10, 40));
        }
        break;
    case State::Air:
        line.due = int(draw(40, 120));
        break;
    case State::LoopThru:
        line.due = int(draw(15, 60));
        break;
    default:
        // The host's holds are planned where the host makes them, so that a
        // client's hold at the same console stays where the client put it.
        break;
    }
}

// The span is computed in 64 bits so that draw(0, UINT_MAX) does not wrap to zero; draw(3, 9)
// gives 3 plus the output modulo 7, so 3 to 9 inclusive.
unsigned UnitState::draw(unsigned low, unsigned high)
{
    // The engine's output is fixed by the standard; the library's
    // distributions are not, so the same seed gives the same run anywhere.
    return low + unsigned(random() % (std::uint64_t(high) - low + 1));
}

bool UnitState::chance(unsigned oneIn)
{
    // True when the output is divisible by oneIn, about one time in oneIn; oneIn must not be zero.
    return random() % oneIn == 0;
}

// --- Changes -------------------------------------------------------------------

// Every change of state restarts the line's timer and is broadcast.
void UnitState::setState(unsigned index, State state, int location, Out& out, int studio)
{
    Line& line = lines[index];
    // Going idle during a busy-out means being busied at the owner's surface, except on a locked
    // line.
    if (state == State::Idle && busiedOut && !line.locked) {
        state = State::BusiedOut;
        location = busyOwner;
    }
    // An event is queued only when a call begins or ends: hold to air records nothing, air to idle
    // records an end carrying the caller's name as it is before endCall clears it.
    if (hasCall(line.state) != hasCall(state)) {
        callEvents.push_back({index, hasCall(state), 0, line.caller.name.toStdString()});
    }
    line.state = state;
    line.location = location;
    // The studio is kept only for air; every other state drops it.
    line.studio = state == State::Air ? studio : -1;
    line.time = 0;
    // A call loses its priority mark when it ends or reaches air.
    if (!hasCall(state) || state == State::Air) {
        line.priority = false;
    }
    // The plan is made before the broadcast and after the time reset, so each state gets its full
    // due.
    plan(index);
    sendLine(index, out);
}

void UnitState::endCall(unsigned line, Out& out)
{
    // State first, then caller, so the end event still carries the caller's name.
    setState(line, State::Idle, -1, out);
    setCaller(line, CallerInfo(), -1, out);
}

void UnitState::setCaller(unsigned line, const CallerInfo& caller, int localClient, Out& out)
{
    // Unchanged caller data sends nothing; a localClient of -1 makes the data remote for every
    // client.
    if (lines[line].caller == caller) {
        return;
    }
    lines[line].caller = caller;
    sendCaller(line, localClient, out);
}

// --- Views -----------------------------------------------------------------------

bool UnitState::hasCall(State state)
{
    return state == State::Ringing || state == State::AutoAttendant || state == State::Hold ||
           state == State::ScreenedHold || state == State::Handset || state == State::Air;
}

bool UnitState::isWaiting(State state)
{
    return state == State::Ringing || state == State::AutoAttendant || state == State::Hold ||
           state == State::ScreenedHold;
}

bool UnitState::isRemote(const Line& line, const Client& client) const
{
    switch (line.state) {
    case State::Hold:
    case State::ScreenedHold:
    case State::Handset:
    case State::BusiedOut:
    case State::AutoAttendant:
        // A call with no console (-1) is never remote, and a client without a surface sees every
        // located call as remote.
        return line.location >= 0 && line.location != client.surface;
    case State::Air:
        // For air the studio decides, not the channel held in location.
        return line.studio >= 0 && line.studio != client.surface;
    default:
        return false;
    }
}

bool UnitState::onOtherHandset(const Line& line, int handset) const
{
    // A client without a handset (-1) sees every handset call as on another handset.
    return line.state == State::Handset && line.location != handset;
}

UnitState::State UnitState::holdStateAt(int surface) const
{
    // The surface must be 0 to surfaceCount-1, as surfaces is indexed without a check.
    return std::string(surfaces[surface].type) == UnitValue::screener ? State::ScreenedHold
                                                                      : State::Hold;
}

int UnitState::freeAirChannel() const
{
    bool taken[2] = {false, false};
    for (unsigned i = 0; i < numLines; ++i) {
        // Only host channel calls count, by the low bit of their location: one call on channel 0
        // plus a booth call leaves channel 1 free.
        if (lines[i].state == State::Air && lines[i].studio < 0) {
            taken[lines[i].location & 1] = true;
        }
    }
    return !taken[0] ? 0 : !taken[1] ? 1 : -1;
}

unsigned UnitState::activeCalls() const
{
    // Only installed lines are counted.
    return unsigned(std::count_if(lines.begin(), lines.begin() + numLines,
                                  [](const Line& l) { return hasCall(l.state); }));
}

Message UnitState::lineStatus(unsigned index, const Client& client) const
{
    const Line& line = lines[index];
    const bool remote = isRemote(line, client);
    // Idle keeps this default text.
    const char* status = "on hook (idle)";
    switch (line.state) {
    case State::NotInstalled:
        status = "not installed";
        break;
    case State::Idle:
        break;
    case State::LoopThru:
        status = "disabled (loop thru)";
        break;
    case State::BusiedOut:
        status = remote ? "remote (busied out)" : "disabled (busied out)";
        break;
    case State::Ringing:
        status = "ringing";
        break;
    case State::AutoAttendant:
        status = remote ? "remote (on auto attendant)" : "on auto attendant";
        break;
    case State::Hold:
        status = remote ? "remote (on hold)" : "on hold";
        break;
    case State::ScreenedHold:
        status = remote ? "remote (on screened hold)" : "on screened hold";
        break;
    case State::Handset:
        status = remote ? "remote (on handset)" : "on handset";
        break;
    case State::Air:
        status = remote ? "remote (on air)" : "on air";
        break;
    }
    Message m = named(UnitMessage::lineStatus);
    m.attributes.set_uint(UnitAttribute::lineId, index);
    m.attributes.set_string(UnitAttribute::status, status);
    // A location of -1 is sent as 0.
    m.attributes.set_int(UnitAttribute::location, std::max(line.location, 0));
    m.attributes.set_uint(UnitAttribute::time, line.time);
    // The ring number is 0 unless the line is ringing.
    m.attributes.set_uint(UnitAttribute::ringNum,
                          line.state == State::Ringing ? 1 + line.time / ringPeriod : 0);
    m.attributes.set_bool(UnitAttribute::utility, line.utility);
    m.attributes.set_bool(UnitAttribute::priority, line.priority);
    // Override is always reported off.
    m.attributes.set_bool(UnitAttribute::override, false);
    m.attributes.set_bool(UnitAttribute::locked, line.locked);
    return m;
}

Message UnitState::callerData(unsigned line, bool local) const
{
    // The caller's own message for this line, with the local flag added.
    Message m = lines[line].caller.toMessage(line);
    m.attributes.set_bool(CallerInfo::localAttribute, local);
    return m;
}

Message UnitState::systemStatus() const
{
    Message m = named(UnitMessage::systemStatus);
    m.attributes.set_uint(UnitAttribute::numLines, numLines);
    m.attributes.set_bool(UnitAttribute::aaEnabled, aaEnabled);
    m.attributes.set_bool(UnitAttribute::busiedOut, busiedOut);
    return m;
}

Message UnitState::surfaceStatus(unsigned id) const
{
    Message m = named(UnitMessage::surfaceStatus);
    m.attributes.set_uint(UnitAttribute::id, id);
    m.attributes.set_bool(UnitAttribute::online, surfaceOnline(id));
    m.attributes.set_string(UnitAttribute::type, surfaces[id].type);
    return m;
}

// A surface is online while its console is there or a client stands for it.
bool UnitState::surfaceOnline(unsigned id) const
{
    // Consoles 0, 1, 3, 4 and 5 are always online, console 2 only in the busy scenario; otherwise
    // a client standing for the surface makes it online.
    if (surfaces[id].installedOnline) {
        return true;
    }
    return std::any_of(clients.begin(), clients.end(),
                       [id](const auto& entry) { return entry.second.surface == int(id); });
}

std::array<bool, UnitState::surfaceCount> UnitState::onlineSurfaces() const
{
    std::array<bool, surfaceCount> online{};
    for (unsigned id = 0; id < surfaceCount; ++id) {
        online[id] = surfaceOnline(id);
    }
    return online;
}

void UnitState::sendSurfaceChanges(const std::array<bool, surfaceCount>& before, Out& out) const
{
    // Only the first reportedSurfaces ids are ever reported, so with 4 changes at surfaces 4 and 5
    // are never announced.
    for (unsigned id = 0; id < reportedSurfaces; ++id) {
        if (surfaceOnline(id) != before[id]) {
            for (const auto& entry : clients) {
                out.push_back({entry.first, surfaceStatus(id)});
            }
        }
    }
}

std::vector<Message> UnitState::snapshotFor(const Client& client) const
{
    // The snapshot is ordered system status, reported surfaces, then for each line its caller
    // data, always in remote form, before its status.
    std::vector<Message> out{systemStatus()};
    for (unsigned id = 0; id < reportedSurfaces; ++id) {
        out.push_back(surfaceStatus(id));
    }
    for (unsigned line = 0; line < numLines; ++line) {
        out.push_back(callerData(line, false));
        out.push_back(lineStatus(line, client));
    }
    return out;
}

void UnitState::sendLine(unsigned line, Out& out) const
{
    // Each client gets the line in its own form, so the same change can read as local for one
    // client and remote for another.
    for (const auto& entry : clients) {
        out.push_back({entry.first, lineStatus(line, entry.second)});
    }
}

void UnitState::sendCaller(unsigned line, int localClient, Out& out) const
{
    for (const auto& entry : clients) {
        out.push_back({entry.first, callerData(line, entry.first == localClient)});
    }
}

void UnitState::sendSystem(Out& out) const
{
    for (const auto& entry : clients) {
        out.push_back({entry.first, systemStatus()});
    }
}
