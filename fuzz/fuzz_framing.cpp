// The endpoint's framing: a byte stream cut at arbitrary points and fed the
// way the TCP channel feeds it (the unused tail kept and offered again with
// the next chunk) must deliver exactly the non-empty NUL-terminated frames of
// the stream, in order, whatever the cuts. The first input bytes choose the
// cut points; the rest is the stream.
#include "ipc/ipc.h"
#include "ipc/ipcdatachannel.h"
#include "message/exception.h"
#include "message/message.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class NullChannel : public IPCDataChannel
{
public:
    void outgoing_data(const char*, unsigned) override {}
    int message_format() override { return 1; }
};

class Receiver : public IPC
{
public:
    void receive(const Message& message) override { names.push_back(message.name); }
    std::vector<std::string> names;
};

// Every non-empty frame of a stream, decoded on its own.
std::vector<std::string> expectedNames(const std::string& stream)
{
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t nul = stream.find('\0'); nul != std::string::npos;
         start = nul + 1, nul = stream.find('\0', start)) {
        if (nul > start) {
            names.push_back(Message(stream.substr(start, nul - start)).name);
        }
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    // First byte: how many cut lengths follow (up to 15), one byte each.
    const size_t cutCount = data[0] & 0x0f;
    if (size < 1 + cutCount) {
        return 0;
    }
    std::vector<size_t> cuts(data + 1, data + 1 + cutCount);
    const std::string stream(reinterpret_cast<const char*>(data + 1 + cutCount),
                             size - 1 - cutCount);

    std::vector<std::string> expected;
    try {
        expected = expectedNames(stream);
    } catch (const Exception&) {
        // A frame that cannot be decoded stops the connection; the stream
        // as a whole is then not comparable, but feeding it must not crash.
        expected.clear();
        expected.push_back("\x01undecodable");
    }

    Receiver endpoint;
    endpoint.set_channel(new NullChannel);
    std::string pending;
    size_t offset = 0;
    size_t cut = 0;
    bool failed = false;
    while (offset < stream.size() && !failed) {
        // A zero cut length means one byte, so the stream always advances.
        const size_t step = cuts.empty() ? stream.size() : (cuts[cut++ % cuts.size()] % 64) + 1;
        pending.append(stream, offset, step);
        offset += step;
        size_t used = 0;
        try {
            while (used < pending.size()) {
                const unsigned n = endpoint.incoming_data(
                    pending.data() + used, static_cast<unsigned>(pending.size() - used));
                if (n == 0) {
                    break;
                }
                if (n > pending.size() - used) {
                    abort(); // claimed more than it was given
                }
                used += n;
            }
        } catch (const Exception&) {
            failed = true;
        }
        pending.erase(0, used);
    }

    if (failed) {
        if (expected.size() != 1 || expected[0] != "\x01undecodable") {
            abort(); // only a frame that fails on its own may fail in the stream
        }
        return 0;
    }
    if (endpoint.names != expected) {
        abort();
    }
    // Whatever is left over is the unterminated tail of the stream.
    if (pending.find('\0') != std::string::npos) {
        abort();
    }
    return 0;
}
