// zavi-perf: the client measured side by side with a floor in the same run.
// scripts/bench runs the subcommands and prints the table; each prints
// "ROW|item|ours|reference|ratio" lines (and "INFO|..." lines) on stdout.
//
//   codec                      decode and encode against pugixml and a bare writer
//   count decode|encode ours|ref N   N passes, for callgrind instruction counts
//   receive                    receive path into a unit window, offscreen
//   idle bare|unit WINDOWS SECONDS   CPU and memory of blinking windows (X display)
//   startup RUNS               first paint and peak memory of the client and a floor
#include "bench/perf/eventloophelpers.h"
#include "bench/perf/framemix.h"
#include "bench/perf/scriptedunit.h"
#include "calllog/calllogstore.h"
#include "lines/lines.h"
#include "message/message.h"
#include "surface/zavigui.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

using perf::cpuSeconds;
using perf::runFor;
using perf::waitFor;

// An empty asm that takes the value's address with a memory clobber makes the compiler assume the
// object is read, so the work that built it is not optimised away. It adds no instructions.
template <typename T> void keep(T&& value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // With an even count the two middle values are averaged: {4,1,3,2} gives 2.5, while {3,1,2}
    // gives 2.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double seconds(const std::function<void()>& work)
{
    // steady_clock is monotonic, so clock adjustments during a round do not skew the timing.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void row(const char* item, double ours, double reference, double ratio)
{
    // Flushed after every row so a script reading the pipe has each row even if a later step hangs
    // or the process is killed.
    std::printf("ROW|%s|%.4g|%.4g|%.3f\n", item, ours, reference, ratio);
    std::fflush(stdout);
}

void info(const char* what, double value)
{
    std::printf("INFO|%s|%.4g\n", what, value);
    std::fflush(stdout);
}

// ---- codec ---------------------------------------------------------------

// pugixml's tree copied into a Message the way a reader built on it would.
void copyNode(const pugi::xml_node& node, Message& message)
{
    // Recursive: the element's name, then each attribute parsed from its text, then element
    // children as nested messages. Text or CDATA children set message.text, and a later one
    // replaces an earlier one.
    message.name = node.name();
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        message.attributes.set(std::string(attribute.name()),
                               AttributeValue::from_string(std::string(attribute.value())));
    }
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element) {
            copyNode(child, *message.add_child(child.name()));
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            message.text = child.value();
        }
    }
}

void decodeOurs(const std::vector<std::string>& frames, long passes)
{
    for (long i = 0; i < passes; ++i) {
        for (const std::string& frame : frames) {
            // Message's string constructor does the whole parse; keep stops the result from being
            // discarded.
            Message m(frame);
            keep(m);
        }
    }
}

void decodePugi(const std::vector<std::string>& frames, long passes, bool copy)
{
    // One document is reused across frames, and load_buffer replaces its previous tree each time.
    pugi::xml_document doc;
    for (long i = 0; i < passes; ++i) {
        for (const std::string& frame : frames) {
            doc.load_buffer(frame.data(), frame.size());
            // With copy set, both sides end with the same Message; without it, only pugixml's
            // parse is timed, for the INFO line.
            if (copy) {
                Message m;
                copyNode(doc.document_element(), m);
                keep(m);
            } else {
                keep(doc);
            }
        }
    }
}

// The floor for encoding: the element written straight into a string.
void appendEscaped(std::string& out, const std::string& value)
{
    // Only the four characters that end a double-quoted attribute or start markup are escaped;
    // apostrophes and everything else pass through as they are.
    for (const char c : value) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
}

void encodeOurs(const std::vector<Message>& mix, long passes)
{
    std::string xml;
    for (long i = 0; i < passes; ++i) {
        for (const Message& m : mix) {
            // The same arguments the send path uses; the stripped result is a fresh string per
            // frame, so its allocation counts toward our cost.
            m.write_to_string(1, xml, false);
            std::string wire = strip_xml_declaration(xml);
            keep(wire);
        }
    }
}

void encodeMinimal(const std::vector<Message>& mix, long passes)
{
    for (long i = 0; i < passes; ++i) {
        for (const Message& m : mix) {
            // A fresh string per frame, so the floor also pays an allocation for every frame.
            std::string out;
            out += '<';
            out += m.name;
            // Walks the attributes in the map's own order; non-string values go through text(). No
            // declaration, children or text are written, which covers the flat frames of the mix.
            for (const auto& [key, value] : m.attributes) {
                out += ' ';
                out += key;
                out += "=\"";
                appendEscaped(out,
                              value.kind == AttributeValue::String ? value.string : value.text());
                out += '"';
            }
            out += "/>";
            keep(out);
        }
    }
}

// Rounds alternate the two sides so that a neighbour's build slows both.
void sideBySide(const char* item, const std::function<void()>& ours,
                const std::function<void()>& reference, long framesPerRound, int rounds)
{
    // a collects our round times, b the reference's.
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        // Odd rounds run the reference first; of 15 rounds, ours leads in eight and the reference
        // in seven.
        if (r % 2) {
            b.push_back(seconds(reference));
            a.push_back(seconds(ours));
        } else {
            a.push_back(seconds(ours));
            b.push_back(seconds(reference));
        }
    }
    const double ta = median(a), tb = median(b);
    // The rates are frames per second; the ratio is our time over the reference's, so a value
    // above 1 means slower than the floor.
    row(item, framesPerRound / ta, framesPerRound / tb, ta / tb);
}

int codec()
{
    const std::vector<std::string> frames = FrameMix::frames();
    const std::vector<Message> mix = FrameMix::messages();
    const long passes = 20000;
    // 20000 passes over the ten-frame mix make 200000 frames per timed round.
    const long perRound = passes * static_cast<long>(frames.size());
    const int rounds = 15;
    sideBySide(
        "decode", [&] { decodeOurs(frames, passes); }, [&] { decodePugi(frames, passes, true); },
        perRound, rounds);
    // Fifteen rounds of pugixml's parse without the copy, reported as an INFO line next to the
    // decode row.
    std::vector<double> dom;
    for (int r = 0; r < rounds; ++r) {
        dom.push_back(seconds([&] { decodePugi(frames, passes, false); }));
    }
    info("pugixml DOM only, frames/s", perRound / median(dom));
    sideBySide(
        "encode", [&] { encodeOurs(mix, passes); }, [&] { encodeMinimal(mix, passes); }, perRound,
        rounds);
    return 0;
}

int count(const QString& what, const QString& side, long passes)
{
    const std::vector<std::string> frames = FrameMix::frames();
    const std::vector<Message> mix = FrameMix::messages();
    // Any side other than "ours" runs the reference.
    const bool ours = side == "ours";
    // Warm once outside the measured part: first-use costs are not per frame.
    if (what == "decode") {
        // One pass runs before instrumentation starts, so callgrind does not count first-use
        // costs.
        ours ? decodeOurs(frames, 1) : decodePugi(frames, 1, true);
        // These macros are empty when valgrind's header is absent; the program then simply runs
        // the passes.
        CALLGRIND_START_INSTRUMENTATION;
        ours ? decodeOurs(frames, passes) : decodePugi(frames, passes, true);
        CALLGRIND_STOP_INSTRUMENTATION;
    } else {
        ours ? encodeOurs(mix, 1) : encodeMinimal(mix, 1);
        CALLGRIND_START_INSTRUMENTATION;
        ours ? encodeOurs(mix, passes) : encodeMinimal(mix, passes);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    return 0;
}

// ---- event-loop helpers ----------------------------------------------------

double residentMiB()
{
    // The second field of statm is resident pages, multiplied by the page size: 25600 pages of
    // 4096 bytes give 100 MiB. It returns 0 when the file cannot be opened.
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0;
}

// The call log every unit window records into, as in the program; set by
// main() for the commands that open unit windows.
CallLogStore* callLog = nullptr;

// A unit window logged in to its own scripted unit, surface shown.
struct UnitWindow
{
    ScriptedUnit unit;
    std::unique_ptr<ZAVIGui> gui;

    bool open()
    {
        // Logs in over loopback to this window's own scripted unit with fixed bench credentials.
        gui = std::make_unique<ZAVIGui>(QStringLiteral("127.0.0.1"), unit.port(),
                                        QStringLiteral("bench"), QStringLiteral("pw"));
        gui->setCallLog(callLog);
        IPCObject& session = gui->ipcSession();
        // Waits up to 10 s for IPC_READY; on false, gui stays constructed but is not logged in.
        if (!waitFor([&] { return session.currentState() == IPCObject::IPC_READY; }, 10000)) {
            return false;
        }
        // A fixed 1024x768, so every unit window paints the same area as BareView.
        gui->surfaceWindow()->resize(1024, 768);
        return true;
    }
};

// ---- receive ---------------------------------------------------------------

// The floor: the same bytes from the same kind of sender, read by a socket
// that only counts NULs.
struct NulCounter
{
    QTcpServer server;
    QTcpSocket reader;
    // The server-side end of the loopback pair, which the benchmark writes the wire bytes into.
    QTcpSocket* peer = nullptr;
    long frames = 0;

    bool open()
    {
        server.listen(QHostAddress::LocalHost);
        // Counts every NUL in each chunk read; a frame split across two reads is counted once,
        // when its NUL arrives.
        QObject::connect(&reader, &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = reader.readAll();
            const char* p = bytes.constData();
            const char* end = p + bytes.size();
            while ((p = static_cast<const char*>(std::memchr(p, '\0', end - p)))) {
                ++frames;
                ++p;
            }
        });
        reader.connectToHost(QHostAddress::LocalHost, server.serverPort());
        // Each end gets up to 5 s; if either fails, peer is never taken and open fails.
        if (!reader.waitForConnected(5000) || !server.waitForNewConnection(5000)) {
            return false;
        }
        peer = server.nextPendingConnection();
        return peer != nullptr;
    }
};

int receive()
{
    // Debug logging is off, so log output is not part of the receive cost.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    UnitWindow window;
    if (!window.open()) {
        std::fprintf(stderr, "receive: the unit window did not log in\n");
        return 1;
    }
    window.gui->surfaceWindow()->show();
    long delivered = 0;
    IPCObject& session = window.gui->ipcSession();
    // The mix holds only these three kinds, so delivered can reach each round's target.
    const auto countFrame = [&delivered](const Message&) { ++delivered; };
    QObject::connect(&session, &IPCObject::recvLineStatus, countFrame);
    QObject::connect(&session, &IPCObject::recvTimerTick, countFrame);
    QObject::connect(&session, &IPCObject::recvAncillaryData, countFrame);

    NulCounter floor;
    if (!floor.open()) {
        std::fprintf(stderr, "receive: loopback failed\n");
        return 1;
    }
    const int batch = 50000;
    // 50000 frames, which is five thousand full mixes in one buffer, handed over in a single send.
    const QByteArray wire = FrameMix::wire(batch);
    std::vector<double> ours, reference;
    // Fewer rounds for a run under callgrind, which counts from here.
    const int rounds = qEnvironmentVariableIsSet("ZAVI_PERF_ROUNDS")
                           ? qEnvironmentVariableIntValue("ZAVI_PERF_ROUNDS")
                           : 9;
    CALLGRIND_START_INSTRUMENTATION;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(seconds([&] {
            // The target is relative to what was already delivered, so rounds need no reset
            // between them.
            const long target = delivered + batch;
            window.unit.send(wire);
            // Returns at the target or after 60 s; the round's time includes the whole wait either
            // way.
            waitFor([&] { return delivered >= target; }, 60000);
        }));
        reference.push_back(seconds([&] {
            const long target = floor.frames + batch;
            floor.peer->write(wire);
            waitFor([&] { return floor.frames >= target; }, 60000);
        }));
    }
    // Checked after all rounds, so a session lost during the run prints no row.
    if (session.currentState() != IPCObject::IPC_READY) {
        std::fprintf(stderr, "receive: the session dropped\n");
        return 1;
    }
    // Rates are frames per second; the ratio is floor over ours, so above 1 means the floor is
    // faster, in the same sense as the codec rows.
    const double a = batch / median(ours), b = batch / median(reference);
    row("receive", a, b, b / a);
    return 0;
}

// ---- idle ------------------------------------------------------------------

// 36 ovals in three rows of twelve, toggled on the lamps' 225 ms timer: the
// floor for a window of blinking lamps.
struct BareView
{
    // The scene is the same size as the unit window's surface.
    QGraphicsScene scene{0, 0, 1024, 768};
    QGraphicsView view{&scene};
    std::vector<QGraphicsEllipseItem*> ovals;
    QTimer timer;
    bool on = false;

    BareView()
    {
        // Column i%12 every 80 px from x 40, row i/12 every 60 px from y 200: index 35 sits at
        // (920, 320).
        for (int i = 0; i < 36; ++i) {
            ovals.push_back(scene.addEllipse(40 + (i % 12) * 80, 200 + (i / 12) * 60, 54, 27,
                                             QPen(Qt::darkGray), QBrush(Qt::green)));
        }
        QObject::connect(&timer, &QTimer::timeout, [this] {
            on = !on;
            for (QGraphicsEllipseItem* oval : ovals) {
                oval->setBrush(on ? Qt::green : Qt::lightGray);
            }
        });
        // The same interval as the lamps, taken from Lines::blinkInterval.
        timer.start(Lines::blinkInterval);
        view.resize(1024, 768);
        view.show();
    }
};

int idle(const QString& kind, int windows, int secondsToRun)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    std::unique_ptr<BareView> bare;
    std::vector<std::unique_ptr<UnitWindow>> units;
    // Only one kind is built; for "bare", WINDOWS is only echoed in the output line.
    if (kind == "bare") {
        bare = std::make_unique<BareView>();
    } else {
        for (int i = 0; i < windows; ++i) {
            units.push_back(std::make_unique<UnitWindow>());
            if (!units.back()->open()) {
                std::fprintf(stderr, "idle: unit window %d did not log in\n", i);
                return 1;
            }
            units.back()->gui->surfaceWindow()->show();
            // Ringing lines blink, so each window is measured in its busy idle state.
            units.back()->unit.ringAllLines();
        }
    }
    runFor(3000); // shown, laid out and every line ringing
    // Resident memory is sampled once, after settling and before the measured span.
    const double rss = residentMiB();
    // Under callgrind, only the idle span is counted.
    CALLGRIND_START_INSTRUMENTATION;
    const double before = cpuSeconds();
    runFor(secondsToRun * 1000);
    const double cpu = cpuSeconds() - before;
    // CPU seconds are scaled to CPU seconds per minute: 0.3 s over 20 s prints 0.9000.
    std::printf("IDLE|%s|%d|%.4f|%.2f\n", qPrintable(kind), windows, cpu * 60.0 / secondsToRun,
                rss);
    return 0;
}

// ---- start-up ----------------------------------------------------------------

bool startOnce(const QString& program, double& ms, double& maxRssKiB)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The start is written as integer nanoseconds; FirstPaintProbe in the child subtracts it from
    // its own CLOCK_MONOTONIC reading, which shares this clock on one machine.
    env.insert("ZAVI_PERF_T0", QString::number(now.tv_sec * 1e9 + now.tv_nsec, 'f', 0));
    child.setProcessEnvironment(env);
    child.start(program, QStringList());
    // A child that has not finished within 30 s is killed, and the run fails.
    if (!child.waitForFinished(30000)) {
        child.kill();
        return false;
    }
    // Expects exactly the probe's "ms maxrss" output; anything else fails the run.
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2) {
        return false;
    }
    ms = fields[0].toDouble();
    // ru_maxrss is in KiB on Linux.
    maxRssKiB = fields[1].toDouble();
    return true;
}

int startup(int runs)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString app = dir + "/zavi-perf-startup-app";
    const QString ref = dir + "/zavi-perf-startup-ref";
    std::vector<double> appMs, refMs, appRss, refRss;
    // runs + 1 pairs, with the app and the reference alternating in each; the first pair is
    // discarded.
    for (int i = 0; i < runs + 1; ++i) {
        double ms = 0, rss = 0;
        // The first pair only warms the page cache.
        if (!startOnce(app, ms, rss)) {
            std::fprintf(stderr, "startup: %s failed\n", qPrintable(app));
            return 1;
        }
        if (i > 0) {
            appMs.push_back(ms);
            appRss.push_back(rss);
        }
        if (!startOnce(ref, ms, rss)) {
            std::fprintf(stderr, "startup: %s failed\n", qPrintable(ref));
            return 1;
        }
        if (i > 0) {
            refMs.push_back(ms);
            refRss.push_back(rss);
        }
    }
    row("startup-time", median(appMs), median(refMs), median(appMs) / median(refMs));
    // Peak memory is converted from KiB to MiB; the ratio is unaffected.
    row("startup-memory", median(appRss) / 1024, median(refRss) / 1024,
        median(appRss) / median(refRss));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Arguments are read from argv directly because codec and count run without a QApplication.
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i) {
            list << QString::fromLocal8Bit(argv[i]);
        }
        return list;
    }();
    const QString command = args.value(0);
    if (command == "codec") {
        return codec();
    }
    if (command == "count" && args.size() == 4) {
        return count(args[1], args[2], args[3].toLong());
    }
    // The windowed commands need QApplication; codec and count have already returned before it
    // exists.
    QApplication app(argc, argv);
    // The call log lives in a temporary directory that is removed on exit, so each run records
    // into a new file.
    const QTemporaryDir logDir;
    CallLogStore store(logDir.filePath(QStringLiteral("calllog.sqlite")));
    // ZAVI_PERF_CALLLOG=0 measures the windows without it, for comparison.
    if (qEnvironmentVariable("ZAVI_PERF_CALLLOG") != QLatin1String("0")) {
        callLog = &store;
    }
    if (command == "receive") {
        return receive();
    }
    if (command == "idle" && args.size() == 4) {
        return idle(args[1], args[2].toInt(), args[3].toInt());
    }
    if (command == "startup") {
        // RUNS defaults to 10.
        return startup(args.value(1, "10").toInt());
    }
    std::fprintf(stderr, "usage: zavi-perf codec | count decode|encode ours|ref N | receive |"
                         " idle bare|unit WINDOWS SECONDS | startup [RUNS]\n");
    return 2;
}
