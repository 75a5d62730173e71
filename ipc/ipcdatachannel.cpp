/*
 * Gives the channel its virtual destructor and records its non-owning endpoint pointer.
 */
#include "ipc/ipcdatachannel.h"

IPCDataChannel::~IPCDataChannel() = default;

void IPCDataChannel::set_owner(IPC* owner)
{
    this->owner = owner;
}
