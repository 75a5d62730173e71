#pragma once

#include <memory>

class IPCDataChannel;
class Message;

// Message endpoint: writes messages to its data channel and cuts the bytes the
// channel receives into messages for the receive hook.
class IPC
{
public:
    IPC();
    virtual ~IPC();

    IPC(const IPC&) = delete;
    IPC& operator=(const IPC&) = delete;

    // Writes the message in the channel's format; on the text format the XML
    // declaration is dropped and one NUL ends the frame. Throws what the
    // channel throws, or Exception when no channel is set.
    virtual void send(const Message& message);

    // Bracket the channel's work on this endpoint's behalf; calls may nest
    // (a receive hook that sends). Every lock() is matched by one unlock().
    virtual void lock();
    virtual void unlock();

    // Called with every complete inbound message; the message dies when the
    // hook returns, so a receiver that needs it later keeps a copy.
    virtual void receive(const Message& message);

    // Takes ownership and deletes the previous channel (setting the same
    // channel again keeps it). The channel must not have a Qt parent.
    void set_channel(IPCDataChannel* channel);
    IPCDataChannel* channel() const;

    // Decodes at most one message from the front of the bytes and returns how
    // many bytes it used (0: the frame is not complete yet). Decoding errors
    // and whatever receive() throws pass through to the channel.
    unsigned incoming_data(const char* data, unsigned length);

private:
    IPCDataChannel& required_channel(const char* operation) const;

    std::unique_ptr<IPCDataChannel> owned_channel;
};
