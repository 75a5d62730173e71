#pragma once

#include "message/message.h"

#include <vector>

// Pre-order walk with an explicit stack: enter(m) before m's children, leave(m)
// after them; groups in name order, each group in list order.
template <typename Enter, typename Leave>
inline void walk(const Message& root, Enter enter, Leave leave)
{
    struct Frame
    {
        const Message* message;
        Message::Children::const_iterator group;
        size_t index;
    };
    std::vector<Frame> stack;
    enter(root);
    stack.push_back({&root, root.children.begin(), 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        while (top.group != top.message->children.end() && top.index >= top.group->second.size()) {
            ++top.group;
            top.index = 0;
        }
        if (top.group == top.message->children.end()) {
            leave(*top.message);
            stack.pop_back();
            continue;
        }
        const Message& child = *top.group->second[top.index++];
        enter(child);
        stack.push_back({&child, child.children.begin(), 0});
    }
}
