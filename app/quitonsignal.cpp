/*
 * Routes termination signals through a socket pair. The handler writes the signal number as one
 * byte into signalPipe[0]. The notifier on signalPipe[1] then wakes readSignal in the event loop,
 * which emits quitRequested once per byte. The constructor installs the handlers, and the
 * destructor restores the defaults before closing both ends.
 */
#include "app/quitonsignal.h"

#include "app/applogging.h"

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the handler, read by the notifier; one pair per process.
int signalPipe[2] = {-1, -1};

const int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void forwardSignal(int number)
{
    // write may change errno, and the interrupted code may be about to read it, so the value is
    // put back.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing but async-signal-safe calls here; a full pipe means a quit is
    // already on its way.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = saved;
}

} // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent)
{
    // A second instance finds the pair already open, installs nothing and leaves isInstalled
    // false.
    if (signalPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        qCWarning(zaviApp) << "QuitOnSignal: cannot watch for termination signals";
        return;
    }
    notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitOnSignal::readSignal);
    for (int number : handledSignals) {
        struct sigaction action = {};
        action.sa_handler = forwardSignal;
        sigemptyset(&action.sa_mask);
        // System calls interrupted by the handler are restarted instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
}

QuitOnSignal::~QuitOnSignal()
{
    if (!notifier) {
        return;
    }
    // Default handlers come back before the descriptors close, so a late signal never writes to a
    // closed socket.
    for (int number : handledSignals) {
        ::signal(number, SIG_DFL);
    }
    delete notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void QuitOnSignal::readSignal()
{
    unsigned char byte = 0;
    // The socket is non-blocking, so the loop drains every queued byte and stops once none is
    // left; two signals give two emissions.
    while (::read(signalPipe[1], &byte, 1) == 1) {
        qCInfo(zaviApp) << "signal" << int(byte) << "received: quitting";
        emit quitRequested(int(byte));
    }
}
