#pragma once

class IPC;

// A byte channel between an IPC endpoint and its peer. The endpoint owns the
// channel and deletes it through this base.
class IPCDataChannel
{
public:
    virtual ~IPCDataChannel();

    // Sends bytes to the peer; throws Exception when they cannot be queued.
    virtual void outgoing_data(const char* data, unsigned length) = 0;
    // The two format codes of the message layer's writers and readers.
    static constexpr int compact_format = 0;
    static constexpr int text_format = 1;

    // Format code the endpoint writes and reads on this channel.
    virtual int message_format() = 0;

    // Called by IPC::set_channel; the owner is not owned by the channel.
    void set_owner(IPC* owner);

protected:
    IPC* owner = nullptr;
};
