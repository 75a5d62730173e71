#pragma once

#include "caller.h"
#include "message/message.h"
#include "session/unitvocabulary.h"

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

// One message for one client of the unit.
struct Delivery
{
    int client;
    Message message;
};

// The simulated unit without its sockets: lines, surfaces, system flags and
// the clients that have logged in. Every call takes what a client sent (or
// one second passing) and returns the messages each client receives, so the
// model is driven and checked without a network. Clients see calls held or
// on a handset at their own surface in the local form and every other
// client's in the remote form, which is why the output is per client.
//
// Time only moves through tick(), and every random choice comes from one
// generator seeded in the options: a run is repeated exactly by the same
// seed and the same sequence of calls.
class UnitState
{
public:
    enum class Scenario {
        // The demo state; nothing changes unless a client or the operator
        // acts (the auto attendant still answers when it is on).
        Quiet,
        // Starts mid-show; calls arrive, are screened, wait, go on air and
        // end on their own, and the unit's own consoles act now and then.
        Busy,
    };
    struct Options
    {
        unsigned lines = 12; // 12 or 6
        Scenario scenario = Scenario::Quiet;
        std::uint32_t seed = 1;
        // Surfaces reported in "surface_status": 4, the unit's consoles, or
        // 6, which makes 4 and 5, the clients' two ways of standing for no
        // console, look like consoles too.
        unsigned reportedSurfaces = 4;
    };
    // What a request did: the messages to deliver, or why it was refused,
    // in words for the person who pressed (empty when accepted; an accepted
    // request that changes nothing delivers nothing). receive() also
    // delivers a refusal to its sender as a "log_message" with that "text".
    struct Result
    {
        std::vector<Delivery> deliveries;
        std::string refusal;
    };

    static constexpr unsigned maxLines = 12;
    static constexpr unsigned surfaceCount = 6;
    // The screener desk where the automatic screener of the busy scenario
    // takes unanswered calls.
    static constexpr int autoScreenerSurface = 3;
    // The host's studio console, which in the busy scenario holds calls over
    // a break and busies the lines out now and then.
    static constexpr int hostSurface = 0;
    // A second studio whose console, in the busy scenario, airs a screened
    // call on its own output now and then: every other surface sees that
    // call in the remote form.
    static constexpr int boothSurface = 2;
    // A ringing call rings every six seconds; the auto attendant answers it
    // at its third ring.
    static constexpr unsigned ringPeriod = 6;
    static constexpr unsigned autoAttendantRing = 3;

    explicit UnitState(const Options& options);

    unsigned lineCount() const { return numLines; }

    // A client has logged in; it stands for no surface until "set_config".
    int join();
    std::vector<Delivery> leave(int client);
    Result receive(int client, const Message& message);
    // One second: a "timer_tick" to everyone first, then what the second
    // brought (rings, the auto attendant, the busy scenario's calls).
    std::vector<Delivery> tick();

    // The operator's hand on the telephone network: a new call rings on a
    // line, or a caller hangs up.
    Result ring(unsigned line);
    Result hangUp(unsigned line);
    // A ringing call taken elsewhere: answered on the handset of a surface
    // (0-based) no client stands for, or sent to the auto attendant.
    Result answerAt(unsigned line, unsigned surface);
    Result toAutoAttendant(unsigned line);

    // A call beginning or ending on a line (0-based), for the unit's own
    // record of its calls; `secondsAgo`: how long before now it happened
    // (the calls a busy run starts with began before it).
    struct CallEvent
    {
        unsigned line;
        bool begun;
        unsigned secondsAgo;
        std::string name;
    };
    // The events since the last call, oldest first.
    std::vector<CallEvent> takeCallEvents();

private:
    enum class State {
        NotInstalled,
        Idle,
        // A telephone on the line itself is in use; the unit keeps off it.
        LoopThru,
        BusiedOut,
        Ringing,
        AutoAttendant,
        Hold,
        ScreenedHold,
        Handset,
        Air,
    };
    struct Line
    {
        State state = State::Idle;
        // The surface a call is held or answered at (or that busied the line
        // out, or whose auto attendant plays to it), -1 for none; on air,
        // the air channel 0 or 1.
        int location = -1;
        // On air on a studio's own output rather than the shared channels:
        // that studio's surface; -1 otherwise.
        int studio = -1;
        unsigned time = 0;
        bool locked = false;
        bool priority = false;
        bool utility = false;
        CallerInfo caller;
        // Seconds until the busy scenario's next step for this call; -1 when
        // it has none.
        int due = -1;
    };
    struct Surface
    {
        const char* type;
        bool installedOnline; // a console of the unit itself is there
    };
    struct Client
    {
        int surface = -1;
        int handset = -1;
    };
    using Out = std::vector<Delivery>;

    void loadDemo();
    void loadMidShow();
    std::vector<Message> snapshotFor(const Client& client) const;
    Message lineStatus(unsigned line, const Client& client) const;
    Message callerData(unsigned line, bool local) const;
    Message systemStatus() const;
    Message surfaceStatus(unsigned id) const;
    bool surfaceOnline(unsigned id) const;
    std::array<bool, surfaceCount> onlineSurfaces() const;
    void sendSurfaceChanges(const std::array<bool, surfaceCount>& before, Out& out) const;
    void sendLine(unsigned line, Out& out) const;
    void sendCaller(unsigned line, int localClient, Out& out) const;
    void sendSystem(Out& out) const;

    bool isRemote(const Line& line, const Client& client) const;
    static bool hasCall(State state);
    static bool isWaiting(State state);
    bool onOtherHandset(const Line& line, int handset) const;
    State holdStateAt(int surface) const;
    int freeAirChannel() const;
    unsigned activeCalls() const;

    void setState(unsigned line, State state, int location, Out& out, int studio = -1);
    void endCall(unsigned line, Out& out);
    void setCaller(unsigned line, const CallerInfo& caller, int localClient, Out& out);
    void plan(unsigned line);

    Result dispatch(int id, Client& client, const Message& message);
    Result setHandset(Client& client, const Message& message);
    Result setSurface(int id, Client& client, const Message& message);
    Result chat(const Message& message);
    Result storeCallerData(int id, const Client& client, const Message& message);
    Result changeLineState(const Client& client, const Message& message);
    Result lineCommand(const Client& client, unsigned line, const std::string& command);
    Result busyOut(const Client& client, bool busy);
    Result changeLineFlags(const Message& message);
    Result changeGlobalState(const Message& message);

    void runScenario(Out& out);
    void moveDueCall(unsigned line, Out& out);
    void airScreenedCalls(Out& out);
    void actAtConsoles(Out& out);
    bool screen(unsigned line, Out& out);
    CallerInfo unusedCaller();
    int nextScreenedCall(bool priorityFirst) const;
    void ringOn(unsigned line, Out& out);
    unsigned draw(unsigned low, unsigned high);
    bool chance(unsigned oneIn);

    unsigned numLines;
    unsigned reportedSurfaces;
    Scenario scenario;
    std::mt19937 random;
    std::array<Line, maxLines> lines;
    std::vector<CallEvent> callEvents;
    std::array<Surface, surfaceCount> surfaces;
    std::map<int, Client> clients;
    int nextClient = 1;
    bool aaEnabled = false;
    bool busiedOut = false;
    int busyOwner = -1;
    // Seconds until the busy scenario's host ends the busy-out it started;
    // 0 when it has none running.
    int hostBusyLeft = 0;
};
