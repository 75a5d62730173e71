// Any bytes from the network become a Message: reading must never crash, and
// whatever was read (even partly, before an Exception) must copy, convert and
// write safely. The compact form must be canonical: write -> read -> write
// gives the same bytes.
#include "message/exception.h"
#include "message/message.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void touchValues(const Message& m)
{
    for (const auto& [key, value] : m.attributes) {
        (void)value.text();
        (void)value.raw();
        (void)value.to_bool();
        (void)value.to_int();
        (void)value.to_uint();
        (void)value.to_float();
        (void)m.attributes.get_string(key.c_str(), QString());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Message message;
    try {
        message.read_from_string(bytes);
    } catch (const Exception&) {
        // Partly filled; it must still be a sound tree.
    }

    const Message copy(message);
    touchValues(copy);

    std::string text;
    copy.write_to_string(1, text, false);
    if (text.find('\0') != std::string::npos) {
        abort(); // a NUL would split the frame on the wire
    }

    std::string compact;
    try {
        copy.write_to_string(0, compact, false);
    } catch (const Exception&) {
        return 0; // a text frame can hold a name longer than the compact form allows
    }
    const Message back(compact);
    std::string again;
    back.write_to_string(0, again, false);
    if (again != compact) {
        abort();
    }
    return 0;
}
