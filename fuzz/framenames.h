#pragma once

#include "ipc/ipc.h"
#include "message/message.h"

#include <string>
#include <vector>

// An endpoint that keeps the name of every frame it receives, in order.
class FrameNames : public IPC
{
public:
    void receive(const Message& message) override { names.push_back(message.name); }
    std::vector<std::string> names;
};
