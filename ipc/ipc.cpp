#include "ipc/ipc.h"

#include "ipc/ipcdatachannel.h"
#include "message/exception.h"
#include "message/message.h"

#include <cstring>
#include <string>

IPC::IPC() = default;

IPC::~IPC() = default;

void IPC::send(const Message& message)
{
    IPCDataChannel& target = required_channel("send");
    const int format = target.message_format();
    std::string bytes;
    message.write_to_string(format, bytes, false);
    if (format == IPCDataChannel::text_format) {
        bytes = strip_xml_declaration(bytes);
        bytes.push_back('\0');
    }
    target.outgoing_data(bytes.data(), static_cast<unsigned>(bytes.size()));
}

void IPC::lock() {}

void IPC::unlock() {}

void IPC::receive(const Message&) {}

void IPC::set_channel(IPCDataChannel* channel)
{
    // Handing back the channel already set must not delete it under the caller.
    if (channel != owned_channel.get()) {
        owned_channel.reset(channel);
    }
    if (channel) {
        channel->set_owner(this);
    }
}

IPCDataChannel* IPC::channel() const
{
    return owned_channel.get();
}

unsigned IPC::incoming_data(const char* data, unsigned length)
{
    IPCDataChannel& source = required_channel("incoming_data");
    if (length == 0) {
        return 0;
    }
    if (source.message_format() != IPCDataChannel::text_format) {
        Message message;
        message.read_from_bytes(data, length);
        receive(message);
        return length;
    }
    const void* nul = std::memchr(data, '\0', length);
    if (!nul) {
        return 0;
    }
    const auto frame = static_cast<unsigned>(static_cast<const char*>(nul) - data);
    if (frame > 0) {
        // Decoded straight from the channel's buffer, without a copy.
        Message message;
        message.read_from_bytes(data, frame);
        receive(message);
    }
    return frame + 1;
}

IPCDataChannel& IPC::required_channel(const char* operation) const
{
    // An endpoint without a channel is a set-up fault; report it the way the
    // transport reports everything else instead of dereferencing null.
    if (!owned_channel) {
        throw Exception("%s: no channel", operation);
    }
    return *owned_channel;
}
