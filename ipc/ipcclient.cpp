#include "ipc/ipcclient.h"

#include "message/message.h"

IPCClient::~IPCClient() = default;

void IPCClient::receive(const Message& message)
{
    // Copy before replacing: the message may be the stored one itself.
    auto copy = std::make_unique<Message>(message);
    const std::string name = copy->name;
    latest[name] = std::move(copy);
}

const Message* IPCClient::last_received(const std::string& name) const
{
    const auto found = latest.find(name);
    return found == latest.end() ? nullptr : found->second.get();
}
