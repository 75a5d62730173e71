// The compact record reader on its own, past the tag byte: any bytes must
// either give a record that ends inside them or throw Exception, and what it
// gives must write back and read again to the same record.
#include "message/exception.h"
#include "message/message.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* begin = reinterpret_cast<const char*>(data);
    const char* end = begin + size;
    Message message;
    const char* stop = nullptr;
    try {
        stop = parse_string_compact(message, begin, end);
    } catch (const Exception&) {
        // What was read before the shortage must still be a sound tree.
        const Message copy(message);
        std::string out;
        copy.write_to_string(1, out, false);
        return 0;
    }
    if (stop < begin || stop > end) {
        abort();
    }

    // Written back (values of fixed-size kinds in their full width, a
    // repeated key once) and read again, the record must be stable.
    std::string written;
    message.write_to_string(0, written, false);
    const Message again(written);
    std::string rewritten;
    again.write_to_string(0, rewritten, false);
    if (rewritten != written) {
        abort();
    }
    return 0;
}
