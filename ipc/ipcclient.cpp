#include "ipc/ipcclient.h"

#include "message/message.h"

IPCClient::~IPCClient() = default;

void IPCClient::receive(const Message& message)
{
    std::unique_ptr<Message>& stored = latest[message.name];
    if (stored.get() == &message) {
        return;
    }
    if (stored && stored->children.empty() && message.children.empty()) {
        // Flat, as a unit's messages are: copied over the stored one, whose
        // attribute nodes and strings are reused rather than freed and
        // allocated again on every frame. Without children it cannot hold
        // the message being copied.
        stored->text = message.text;
        stored->attributes = message.attributes;
        return;
    }
    // Copy before replacing: the message may live inside the stored one.
    stored = std::make_unique<Message>(message);
}

const Message* IPCClient::last_received(const std::string& name) const
{
    const auto found = latest.find(name);
    return found == latest.end() ? nullptr : found->second.get();
}
