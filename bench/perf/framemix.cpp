/*
 * Builds the replayed traffic of a busy unit. messages() assembles ten frames with every value set
 * as text. frames() serialises each one to its text form without a declaration. wire() joins
 * `count` of them, each NUL-terminated, cycling through the mix.
 */
#include "bench/perf/framemix.h"

namespace {

const char* const statuses[] = {"ringing",    "on hold",        "on screened hold", "on air",
                                "on handset", "on hook (idle)", "ringing"};

Message lineStatus(unsigned line, const char* status)
{
    // As a unit sends it: every value as text.
    Message m;
    m.name = "line_status";
    m.attributes.set_string("line_id", std::to_string(line));
    m.attributes.set_string("location", "0");
    m.attributes.set_string("utility", "false");
    m.attributes.set_string("time", std::to_string(60 + line * 7));
    m.attributes.set_string("ring_num", "2");
    m.attributes.set_string("priority", line % 3 == 0 ? "true" : "false");
    m.attributes.set_string("override", "false");
    m.attributes.set_string("locked", "false");
    m.attributes.set_string("status", status);
    return m;
}

Message ancillary(unsigned line)
{
    Message m;
    m.name = "ancillary_data";
    m.attributes.set_string("line_id", std::to_string(line));
    m.attributes.set_string("name", "Margaret O'Connell");
    m.attributes.set_string("location", "Springfield, IL");
    m.attributes.set_string("topic", "Weekend traffic & the new bypass");
    m.attributes.set_string("notes", "Long-time listener, \"calls every Friday\"; keep it short");
    m.attributes.set_string("gender", "Female");
    m.attributes.set_string("genderidx", "2");
    m.attributes.set_string("mood", "happy");
    m.attributes.set_string("moodidx", "1");
    return m;
}

} // namespace

std::vector<Message> FrameMix::messages()
{
    std::vector<Message> mix;
    Message tick;
    tick.name = "timer_tick";
    // Ten frames in the order a unit interleaves them; the line and status
    // vary so the receive path does real work on every frame.
    for (unsigned i = 0; i < 7; ++i) {
        mix.push_back(lineStatus(i, statuses[i]));
        // Ticks follow the third and sixth line_status, giving the order s0 s1 s2 tick s3 s4 s5
        // tick s6 ancillary.
        if (i == 2 || i == 5) {
            mix.push_back(tick);
        }
    }
    mix.push_back(ancillary(4));
    return mix;
}

std::vector<std::string> FrameMix::frames()
{
    std::vector<std::string> out;
    for (const Message& m : messages()) {
        std::string xml;
        m.write_to_string(1, xml, false);
        out.push_back(strip_xml_declaration(xml));
    }
    return out;
}

QByteArray FrameMix::wire(int count)
{
    const std::vector<std::string> mix = frames();
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        // The index wraps modulo the mix size, so a count of 25 gives two full mixes and then the
        // first five frames again.
        const std::string& frame = mix[static_cast<size_t>(i) % mix.size()];
        bytes.append(frame.data(), static_cast<int>(frame.size()));
        // The NUL ends each frame; NulCounter in main counts frames by these bytes.
        bytes.append('\0');
    }
    return bytes;
}
