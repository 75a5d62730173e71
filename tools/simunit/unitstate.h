#pragma once

#include "message/message.h"

#include <array>
#include <string>
#include <vector>

// What one client has told the unit about itself.
struct ClientRole
{
    // Handset in use, -1 for none.
    int handset = -1;
    // Surface the client stands for (0-5).
    unsigned surface = 4;
};

// The simulated unit's lines, surfaces and system flags. It answers a resync
// with a snapshot and turns each command into the status messages a unit
// would broadcast. Knows nothing of sockets.
class UnitState
{
public:
    static constexpr unsigned numLines = 12;

    // Starts with a demo mix of calls: ringing, held, screened, on air on
    // both channels, on a handset, idle and busied out.
    UnitState();

    std::vector<Message> snapshot() const;
    // The messages to broadcast after `command`; empty when it changes
    // nothing or is not understood.
    std::vector<Message> apply(const Message& command, const ClientRole& role);
    // Stores caller data sent by a client; false for a bad line. `echo`
    // receives the data as the unit broadcasts it.
    bool storeCallerData(const Message& data, Message& echo);
    // One second passes on every line's timer.
    void tick();

private:
    struct Caller
    {
        std::string name, location, topic, notes;
        std::string gender = "unknown";
        unsigned genderidx = 0;
        std::string mood = "neutral";
        unsigned moodidx = 0;
    };
    struct SimLine
    {
        std::string status = "on hook (idle)";
        int location = 0;
        unsigned time = 0;
        bool locked = false;
        bool priority = false;
        bool utility = false;
        Caller caller;
    };
    struct SimSurface
    {
        bool online;
        const char* type;
    };

    Message lineStatus(unsigned line) const;
    Message callerData(unsigned line) const;
    Message systemStatus() const;
    Message surfaceStatus(unsigned id) const;
    void setStatus(unsigned line, const char* status, int location, std::vector<Message>& out);
    bool hasCall(unsigned line) const;
    int freeAirChannel() const;
    void changeLineState(const Message& command, const ClientRole& role, std::vector<Message>& out);
    void changeLineFlags(const Message& command, std::vector<Message>& out);

    std::array<SimLine, numLines> lines;
    std::array<SimSurface, 6> surfaces;
    bool aaEnabled = false;
    bool busiedOut = false;
};
