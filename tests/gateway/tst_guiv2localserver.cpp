// The loopback console server over real sockets: what each request gets
// (status, headers, body), the paths and symbolic links that never lead out
// of the build folder, the Host and Origin checks, the secret prefix and the
// websocket hand-over.
#include "gateway/console/GuiV2LocalServer.h"
#include "tests/gateway/LoopbackHttp.h"
#include "tests/sim/FakeConsoleHost.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketHandshakeOptions>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using loopbackhttp::Answer;

namespace {

constexpr int kWaitMs = 30000;
const QByteArray kIndex = "<!doctype html><title>console</title>";
const QByteArray kScript = "console.log(1)";
// 3000 equal bytes shrink a great deal, so the plain and the compressed module cannot be mistaken
// for each other when a body is compared.
const QByteArray kModule(3000, '\x07');

// Creates missing parent folders first, so a test can name a file in a subfolder directly. Inside
// this file, write() with a path is this helper and ::write() is the POSIX call on a descriptor. A
// failed QVERIFY returns from here, not from the caller.
void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

// Every test talks to a server of its own over a TCP connection, and most compare the complete
// answer. The rows come from the slots ending in _data, and init() runs before each row.
class TestGuiV2LocalServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void requests_data();
    void requests();
    void compressedModule_data();
    void compressedModule();
    void symbolicLinks_data();
    void symbolicLinks();
    void linkBeyondPathLength();
    void linkSwappedWhileServed();
    void fifoNeverBlocks();
    void foreignHosts_data();
    void foreignHosts();
    void oversizedHead();
    void webSocketOrigin_data();
    void webSocketOrigin();
    void loopbackOnly();
    void webSocketReachesBroker();

private:
    QByteArray get(const QByteArray& path, const QByteArray& method = "GET") const
    {
        return loopbackhttp::get(path, mPort, method);
    }
    // The server gives its prefix without a leading slash; it is added here so that the result can
    // begin a request path.
    QByteArray prefix() const { return '/' + mServer->urlPrefix().toUtf8(); }
    // The cookie the console's page hands to its websocket: name=value.
    QByteArray pageCookie() const
    {
        // Loads the page as a browser would and keeps what stands before the first semicolon of
        // Set-Cookie, dropping the attributes. Without that header the result is empty, which
        // webSocketRequest() treats as no cookie.
        const Answer page = loopbackhttp::exchange(mPort, get(prefix() + '/'));
        return page.header("Set-Cookie").split(';').value(0);
    }
    // The query is appended as it stands and so has to bring its own question mark. An empty
    // cookie leaves the header out altogether instead of sending an empty one.
    QNetworkRequest webSocketRequest(const QByteArray& cookie, const QString& query = {}) const
    {
        QNetworkRequest request(
            QUrl(QStringLiteral("ws://127.0.0.1:%1/websocket-mqtt%2").arg(mPort).arg(query)));
        if (!cookie.isEmpty())
            request.setRawHeader("Cookie", cookie);
        return request;
    }

    std::unique_ptr<QTemporaryDir> mDir;
    std::unique_ptr<GuiV2LocalServer> mServer;
    QString mBuild;
    quint16 mPort = 0;
};

// Lays out a small build folder and starts a new server on it. The port differs from run to run,
// so the tests put it into their requests at run time.
void TestGuiV2LocalServer::init()
{
    mDir = std::make_unique<QTemporaryDir>();
    mBuild = mDir->path() + QStringLiteral("/0123abcd");
    write(mBuild + QStringLiteral("/index.html"), kIndex);
    write(mBuild + QStringLiteral("/orlin-gui-v2.js"), kScript);
    write(mBuild + QStringLiteral("/logo.PNG"), "png");
    write(mBuild + QStringLiteral("/icons/favicon.ico"), "ico");
    // Placed beside the build folder, one level up. It is the target that the paths and links in
    // the tests try to reach, and its content, "outside", is what must not turn up in an answer.
    write(mDir->path() + QStringLiteral("/secret.txt"), "outside");
    mServer = std::make_unique<GuiV2LocalServer>();
    mPort = mServer->start(mBuild, 0);
    // start() returns the port it listens on; 0 means that it has none.
    QVERIFY(mPort != 0);
    // The name of the build folder is the last part of the prefix; the part before it is the
    // server's secret.
    QVERIFY(mServer->urlPrefix().endsWith(QLatin1String("/0123abcd")));
}

// Rows with status 200 carry the caching rule: the page is sent with no-store, and other files of
// the build may be kept for good, since they lie under a prefix that names the build. Refusals are
// plain text with no-cache.
void TestGuiV2LocalServer::requests_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path"); // "~" stands for the prefix
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("cache");
    QTest::addColumn<QByteArray>("body");

    const QByteArray html = "text/html; charset=utf-8";
    const QByteArray noStore = "no-store";
    const QByteArray immutable = "public, max-age=31536000, immutable";
    const QByteArray text = "text/plain";
    const QByteArray noCache = "no-cache";
    QTest::newRow("prefix") << QByteArray("GET") << QByteArray("~") << 200 << html << noStore
                            << kIndex;
    QTest::newRow("prefix slash") << QByteArray("GET") << QByteArray("~/") << 200 << html << noStore
                                  << kIndex;
    QTest::newRow("script") << QByteArray("GET") << QByteArray("~/orlin-gui-v2.js") << 200
                            << QByteArray("text/javascript") << immutable << kScript;
    // An empty segment between two slashes is dropped, so this is the same file as with one.
    QTest::newRow("double slash") << QByteArray("GET") << QByteArray("~//index.html") << 200 << html
                                  << noStore << kIndex;
    QTest::newRow("query") << QByteArray("GET") << QByteArray("~/index.html?x=1") << 200 << html
                           << noStore << kIndex;
    // There is no folder "a" in the build. The answer is still 200, so the dots are resolved in
    // the text of the path and not by walking the disk.
    QTest::newRow("dot-dot inside")
        << QByteArray("GET") << QByteArray("~/a/../index.html") << 200 << html << noStore << kIndex;
    QTest::newRow("lower-case method")
        << QByteArray("get") << QByteArray("~/") << 200 << html << noStore << kIndex;
    QTest::newRow("head") << QByteArray("HEAD") << QByteArray("~/") << 200 << html << noStore
                          << QByteArray();
    QTest::newRow("head, lower case") << QByteArray("head") << QByteArray("~/index.html") << 200
                                      << html << noStore << QByteArray();
    // The method does not change what is sent: a POST is answered with the file, as a GET is, and
    // its body is of no use to the server.
    QTest::newRow("post") << QByteArray("POST") << QByteArray("~/index.html") << 200 << html
                          << noStore << kIndex;
    // The ending is compared with its case, so "PNG" has no type of its own and gets the general
    // one.
    QTest::newRow("upper-case ending")
        << QByteArray("GET") << QByteArray("~/logo.PNG") << 200
        << QByteArray("application/octet-stream") << immutable << QByteArray("png");
    // One step up from the root leaves nothing to stand on, which is answered with 403. A path
    // that merely names nothing gets 404.
    QTest::newRow("climbing out") << QByteArray("GET") << QByteArray("/../x") << 403 << text
                                  << noCache << QByteArray("Forbidden");
    // Below the prefix, "a/.." is back at the build folder and the two further steps leave it. The
    // prefix has at least two segments, so the whole path would still lie under the root; the 403
    // shows that the steps are counted from the build folder.
    QTest::newRow("climbing out below the prefix")
        << QByteArray("GET") << QByteArray("~/a/../../../secret.txt") << 403 << text << noCache
        << QByteArray("Forbidden");
    QTest::newRow("climbing out, head")
        << QByteArray("HEAD") << QByteArray("/a/../../x") << 403 << text << noCache << QByteArray();
    QTest::newRow("directory") << QByteArray("GET") << QByteArray("~/icons/") << 404 << text
                               << noCache << QByteArray("Not found");
    QTest::newRow("missing") << QByteArray("GET") << QByteArray("~/nothing.js") << 404 << text
                             << noCache << QByteArray("Not found");
    // Without the secret the answer is the same 404 as for a missing file, so it does not tell
    // whether the file exists.
    QTest::newRow("without the prefix") << QByteArray("GET") << QByteArray("/index.html") << 404
                                        << text << noCache << QByteArray("Not found");
    QTest::newRow("root") << QByteArray("GET") << QByteArray("/") << 404 << text << noCache
                          << QByteArray("Not found");
    QTest::newRow("build folder without the secret")
        << QByteArray("GET") << QByteArray("/0123abcd/index.html") << 404 << text << noCache
        << QByteArray("Not found");
    // The prefix must be followed by a slash or by the end of the path. A bare comparison of
    // beginnings would take "q" for a part of it.
    QTest::newRow("prefix as a longer name") << QByteArray("GET") << QByteArray("~q/index.html")
                                             << 404 << text << noCache << QByteArray("Not found");
    QTest::newRow("control character") << QByteArray("GET") << QByteArray("~/index.html\x01") << 404
                                       << text << noCache << QByteArray("Not found");
}

void TestGuiV2LocalServer::requests()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, cache);
    QFETCH(QByteArray, body);
    // The fetched values are copies, so the path can be changed here. The prefix holds a secret
    // made at start and cannot be written into the rows.
    path.replace('~', prefix());
    QByteArray request = get(path, method);
    // Adds a length header and five bytes of body by replacing the blank line, which occurs once
    // in the request. The server has to cope with these unread or read bytes and still deliver its
    // whole answer.
    if (method == "POST")
        request.replace("\r\n\r\n", "\r\nContent-Length: 5\r\n\r\nhello");
    const Answer answer = loopbackhttp::exchange(mPort, request);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.header("Content-Type"), type);
    QCOMPARE(answer.header("Cache-Control"), cache);
    // Each connection carries one request; the end of an answer is also the end of its connection.
    QCOMPARE(answer.header("Connection"), QByteArray("close"));
    QCOMPARE(answer.body, body);
    // A HEAD answer announces the length the GET would have.
    const qsizetype length =
        method.toUpper() != "HEAD" ? body.size() : (status == 200 ? kIndex.size() : 9);
    // For HEAD the expected body is empty, so the length is taken from what a GET would send: the
    // page for 200, or 9, since "Forbidden" and "Not found" both have nine letters. The HEAD rows
    // with 200 all ask for the page; one for another file would need its size here.
    QCOMPARE(answer.header("Content-Length"), QByteArray::number(length));
}

void TestGuiV2LocalServer::compressedModule_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("compressed");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("encoding");

    // The page asks for the plain name while the disk holds the compressed file. The answer has to
    // name the encoding, or the browser would take the gzip bytes for the module.
    QTest::newRow("compressed only")
        << false << true << QByteArray("orlin-gui-v2.wasm") << 200 << QByteArray("gzip");
    QTest::newRow("both: the plain file wins")
        << true << true << QByteArray("orlin-gui-v2.wasm") << 200 << QByteArray();
    // other.wasm.gz does lie in the folder for this row, so the 404 comes from the rule and not
    // from a missing file.
    QTest::newRow("another module has no fall-back")
        << false << true << QByteArray("other.wasm") << 404 << QByteArray();
}

void TestGuiV2LocalServer::compressedModule()
{
    QFETCH(bool, plain);
    QFETCH(bool, compressed);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QByteArray, encoding);
    const QByteArray gz = FakeConsoleHost::gzip(kModule);
    if (plain)
        write(mBuild + QStringLiteral("/orlin-gui-v2.wasm"), kModule);
    if (compressed) {
        write(mBuild + QStringLiteral("/orlin-gui-v2.wasm.gz"), gz);
        write(mBuild + QStringLiteral("/other.wasm.gz"), gz);
    }
    const Answer answer = loopbackhttp::exchange(mPort, get(prefix() + '/' + path));
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.header("Content-Encoding"), encoding);
    if (status != 200)
        return;
    QCOMPARE(answer.header("Content-Type"), QByteArray("application/wasm"));
    QCOMPARE(answer.header("Cache-Control"), QByteArray("public, max-age=31536000, immutable"));
    // The compressed file goes out as it lies on the disk, without being unpacked by the server.
    QCOMPARE(answer.body, encoding.isEmpty() ? kModule : gz);
}

// A link is judged by where it ends. Targets inside the build are served, targets outside are
// refused with 403, and a target that does not exist gives 404.
void TestGuiV2LocalServer::symbolicLinks_data()
{
    QTest::addColumn<QString>("link");   // below the build folder
    QTest::addColumn<QString>("target"); // "@" stands for the folder above it
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("file outside") << QStringLiteral("link_out") << QStringLiteral("@/secret.txt")
                                  << QByteArray("link_out") << 403 << QByteArray("Forbidden");
    QTest::newRow("relative, climbing out")
        << QStringLiteral("link_up") << QStringLiteral("../secret.txt") << QByteArray("link_up")
        << 403 << QByteArray("Forbidden");
    // The link is a folder in the middle of the path here, and the file asked for is an ordinary
    // one. Checking the last part of the path alone would let this through.
    QTest::newRow("folder outside")
        << QStringLiteral("dir_out") << QStringLiteral("@") << QByteArray("dir_out/secret.txt")
        << 403 << QByteArray("Forbidden");
    // The request names the plain module and reaches the link through the fall-back to the
    // compressed file, so that second look-up must keep to the same rule.
    QTest::newRow("compressed module outside")
        << QStringLiteral("orlin-gui-v2.wasm.gz") << QStringLiteral("@/secret.txt")
        << QByteArray("orlin-gui-v2.wasm") << 403 << QByteArray("Forbidden");
    QTest::newRow("file inside") << QStringLiteral("alias.js") << QStringLiteral("orlin-gui-v2.js")
                                 << QByteArray("alias.js") << 200 << kScript;
    QTest::newRow("folder inside")
        << QStringLiteral("pictures") << QStringLiteral("icons")
        << QByteArray("pictures/favicon.ico") << 200 << QByteArray("ico");
    QTest::newRow("dangling") << QStringLiteral("gone.js") << QStringLiteral("nothing.js")
                              << QByteArray("gone.js") << 404 << QByteArray("Not found");
}

void TestGuiV2LocalServer::symbolicLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // "@" alone becomes the folder above the build, and "@/secret.txt" the file in it. Targets
    // without it stay relative and are resolved from the folder the link lies in.
    target.replace(QLatin1Char('@'), mDir->path());
    QVERIFY(QFile::link(target, mBuild + QLatin1Char('/') + link));
    const Answer answer = loopbackhttp::exchange(mPort, get(prefix() + '/' + path));
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.body, body);
}

void TestGuiV2LocalServer::linkBeyondPathLength()
{
    // Two hops, each a path a link may hold, end at a file outside whose
    // full path is longer than any path may be: the kernel follows it, a
    // path-based check cannot.
    const std::string name(200, 'd');
    std::vector<int> levels; // descriptors of the folders made, outermost first
    // Everything below is made and removed relative to open descriptors, because the full paths
    // grow too long to be handed to the kernel in one piece.
    const int deep = ::open(QFile::encodeName(mDir->path()).constData(), O_DIRECTORY | O_RDONLY);
    QVERIFY(deep >= 0);
    levels.push_back(deep);
    std::string firstHop = QFile::encodeName(mDir->path()).toStdString();
    std::string secondHop;
    // 24 names of 200 characters with their slashes make 4824, more than the 4096 Linux allows for
    // a path. The first 15 go into firstHop, which begins at the temporary folder; the remaining 9
    // go into secondHop, which is relative and so begins without a slash at i = 15.
    for (int i = 0; i < 24; ++i) {
        QCOMPARE(::mkdirat(levels.back(), name.c_str(), 0700), 0);
        levels.push_back(::openat(levels.back(), name.c_str(), O_DIRECTORY | O_RDONLY));
        QVERIFY(levels.back() >= 0);
        (i < 15 ? firstHop : secondHop) += (i < 15 || i > 15 ? "/" : "") + name;
    }
    // Runs on every way out from here on, also when a check below returns early. Deleting by path
    // could not reach the deepest folders, so they are taken away by descriptor.
    const auto cleanUp = qScopeGuard([&] {
        ::unlinkat(levels.back(), "secret.txt", 0);
        ::unlinkat(levels.at(15), "hop", 0);
        // From the innermost folder outwards, since a folder can be removed only when it is empty.
        // Entry i is closed and then removed through its parent, entry i - 1; the outermost is
        // left for QTemporaryDir.
        for (std::size_t i = levels.size() - 1; i > 0; --i) {
            ::close(levels.at(i));
            ::unlinkat(levels.at(i - 1), name.c_str(), AT_REMOVEDIR);
        }
        ::close(levels.front());
    });
    const int secret = ::openat(levels.back(), "secret.txt", O_WRONLY | O_CREAT, 0600);
    QVERIFY(secret >= 0);
    QCOMPARE(::write(secret, "far outside", 11), ssize_t(11));
    ::close(secret);
    secondHop += "/secret.txt";
    // Entry 15 is the folder in which the first 15 names end, so the relative target continues
    // there with the sixteenth name.
    QCOMPARE(::symlinkat(secondHop.c_str(), levels.at(15), "hop"), 0);
    firstHop += "/hop";
    // Each hop has to be short enough on its own, or no link could hold it and the test would not
    // set up the case it is about.
    QVERIFY(firstHop.size() < PATH_MAX && secondHop.size() < PATH_MAX);
    QVERIFY(QFile::link(QString::fromStdString(firstHop), mBuild + "/far.txt"));
    // The chain does lead there.
    QFile far(mBuild + "/far.txt");
    QVERIFY(far.open(QIODevice::ReadOnly));
    QCOMPARE(far.readAll(), QByteArray("far outside"));

    const Answer answer = loopbackhttp::exchange(mPort, get(prefix() + "/far.txt"));
    // When the place where a link ends cannot be expressed as a path, the request has to be
    // refused; serving it because the file opens would send the outside file.
    QCOMPARE(answer.status, 403);
    QCOMPARE(answer.body, QByteArray("Forbidden"));
}

void TestGuiV2LocalServer::linkSwappedWhileServed()
{
    // A link turned between a file inside and one outside as fast as it can
    // be, while it is asked for: never a byte from outside.
    const QByteArray link = QFile::encodeName(mBuild + "/swap.js");
    const QByteArray spare = QFile::encodeName(mBuild + "/swap.tmp");
    const QByteArray outside = QFile::encodeName(mDir->path() + "/secret.txt");
    QCOMPARE(::symlink("orlin-gui-v2.js", link.constData()), 0);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        // symlink() does not overwrite, so the new link is made under a spare name and then
        // renamed over the served one. The spare name is cleared first in case an earlier turn
        // left it behind. The target changes with each turn.
        for (bool out = true; !stop; out = !out) {
            ::unlink(spare.constData());
            if (::symlink(out ? outside.constData() : "orlin-gui-v2.js", spare.constData()) == 0)
                ::rename(spare.constData(), link.constData());
        }
    });
    // A std::thread destroyed while it is still joinable ends the program, and the checks below
    // can return early. The guard is declared after everything the thread refers to, so the thread
    // has stopped before those variables go.
    const auto joined = qScopeGuard([&] {
        stop = true;
        swapper.join();
    });
    // Asked many at once, so that the answers come quickly and the loop
    // turns while each of them is opened.
    int served = 0;
    int refused = 0;
    // Eight rounds of 50 requests, 400 in all, to give the two targets many chances of meeting a
    // request half-way.
    for (int round = 0; round < 8; ++round) {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        // Sized once, because the handlers below keep references to its elements; growing it later
        // would leave them dangling.
        std::vector<QByteArray> replies(50);
        int closed = 0;
        for (QByteArray& reply : replies) {
            auto& socket = sockets.emplace_back(std::make_unique<QTcpSocket>());
            // The vector of sockets may move its pointers as it grows, but the sockets stay where
            // they are, so the handlers hold the plain pointer.
            QTcpSocket* raw = socket.get();
            const QByteArray request = get(prefix() + "/swap.js");
            connect(raw, &QTcpSocket::connected, raw, [raw, request] { raw->write(request); });
            connect(raw, &QTcpSocket::readyRead, raw, [raw, &reply] { reply += raw->readAll(); });
            connect(raw, &QTcpSocket::disconnected, raw, [&closed] { ++closed; });
            raw->connectToHost(QHostAddress::LocalHost, mPort);
        }
        // The server closes the connection after its answer, so 50 closed sockets mean 50 complete
        // replies. The waiting also runs the event loop that the connections need.
        QTRY_COMPARE_WITH_TIMEOUT(closed, int(replies.size()), kWaitMs);
        for (const QByteArray& reply : replies) {
            // Checked before the status, so bytes of the outside file fail the test whatever
            // answer they come in.
            QVERIFY2(!reply.contains("outside"), reply.constData());
            // A 200 counts only with the whole script right after the blank line; a cut or mixed
            // body falls through to the failure below.
            if (reply.startsWith("HTTP/1.1 200") && reply.endsWith("\r\n\r\n" + kScript))
                ++served;
            else if (reply.startsWith("HTTP/1.1 403") || reply.startsWith("HTTP/1.1 404"))
                ++refused; // 404 in the instant the name is being replaced
            else
                QFAIL(reply.constData());
        }
    }
    // Both targets were met while asking, or the check proved nothing.
    QVERIFY2(served > 0 && refused > 0,
             qPrintable(QStringLiteral("%1 served, %2 refused").arg(served).arg(refused)));
}

// Opening a FIFO for reading normally waits until somebody opens it for writing, and nobody does
// here. One request for such a file could otherwise stop the server for good.
void TestGuiV2LocalServer::fifoNeverBlocks()
{
    const QByteArray pipe = QFile::encodeName(mBuild + "/pipe.js");
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    // Should the server wait on the FIFO, something writes to it after a
    // while, so the test fails instead of hanging.
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    bool hadToWrite = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> held(lock);
        // Returns true as soon as the answer is in, also if that happened before the waiting
        // began. False means that ten seconds passed without one.
        if (answered.wait_for(held, std::chrono::seconds(10), [&] { return done; }))
            return;
        hadToWrite = true;
        // Without O_NONBLOCK this open would itself wait for a reader. With it, it fails at once
        // when nobody reads, so the watchdog can always be joined.
        const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            (void)!::write(writer, "x", 1);
            ::close(writer);
        }
    });
    const Answer answer = loopbackhttp::exchange(mPort, get(prefix() + "/pipe.js"));
    {
        // The flag is set under the lock so that the watchdog cannot miss it between testing it
        // and falling asleep.
        std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    answered.notify_one();
    watchdog.join();
    // Read after join(), so the watchdog has finished with the variable and no lock is needed.
    QVERIFY(!hadToWrite);
    QCOMPARE(answer.status, 404);
    // An ordinary file is still served afterwards, so the FIFO has not left the server stuck.
    QCOMPARE(loopbackhttp::exchange(mPort, get(prefix() + "/index.html")).status, 200);
}

void TestGuiV2LocalServer::foreignHosts_data()
{
    QTest::addColumn<QByteArray>("hostLines");
    QTest::addColumn<int>("status");

    QTest::newRow("another name") << QByteArray("Host: attacker.example:%1\r\n") << 403;
    QTest::newRow("localhost") << QByteArray("Host: localhost:%1\r\n") << 403;
    QTest::newRow("another port") << QByteArray("Host: 127.0.0.1:1\r\n") << 403;
    QTest::newRow("no port") << QByteArray("Host: 127.0.0.1\r\n") << 403;
    QTest::newRow("missing") << QByteArray() << 403;
    // More than one Host line is a bad request, whichever comes first.
    QTest::newRow("own first") << QByteArray("Host: 127.0.0.1:%1\r\nHost: attacker.example\r\n")
                               << 400;
    QTest::newRow("own second") << QByteArray("Host: attacker.example\r\nHost: 127.0.0.1:%1\r\n")
                                << 400;
    // The second name is in lower case and its value is right, yet the answer is 400: header names
    // are compared without case, and the number of lines matters, not whether they agree.
    QTest::newRow("own twice") << QByteArray("Host: 127.0.0.1:%1\r\nhost: 127.0.0.1:%1\r\n") << 400;
}

void TestGuiV2LocalServer::foreignHosts()
{
    QFETCH(QByteArray, hostLines);
    QFETCH(int, status);
    hostLines.replace("%1", QByteArray::number(mPort));
    // Written out by hand, since the Host lines are what the row varies, including none at all.
    const Answer answer = loopbackhttp::exchange(
        mPort, "GET " + prefix() + "/index.html HTTP/1.1\r\n" + hostLines + "\r\n");
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.body, QByteArray(status == 400 ? "Bad request" : "Forbidden"));
}

void TestGuiV2LocalServer::oversizedHead()
{
    // The blank line must end within the window: just inside is read...
    QByteArray head = get(prefix() + "/index.html");
    // Inserted before the last two bytes, the blank line. "X-Pad: " takes 7 bytes and the line end
    // 2, hence the 9; the padding fills the rest, so the head ends on the last byte of the window.
    head.insert(head.size() - 2,
                "X-Pad: " + QByteArray(GuiV2LocalServer::kHeaderWindow - head.size() - 9, 'a') +
                    "\r\n");
    QCOMPARE(head.size(), GuiV2LocalServer::kHeaderWindow);
    QCOMPARE(loopbackhttp::exchange(mPort, head).status, 200);
    // ...a window without one is refused.
    const Answer answer =
        loopbackhttp::exchange(mPort, QByteArray(GuiV2LocalServer::kHeaderWindow, 'a'));
    QCOMPARE(answer.status, 431);
    // This refusal has no body text, unlike the 400, 403 and 404 answers.
    QCOMPARE(answer.header("Content-Length"), QByteArray("0"));
    QCOMPARE(answer.header("Cache-Control"), QByteArray("no-cache"));
}

void TestGuiV2LocalServer::webSocketOrigin_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<int>("cookie");
    QTest::addColumn<bool>("admitted");

    // The order matters: the values are used as indices into the cookies array in
    // webSocketOrigin().
    enum { PageCookie, NoCookie, WrongCookie };
    QTest::newRow("own origin") << QStringLiteral("http://127.0.0.1:%1") << int(PageCookie) << true;
    QTest::newRow("another site") << QStringLiteral("http://attacker.example") << int(PageCookie)
                                  << false;
    QTest::newRow("another port") << QStringLiteral("http://127.0.0.1:1") << int(PageCookie)
                                  << false;
    // A client that sends no Origin is refused even with the right cookie; both are required.
    QTest::newRow("none") << QString() << int(PageCookie) << false;
    // Host and Origin forged by a local process that never saw the page.
    QTest::newRow("own origin without the page's cookie")
        << QStringLiteral("http://127.0.0.1:%1") << int(NoCookie) << false;
    QTest::newRow("own origin with a guessed cookie")
        << QStringLiteral("http://127.0.0.1:%1") << int(WrongCookie) << false;
}

void TestGuiV2LocalServer::webSocketOrigin()
{
    QFETCH(QString, origin);
    QFETCH(int, cookie);
    QFETCH(bool, admitted);
    // The cookie has to be fetched from this row's server, since a new one is started for each
    // row.
    const QByteArray given = pageCookie();
    QVERIFY2(given.startsWith("tc-console="), given.constData());
    const QByteArray cookies[] = {given, QByteArray(), QByteArray("tc-console=0123")};
    // The constructor's argument is the origin the client will send, not the address it connects
    // to; that one is in the request.
    QWebSocket client(origin.replace(QLatin1String("%1"), QString::number(mPort)));
    QSignalSpy connected(&client, &QWebSocket::connected);
    QSignalSpy disconnected(&client, &QWebSocket::disconnected);
    client.open(webSocketRequest(cookies[cookie]));
    // Both outcomes end in a disconnect: a refused handshake fails, and an admitted websocket is
    // closed for want of a broker. Whether connected was seen before it tells the two apart.
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, kWaitMs);
    QCOMPARE(connected.count(), admitted ? 1 : 0);
    // Without a broker an admitted websocket is closed normally.
    if (admitted)
        QCOMPARE(client.closeCode(), QWebSocketProtocol::CloseCodeNormal);
}

void TestGuiV2LocalServer::loopbackOnly()
{
    QTcpSocket socket;
    QSignalSpy errors(&socket, &QTcpSocket::errorOccurred);
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), mPort);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, kWaitMs);
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);

    // With the preferred port taken, another free one is used.
    QTcpServer squatter;
    // The result is not checked: if the port is already in use, for instance by the server from
    // init(), the listen fails and the port is taken all the same.
    squatter.listen(QHostAddress::LocalHost, GuiV2LocalServer::kPreferredPort);
    GuiV2LocalServer second;
    const quint16 port = second.start(mBuild, 0);
    QVERIFY(port != 0);
    QVERIFY(port != GuiV2LocalServer::kPreferredPort);
    // Written by hand because get() would send the port of the first server, which the Host check
    // of the second refuses.
    QCOMPARE(loopbackhttp::exchange(
                 port, "GET /" + second.urlPrefix().toUtf8() +
                           "/ HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n")
                 .status,
             200);
    // Each server has a secret of its own.
    QVERIFY(second.urlPrefix() != mServer->urlPrefix());
}

void TestGuiV2LocalServer::webSocketReachesBroker()
{
    // A stand-in broker: the bridge's TCP side lands here.
    QTcpServer broker;
    QVERIFY(broker.listen(QHostAddress::LocalHost));
    // Set while the server is already running; it takes effect for the websocket opened below.
    mServer->setBrokerPort(broker.serverPort());

    QWebSocket client(QStringLiteral("http://127.0.0.1:%1").arg(mPort));
    QWebSocketHandshakeOptions options;
    // Two protocols are offered and the server has to pick one; a browser gives up the connection
    // when none of those it asked for is confirmed.
    options.setSubprotocols({QStringLiteral("mqtt"), QStringLiteral("mqttv3.1")});
    QSignalSpy connected(&client, &QWebSocket::connected);
    QByteArray fromBroker;
    connect(&client, &QWebSocket::binaryMessageReceived, this,
            [&fromBroker](const QByteArray& m) { fromBroker += m; });
    // The query must not keep the path from being recognised as the websocket's.
    client.open(webSocketRequest(pageCookie(), QStringLiteral("?x=1")), options);
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, kWaitMs);
    QCOMPARE(client.subprotocol(), QStringLiteral("mqtt"));

    // The length is given because the bytes contain a zero: without it QByteArray would stop there
    // and hold 2 bytes instead of 8.
    client.sendBinaryMessage(QByteArray("\x10\x0c\x00\x04MQTT", 8));
    QTRY_VERIFY_WITH_TIMEOUT(broker.hasPendingConnections(), kWaitMs);
    QTcpSocket* side = broker.nextPendingConnection();
    QByteArray atBroker;
    // TCP may deliver the bytes in pieces, so each turn of the waiting macro appends what has
    // arrived until there are 8.
    QTRY_VERIFY_WITH_TIMEOUT((atBroker += side->readAll()).size() >= 8, kWaitMs);
    QCOMPARE(atBroker, QByteArray("\x10\x0c\x00\x04MQTT", 8));
    // The way back: what the broker writes to its TCP connection has to reach the page as binary
    // messages, which the handler above joins together.
    side->write(QByteArray("\x20\x02\x00\x00", 4));
    QTRY_COMPARE_WITH_TIMEOUT(fromBroker, QByteArray("\x20\x02\x00\x00", 4), kWaitMs);

    // The broker's side closing ends the page's websocket normally.
    QSignalSpy disconnected(&client, &QWebSocket::disconnected);
    // Closed from the broker's side while the client does nothing, so the disconnect that follows
    // has been passed on by the server.
    side->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, kWaitMs);
    QCOMPARE(client.closeCode(), QWebSocketProtocol::CloseCodeNormal);
}

QTEST_GUILESS_MAIN(TestGuiV2LocalServer)
#include "tst_guiv2localserver.moc"
