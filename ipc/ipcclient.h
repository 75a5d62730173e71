#pragma once

#include "ipc/ipc.h"

#include <map>
#include <memory>
#include <string>

// Endpoint that keeps the most recent message of every name it received.
class IPCClient : public IPC
{
public:
    ~IPCClient() override;

    // Stores a deep copy in place of the previous message of the same name.
    // Derived endpoints call this first in their own receive().
    void receive(const Message& message) override;

    // Null when no message of that name has arrived. Valid until the next
    // message of the same name arrives or the endpoint is destroyed.
    const Message* last_received(const std::string& name) const;

private:
    std::map<std::string, std::unique_ptr<Message>> latest;
};
