// Differential: wherever the plain-frame reader accepts a frame, it must
// build exactly the tree the stream reader builds from the same bytes, and
// leave what it does not set (the text, and everything when it declines)
// as it was.
#include "message/exception.h"
#include "message/message.h"
#include "message/plaintextreader.h"
#include "message/streamtextreader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool sameTree(const Message& a, const Message& b)
{
    if (a.name != b.name || a.text != b.text || a.attributes.size() != b.attributes.size() ||
        a.child_count() != b.child_count()) {
        return false;
    }
    auto ia = a.attributes.begin();
    for (auto ib = b.attributes.begin(); ib != b.attributes.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.kind != ib->second.kind ||
            ia->second.string != ib->second.string) {
            return false;
        }
    }
    return true; // the plain reader never adds children, and counts matched
}

Message prior()
{
    Message m;
    m.name = "prior";
    m.text = "prior text";
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Message fast = prior();
    if (!PlainTextReader::read(bytes.data(), bytes.size(), fast)) {
        if (!sameTree(fast, prior())) {
            std::fprintf(stderr, "declined but changed the message\n");
            abort();
        }
        return 0;
    }
    Message reference = prior();
    try {
        StreamTextReader::read(bytes.data(), bytes.size(), reference);
    } catch (const Exception& e) {
        std::fprintf(stderr, "plain frame accepted, stream reader threw: %s\n", e.what());
        abort();
    }
    if (!sameTree(fast, reference)) {
        std::fprintf(stderr, "trees differ\n");
        abort();
    }
    return 0;
}
