// The endpoint's framing: a byte stream cut at arbitrary points and fed the
// way the TCP channel feeds it (the unused tail kept and offered again with
// the next chunk) must deliver exactly the non-empty NUL-terminated frames of
// the stream, in order, whatever the cuts, and keep only the unterminated
// tail.
#include "cutstream.h"
#include "framenames.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CutStream input;
    if (!input.parse(data, size)) {
        return 0;
    }
    const std::string& stream = input.bytes();
    // A frame that cannot be decoded stops the connection; feeding such a
    // stream must fail, and must not crash.
    const CutStream::Frames expected = input.frames();

    FrameNames endpoint;
    endpoint.set_channel(new NullChannel);
    std::string pending;
    size_t offset = 0;
    bool failed = false;
    while (offset < stream.size() && !failed) {
        const size_t step = input.nextStep();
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

    if (failed != expected.undecodable) {
        abort(); // only a frame that fails on its own may fail in the stream
    }
    if (failed) {
        return 0;
    }
    if (endpoint.names != expected.names || pending.size() != expected.tail) {
        abort();
    }
    return 0;
}
