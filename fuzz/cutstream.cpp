/*
 * Splits a fuzz input into up to 15 cut lengths and a byte stream, then hands out chunk lengths
 * and the frames the stream should yield. parse() must succeed before nextStep() or frames() are
 * used. frames() decodes each non-empty NUL-terminated piece alone with Message.
 */
#include "cutstream.h"

#include "message/exception.h"
#include "message/message.h"

bool CutStream::parse(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return false;
    }
    // Only the low four bits count, so 0 to 15 cuts; for example, a first byte of 0x23 gives 3.
    const size_t cutCount = data[0] & 0x0f;
    if (size < 1 + cutCount) {
        return false;
    }
    cuts.assign(data + 1, data + 1 + cutCount);
    cut = 0;
    stream.assign(reinterpret_cast<const char*>(data + 1 + cutCount), size - 1 - cutCount);
    return true;
}

size_t CutStream::nextStep()
{
    // The cuts repeat in turn; for example, a cut byte of 200 gives 200 % 64 + 1 = 9 bytes.
    return cuts.empty() ? stream.size() : (cuts[cut++ % cuts.size()] % 64) + 1;
}

CutStream::Frames CutStream::frames() const
{
    Frames out;
    size_t start = 0;
    // Adjacent NULs give empty pieces, which are skipped; start ends just past the last NUL, so
    // tail counts what follows it.
    for (size_t nul = stream.find('\0'); nul != std::string::npos;
         start = nul + 1, nul = stream.find('\0', start)) {
        if (nul > start) {
            try {
                out.names.push_back(Message(stream.substr(start, nul - start)).name);
            } catch (const Exception&) {
                out.undecodable = true;
                return out;
            }
        }
    }
    out.tail = stream.size() - start;
    return out;
}
