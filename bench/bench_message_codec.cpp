// Decode and encode throughput of the frames a unit sends most, in frames per
// second ("items_per_second"): line_status and ancillary_data with nine
// attributes each, and the attribute-less timer_tick, in equal shares.
#include "message/message.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

std::vector<Message> frameMix()
{
    Message status;
    status.name = "line_status";
    status.attributes.set_uint("line_id", 3);
    status.attributes.set_string("location", "Springfield, IL");
    status.attributes.set_bool("utility", false);
    status.attributes.set_uint("time", 187);
    status.attributes.set_uint("ring_num", 2);
    status.attributes.set_bool("priority", true);
    status.attributes.set_bool("override", false);
    status.attributes.set_bool("locked", false);
    status.attributes.set_string("status", "on_hold_screened");

    Message ancillary;
    ancillary.name = "ancillary_data";
    ancillary.attributes.set_uint("line_id", 3);
    ancillary.attributes.set_string("name", "Margaret O'Connell");
    ancillary.attributes.set_string("location", "Springfield, IL");
    ancillary.attributes.set_string("topic", "Weekend traffic & the new bypass");
    ancillary.attributes.set_string("notes",
                                    "Long-time listener, \"calls every Friday\"; keep it short");
    ancillary.attributes.set_string("gender", "Female");
    ancillary.attributes.set_uint("genderidx", 2);
    ancillary.attributes.set_string("mood", "happy");
    ancillary.attributes.set_uint("moodidx", 1);

    Message tick;
    tick.name = "timer_tick";
    return {status, ancillary, tick};
}

// What travels on the wire: the text form without its declaration. The unit
// sends every value as text, so decoding yields string attributes.
std::vector<std::string> textFrames()
{
    std::vector<std::string> frames;
    for (const Message& m : frameMix()) {
        std::string xml;
        m.write_to_string(1, xml, false);
        frames.push_back(strip_xml_declaration(xml));
    }
    return frames;
}

std::vector<std::string> compactFrames()
{
    std::vector<std::string> frames;
    for (const Message& m : frameMix()) {
        std::string bytes;
        m.write_to_string(0, bytes, false);
        frames.push_back(bytes);
    }
    return frames;
}

void decode(benchmark::State& state, const std::vector<std::string>& frames)
{
    for (auto _ : state) {
        for (const std::string& frame : frames) {
            Message m(frame);
            benchmark::DoNotOptimize(m.attributes.get_uint("line_id", 0));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(frames.size()));
}

void BM_DecodeText(benchmark::State& state)
{
    decode(state, textFrames());
}

void BM_DecodeCompact(benchmark::State& state)
{
    decode(state, compactFrames());
}

// The send path: text form, declaration stripped, as the IPC endpoint does.
void BM_EncodeText(benchmark::State& state)
{
    const std::vector<Message> mix = frameMix();
    std::string xml;
    for (auto _ : state) {
        for (const Message& m : mix) {
            m.write_to_string(1, xml, false);
            benchmark::DoNotOptimize(strip_xml_declaration(xml));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(mix.size()));
}

void BM_EncodeCompact(benchmark::State& state)
{
    const std::vector<Message> mix = frameMix();
    std::string bytes;
    for (auto _ : state) {
        for (const Message& m : mix) {
            m.write_to_string(0, bytes, false);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(mix.size()));
}

// The latest-message store keeps a deep copy of every received frame.
void BM_CopyDecoded(benchmark::State& state)
{
    std::vector<Message> decoded;
    for (const std::string& frame : textFrames()) {
        decoded.emplace_back(frame);
    }
    for (auto _ : state) {
        for (const Message& m : decoded) {
            Message copy(m);
            benchmark::DoNotOptimize(copy.name.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(decoded.size()));
}

} // namespace

BENCHMARK(BM_DecodeText);
BENCHMARK(BM_EncodeText);
BENCHMARK(BM_DecodeCompact);
BENCHMARK(BM_EncodeCompact);
BENCHMARK(BM_CopyDecoded);

BENCHMARK_MAIN();
