/*
 * Serves the talent board's fixed files with libmicrohttpd. The constructor loads the page, style
 * sheet, script, icon and one image per mood key from the program's resources into a path table.
 * start adds /board.json, checks the certificate pair, builds an IPv4 or IPv6 bind address and
 * starts a daemon with its own polling thread, which calls answer for each request. answer only
 * reads the table through resource, which is why start stops any running daemon before it replaces
 * the config.
 */
#include "board/boardhttp.h"

#include "session/callerinfo.h"

#include <QFile>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace {

QByteArray readResource(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty body, which resource then treats as not found.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

MHD_Result answer(void* self, MHD_Connection* connection, const char* url, const char* method,
                  const char*, const char*, size_t* uploadSize, void** state);

} // namespace

BoardHttp::BoardHttp()
{
    resources.insert(
        "/", {"text/html; charset=utf-8", readResource(QStringLiteral(":/board/index.html"))});
    resources.insert("/board.css", {"text/css; charset=utf-8",
                                    readResource(QStringLiteral(":/board/board.css"))});
    resources.insert("/board.js", {"text/javascript; charset=utf-8",
                                   readResource(QStringLiteral(":/board/board.js"))});
    resources.insert("/icon.png",
                     {"image/png", readResource(QStringLiteral(":/icons/zavi_logo_100.png"))});
    // Paths are /mood/ plus the key plus .png, built from the same CallerInfo::moodKeys whose
    // entries the feed sends as a caller's mood.
    for (const char* mood : CallerInfo::moodKeys) {
        const QString name = QStringLiteral("emoticon_%1_26@2x.png").arg(QLatin1String(mood));
        resources.insert("/mood/" + QByteArray(mood) + ".png",
                         {"image/png", readResource(QStringLiteral(":/icons/") + name)});
    }
}

BoardHttp::~BoardHttp()
{
    // Stops the daemon before resources is destroyed, because its thread reads the bodies in
    // place.
    stop();
}

bool BoardHttp::start(const QHostAddress& address, quint16 port, const QByteArray& config,
                      const QByteArray& certificate, const QByteArray& key)
{
    // Stopping first keeps the server thread away from the table while /board.json is replaced.
    stop();
    resources.insert("/board.json", {"application/json", config});
    // Giving only one of the two is refused; giving neither means plain HTTP.
    if (certificate.isEmpty() != key.isEmpty()) {
        error = QStringLiteral("a certificate needs its key, and a key its certificate");
        return false;
    }
    if (!certificate.isEmpty() && MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES) {
        error = QStringLiteral("this libmicrohttpd has no TLS");
        return false;
    }
    // Kept in members because the daemon reads them from memory while it runs; constData of a
    // QByteArray is always followed by a NUL.
    certificatePem = certificate;
    keyPem = key;

    sockaddr_in v4{};
    sockaddr_in6 v6{};
    const sockaddr* bindAddress = nullptr;
    // The daemon polls on its own thread, picks its polling method itself and logs its errors.
    unsigned int flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_USE_ERROR_LOG;
    // Any address that is not IPv6 takes the IPv4 branch.
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        v6.sin6_family = AF_INET6;
        // Ports go in network byte order; port 0 lets the system choose a free one.
        v6.sin6_port = htons(port);
        const Q_IPV6ADDR raw = address.toIPv6Address();
        std::memcpy(&v6.sin6_addr, &raw, sizeof raw);
        bindAddress = reinterpret_cast<const sockaddr*>(&v6);
        flags |= MHD_USE_IPv6;
    } else {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        v4.sin_addr.s_addr = htonl(address.toIPv4Address());
        bindAddress = reinterpret_cast<const sockaddr*>(&v4);
    }
    if (isSecure()) {
        // At most 64 connections at once, and a connection idle for 30 seconds is closed.
        daemon = MHD_start_daemon(flags | MHD_USE_TLS, port, nullptr, nullptr, &answer, this,
                                  MHD_OPTION_SOCK_ADDR, bindAddress, MHD_OPTION_CONNECTION_LIMIT,
                                  64u, MHD_OPTION_CONNECTION_TIMEOUT, 30u,
                                  MHD_OPTION_HTTPS_MEM_CERT, certificatePem.constData(),
                                  MHD_OPTION_HTTPS_MEM_KEY, keyPem.constData(), MHD_OPTION_END);
    } else {
        daemon = MHD_start_daemon(flags, port, nullptr, nullptr, &answer, this,
                                  MHD_OPTION_SOCK_ADDR, bindAddress, MHD_OPTION_CONNECTION_LIMIT,
                                  64u, MHD_OPTION_CONNECTION_TIMEOUT, 30u, MHD_OPTION_END);
    }
    if (!daemon) {
        error =
            isSecure()
                ? QStringLiteral("cannot serve HTTPS on %1 port %2 (is the port free, "
                                 "and does the key belong to the certificate?)")
                      .arg(address.toString())
                      .arg(port)
                : QStringLiteral("cannot listen on %1 port %2").arg(address.toString()).arg(port);
        // Cleared so that isSecure reports false for a daemon that never started.
        certificatePem.clear();
        keyPem.clear();
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    // With port 0 the port actually bound is read back from the daemon; the requested port is kept
    // if the daemon cannot say.
    boundPort = info ? info->port : port;
    error.clear();
    return true;
}

void BoardHttp::stop()
{
    if (daemon) {
        MHD_stop_daemon(daemon);
        daemon = nullptr;
    }
    boundPort = 0;
    certificatePem.clear();
    keyPem.clear();
}

const BoardHttp::Resource* BoardHttp::resource(const QByteArray& path) const
{
    const auto it = resources.constFind(path);
    // An empty body counts as missing, so a file that failed to load answers 404 instead of an
    // empty 200.
    return it != resources.constEnd() && !it->body.isEmpty() ? &*it : nullptr;
}

namespace {

MHD_Result answer(void* self, MHD_Connection* connection, const char* url, const char* method,
                  const char*, const char*, size_t* uploadSize, void** state)
{
    // The first call announces a request; a body (there should be none)
    // comes in later calls and is thrown away.
    if (!*state) {
        // State starts null for each request; pointing it at a static marks the request as seen
        // without allocating anything that would need freeing.
        static int seen;
        *state = &seen;
        return MHD_YES;
    }
    // Zeroing uploadSize tells libmicrohttpd this piece of body was consumed; the reply waits for
    // the final call, which comes with nothing left.
    if (*uploadSize != 0) {
        *uploadSize = 0;
        return MHD_YES;
    }
    const bool head = std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
    // Any method other than GET or HEAD gets 405 with an Allow header.
    if (!head && std::strcmp(method, MHD_HTTP_METHOD_GET) != 0) {
        static const char refusal[] = "Only GET and HEAD\n";
        MHD_Response* response = MHD_create_response_from_buffer(
            sizeof refusal - 1, const_cast<char*>(refusal), MHD_RESPMEM_PERSISTENT);
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
        const MHD_Result result =
            MHD_queue_response(connection, MHD_HTTP_METHOD_NOT_ALLOWED, response);
        MHD_destroy_response(response);
        return result;
    }
    const BoardHttp::Resource* it = static_cast<const BoardHttp*>(self)->resource(QByteArray(url));
    static const char missing[] = "Not found\n";
    const bool found = it != nullptr;
    // The bodies live as long as the daemon, which is stopped before they go.
    MHD_Response* response =
        found ? MHD_create_response_from_buffer(size_t(it->body.size()),
                                                const_cast<char*>(it->body.constData()),
                                                MHD_RESPMEM_PERSISTENT)
              : MHD_create_response_from_buffer(sizeof missing - 1, const_cast<char*>(missing),
                                                MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE,
                            found ? it->type.constData() : "text/plain; charset=utf-8");
    // no-store keeps browsers from caching the page and its config. The policy lets the script
    // open ws or wss connections but load nothing from other origins, and forbids framing the
    // page.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(response, "Content-Security-Policy",
                            "default-src 'self'; connect-src 'self' ws: wss:; "
                            "frame-ancestors 'none'");
    const MHD_Result result =
        MHD_queue_response(connection, found ? MHD_HTTP_OK : MHD_HTTP_NOT_FOUND, response);
    // The queued response keeps its own reference, so releasing this one right after queuing is
    // the usual libmicrohttpd pattern.
    MHD_destroy_response(response);
    return result;
}

} // namespace
