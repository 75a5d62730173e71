// Differential: wherever the plain writer takes a message, its text must be
// byte for byte the stream writer's (auto-formatting off). The input is cut
// into a small tree: NUL bytes separate the fields, and a field starting
// with 0x01 opens a child, 0x02 closes it; other fields alternate key and
// value of the current element, after its name. Every few values are stored
// as uint or bool so the text forms of other kinds are written too.
#include "message/message.h"
#include "message/plaintextwriter.h"
#include "message/streamtextwriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> fields(const uint8_t* data, size_t size)
{
    std::vector<std::string> out(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            out.emplace_back();
        } else {
            out.back().push_back(static_cast<char>(data[i]));
        }
    }
    return out;
}

Message build(const std::vector<std::string>& parts)
{
    Message root;
    std::vector<Message*> stack{&root};
    bool named = false;
    std::string key;
    bool haveKey = false;
    unsigned index = 0;
    for (const std::string& part : parts) {
        Message* current = stack.back();
        if (!part.empty() && part[0] == '\x01' && stack.size() < 8) {
            stack.push_back(current->add_child(part.substr(1)));
            named = true;
            haveKey = false;
        } else if (!part.empty() && part[0] == '\x02' && stack.size() > 1) {
            stack.pop_back();
            haveKey = false;
        } else if (!named) {
            current->name = part;
            named = true;
        } else if (!haveKey) {
            key = part;
            haveKey = true;
        } else {
            switch (++index % 5) {
            case 3:
                current->attributes.set_uint(key.c_str(), static_cast<unsigned>(part.size()) * 97u);
                break;
            case 4:
                current->attributes.set_bool(key.c_str(), part.size() % 2 == 0);
                break;
            default:
                current->attributes.set(key, AttributeValue::from_string(part));
            }
            haveKey = false;
        }
    }
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Message message = build(fields(data, size));
    std::string fast = "untouched";
    if (!PlainTextWriter::write(message, fast)) {
        if (fast != "untouched") {
            std::fprintf(stderr, "declined but wrote\n");
            abort();
        }
        return 0;
    }
    std::string reference;
    StreamTextWriter::write(message, reference, false);
    if (fast != reference) {
        std::fprintf(stderr, "texts differ:\n%s\n%s\n", fast.c_str(), reference.c_str());
        abort();
    }
    return 0;
}
