#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QtTest>

#include "app/link/LinkHandOff.h"
#include "app/link/UrlLinkParser.h"
#include "app/link/UrlProtocolHandler.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {
// Run with these arguments, this executable is the second start of the
// program that hands a link over; its exit code tells the result.
constexpr char kPostArg[] = "--post-link";
constexpr int kPostFailed = 3;
// Run with these arguments (a uid and a link), it is the same program started
// by another user: it drops to that user, listens and hands itself the link.
constexpr char kOtherUserArg[] = "--as-user";
constexpr int kNotListening = 4;
constexpr int kLinkLost = 5;
constexpr int kNoDrop = 6;

// Sets TMPDIR and XDG_RUNTIME_DIR (unset when empty) for its lifetime.
class FolderGuard
{
public:
    FolderGuard(const QString& tmp, const QString& runtime)
        : mTmp(qgetenv("TMPDIR")), mRuntime(qgetenv("XDG_RUNTIME_DIR")),
          mHadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(tmp));
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    ~FolderGuard()
    {
        qputenv("TMPDIR", mTmp);
        if (mHadRuntime)
            qputenv("XDG_RUNTIME_DIR", mRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    QByteArray mTmp;
    QByteArray mRuntime;
    bool mHadRuntime;
};

// Stands in for the desktop's browser so no test starts one.
class BrowserRecordingHandler : public UrlProtocolHandler
{
public:
    QStringList* events = nullptr;

protected:
    void openInBrowser(const QUrl& url) override
    {
        // The program's https handler must be stepped aside here, or this
        // call would come back into the handler. (A core application has no
        // desktop services, so nothing is opened.)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a GUI application"));
        QVERIFY(!QDesktopServices::openUrl(url));
        *events << "browser " + url.toString();
    }
};
} // namespace

class TstUrlProtocolHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void handOffFromSecondProcess();
    void noInstance();
    void newestInstanceTakesOver();
    void listenerIsPrivate();
    void listenerPerUser();
    void anyTemporaryFolder_data();
    void anyTemporaryFolder();
    void failedListenIsReported();
    void silentConnectionBlocksNothing();
    void oversizedLinkRefused();
    void dispatch_data();
    void dispatch();
    void pageLinksPassThroughHandler();

private:
    // Starts the sender; returns its exit code (-1 when it did not end).
    int runSender(const QString& link);
    // A new folder under ours whose path is `length` characters long.
    QString folderOfLength(const QString& name, int length);
    QStringList recordEvents(UrlProtocolHandler& handler);

    QTemporaryDir mTmp;
    // Runtime folders that hold the listener's name however deep TMPDIR is.
    QTemporaryDir mShort{QStringLiteral("/tmp/tc-link-XXXXXX")};
    QStringList mEvents;
};

void TstUrlProtocolHandler::initTestCase()
{
    QVERIFY(mTmp.isValid());
    QVERIFY(mShort.isValid());
    // The listener lives in the temporary folder: keep to our own, so a
    // running program and parallel tests are never reached. Inherited by
    // the sender processes.
    const QString usersName = LinkHandOff::socketName();
    qputenv("TMPDIR", QFile::encodeName(mTmp.path()));
    QVERIFY(LinkHandOff::socketName() != usersName);
}

int TstUrlProtocolHandler::runSender(const QString& link)
{
    QProcess sender;
    QSignalSpy finished(&sender, &QProcess::finished);
    sender.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPostArg), link});
    // Waiting on the spy keeps this process's event loop, and so its
    // listener, running while the sender works.
    if (!finished.wait(5000))
        return -1;
    return sender.exitStatus() == QProcess::NormalExit ? sender.exitCode() : -1;
}

QStringList TstUrlProtocolHandler::recordEvents(UrlProtocolHandler& handler)
{
    mEvents.clear();
    connect(&handler, &UrlProtocolHandler::urlReceived, this,
            [this](const QString& l) { mEvents << "urlReceived " + l; });
    connect(&handler, &UrlProtocolHandler::portalLoginRequested, this,
            [this](const QString& u, const QString& e, const QString& t, const QString& s) {
                mEvents << QStringList{"portal", u, e, t, s}.join(QLatin1Char('|'));
            });
    connect(&handler, &UrlProtocolHandler::profileActivationRequested, this,
            [this](const QString& id) { mEvents << "profile " + id; });
    connect(&handler, &UrlProtocolHandler::quickConnectRequested, this,
            [this](const QString& l) { mEvents << "quick " + l; });
    connect(
        &handler, &UrlProtocolHandler::releaseNotes, this,
        [this](ushort pid, uint version, const QString& notes) {
            mEvents
                << QStringLiteral("notes %1 %2 %3").arg(pid, 0, 16).arg(version, 0, 16).arg(notes);
        });
    connect(&handler, &UrlProtocolHandler::linkRefused, this,
            [this](const QString&) { mEvents << QStringLiteral("refused"); });
    return mEvents;
}

void TstUrlProtocolHandler::handOffFromSecondProcess()
{
    UrlProtocolHandler handler;
    QVERIFY(handler.isListening());
    QSignalSpy quick(&handler, &UrlProtocolHandler::quickConnectRequested);

    const QString link = QStringLiteral("tamselo-connect://qtc?c=ab%20c&n=%C3%A9");
    QCOMPARE(runSender(link), 0);

    QVERIFY(quick.count() == 1 || quick.wait(UrlProtocolHandler::kReceiveTimeoutMs));
    QCOMPARE(quick.takeFirst().at(0).toString(), link);
}

void TstUrlProtocolHandler::noInstance()
{
    QVERIFY(!QFileInfo::exists(LinkHandOff::socketName()));

    QVERIFY(!LinkHandOff::postUrlSchemeLink(QStringLiteral("tamselo-connect://qtc")));
    QCOMPARE(runSender(QStringLiteral("tamselo-connect://qtc")), kPostFailed);
}

void TstUrlProtocolHandler::newestInstanceTakesOver()
{
    UrlProtocolHandler older;
    UrlProtocolHandler newer;
    QVERIFY(newer.isListening());
    QSignalSpy olderGot(&older, &UrlProtocolHandler::quickConnectRequested);
    QSignalSpy newerGot(&newer, &UrlProtocolHandler::quickConnectRequested);

    QVERIFY(LinkHandOff::postUrlSchemeLink(QStringLiteral("tamselo-connect://qtc")));
    QVERIFY(newerGot.wait(UrlProtocolHandler::kReceiveTimeoutMs));
    QCOMPARE(olderGot.count(), 0);
}

void TstUrlProtocolHandler::listenerIsPrivate()
{
    UrlProtocolHandler handler;
    QVERIFY(handler.isListening());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFileInfo info(LinkHandOff::socketName());
    QVERIFY(info.exists());
    QCOMPARE(info.permissions() & others, QFile::Permissions());
}

// Two desktop users with the same temporary folder (TMPDIR unset: /tmp for
// both) each keep their own listener: the one who started first does not
// stop the other's hand-off, and neither reaches the other's window.
void TstUrlProtocolHandler::listenerPerUser()
{
    if (::geteuid() != 0)
        QSKIP("starting the program as a second user needs root");
    const passwd* other = ::getpwnam("nobody");
    if (!other || other->pw_uid == 0)
        QSKIP("no unprivileged user \"nobody\" to start the program as");

    // A sticky folder open to all, as /tmp is, but ours alone.
    QTemporaryDir shared(QStringLiteral("/tmp/tc-users-XXXXXX"));
    QVERIFY(shared.isValid());
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const FolderGuard guard(shared.path(), QString());

    UrlProtocolHandler first;
    QVERIFY(first.isListening());
    QSignalSpy firstGot(&first, &UrlProtocolHandler::quickConnectRequested);

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QSignalSpy finished(&second, &QProcess::finished);
    const QString secondLink = QStringLiteral("tamselo-connect://qtc?c=second");
    second.start(QCoreApplication::applicationFilePath(),
                 {QString::fromLatin1(kOtherUserArg), QString::number(other->pw_uid), secondLink});
    QVERIFY(finished.wait(5000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(firstGot.count(), 0);

    QCOMPARE(runSender(QStringLiteral("tamselo-connect://qtc?c=first")), 0);
    QVERIFY(firstGot.count() == 1 || firstGot.wait(UrlProtocolHandler::kReceiveTimeoutMs));
    QCOMPARE(firstGot.takeFirst().at(0).toString(),
             QStringLiteral("tamselo-connect://qtc?c=first"));
}

QString TstUrlProtocolHandler::folderOfLength(const QString& name, int length)
{
    QString path = mTmp.path() + QLatin1Char('/') + name;
    while (path.size() < length)
        path += QLatin1Char('/') + QString(std::min<qsizetype>(40, length - path.size() - 1), 'd');
    if (path.size() != length || !QDir().mkpath(path))
        return {};
    return path;
}

void TstUrlProtocolHandler::anyTemporaryFolder_data()
{
    QTest::addColumn<int>("tmpDepth");    // characters below our folder
    QTest::addColumn<QString>("runtime"); // none, short or deep
    QTest::addColumn<bool>("inRuntime");  // else in /tmp

    QTest::newRow("shallow, no runtime folder") << 10 << "none" << false;
    QTest::newRow("deeper than a socket address, no runtime folder") << 150 << "none" << false;
    QTest::newRow("shallow, runtime folder") << 10 << "short" << true;
    QTest::newRow("deep, runtime folder") << 150 << "short" << true;
    QTest::newRow("runtime folder too deep for the name") << 10 << "deep" << false;
}

// Whatever the temporary folder, the listener takes a name of this user's that
// the socket address holds, and a second start with the same folders finds it.
void TstUrlProtocolHandler::anyTemporaryFolder()
{
    QFETCH(int, tmpDepth);
    QFETCH(QString, runtime);
    QFETCH(bool, inRuntime);

    const int base = int(mTmp.path().size());
    const QString tmp = folderOfLength(QStringLiteral("deep"), base + tmpDepth);
    QVERIFY(!tmp.isEmpty());
    const QString runtimePath = runtime == "none"    ? QString()
                                : runtime == "short" ? mShort.filePath(QStringLiteral("run"))
                                                     : mShort.filePath(QString(90, 'd'));
    QVERIFY(runtimePath.isEmpty() || QDir().mkpath(runtimePath));
    const FolderGuard guard(tmp, runtimePath);

    const QString name = LinkHandOff::socketName();
    QVERIFY2(QFile::encodeName(name).size() <= LinkHandOff::kMaxSocketNameBytes, qPrintable(name));
    QCOMPARE(QFileInfo(name).path(), inRuntime ? runtimePath : QStringLiteral("/tmp"));
    QVERIFY(QFileInfo(name).fileName().contains(QString::number(::getuid())));
    {
        // Still one listener per temporary folder.
        const FolderGuard otherGuard(folderOfLength(QStringLiteral("peer"), base + tmpDepth),
                                     runtimePath);
        QVERIFY(LinkHandOff::socketName() != name);
    }

    UrlProtocolHandler handler;
    QVERIFY(handler.isListening());
    QSignalSpy quick(&handler, &UrlProtocolHandler::quickConnectRequested);
    QCOMPARE(runSender(QStringLiteral("tamselo-connect://qtc?c=deep")), 0);
    QVERIFY(quick.count() == 1 || quick.wait(UrlProtocolHandler::kReceiveTimeoutMs));
    QCOMPARE(quick.takeFirst().at(0).toString(), QStringLiteral("tamselo-connect://qtc?c=deep"));
}

// A listener that cannot be made is said at warning level, with the reason
// and the name; the handler goes on without one. (A folder holds the name.)
void TstUrlProtocolHandler::failedListenIsReported()
{
    const QString runtime = mShort.filePath(QStringLiteral("taken"));
    QVERIFY(QDir().mkpath(runtime));
    const FolderGuard guard(mTmp.path(), runtime);
    const QString name = LinkHandOff::socketName();
    QVERIFY(name.startsWith(runtime));
    QVERIFY(QDir().mkpath(name + QStringLiteral("/in-the-way")));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Error creating URL protocol listener \\S.* \\(" +
                                            QRegularExpression::escape(name) + "\\)$"));
    UrlProtocolHandler handler;
    QVERIFY(!handler.isListening());
}

void TstUrlProtocolHandler::silentConnectionBlocksNothing()
{
    UrlProtocolHandler handler;
    recordEvents(handler);

    QLocalSocket silent;
    silent.connectToServer(LinkHandOff::socketName());
    QVERIFY(silent.waitForConnected(500));
    QElapsedTimer silentTimer;
    silentTimer.start();
    QSignalSpy silentClosed(&silent, &QLocalSocket::disconnected);
    QTest::qWait(50); // the listener has taken the silent connection

    QSignalSpy quick(&handler, &UrlProtocolHandler::quickConnectRequested);
    QVERIFY(LinkHandOff::postUrlSchemeLink(QStringLiteral("tamselo-connect://remote-product?r=1")));
    QVERIFY(quick.wait(UrlProtocolHandler::kReceiveTimeoutMs + 1000));
    // Handed on while the silent connection still waits for its deadline:
    // the listener never waited for it.
    QCOMPARE(silentClosed.count(), 0);

    // The silent one is dropped at its deadline, not before, and hands on
    // nothing. The deadline is a coarse timer, which may fire up to 5 %
    // early.
    QVERIFY(silentClosed.wait(UrlProtocolHandler::kReceiveTimeoutMs + 1000));
    QVERIFY2(silentTimer.elapsed() >= UrlProtocolHandler::kReceiveTimeoutMs * 9 / 10,
             qPrintable(QString::number(silentTimer.elapsed())));
    QCOMPARE(mEvents, (QStringList{"quick tamselo-connect://remote-product?r=1",
                                   "urlReceived tamselo-connect://remote-product?r=1"}));
}

void TstUrlProtocolHandler::oversizedLinkRefused()
{
    UrlProtocolHandler handler;
    recordEvents(handler);
    QSignalSpy refused(&handler, &UrlProtocolHandler::linkRefused);

    QLocalSocket socket;
    socket.connectToServer(LinkHandOff::socketName());
    QVERIFY(socket.waitForConnected(500));
    QSignalSpy closed(&socket, &QLocalSocket::disconnected);
    // A valid start, then far more than any link: never handed on in part.
    socket.write("tamselo-connect://qtc?c=");
    socket.write(QByteArray(UrlLinkParser::kMaxLinkLength * 8, 'a'));

    QVERIFY(refused.wait(UrlProtocolHandler::kReceiveTimeoutMs + 500));
    QVERIFY(closed.count() == 1 || closed.wait(1000));
    QCOMPARE(mEvents, QStringList{"refused"});
}

void TstUrlProtocolHandler::dispatch_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("events");

    const QString login = "tamselo-connect://qpn-login?idUser=1&email=e&token=t&state=s";
    QTest::newRow("sign-in") << login << QStringList{"portal|1|e|t|s", "urlReceived " + login};
    const QString profile = "tamselo-connect://activate-profile?id=P";
    QTest::newRow("profile") << profile << QStringList{"profile P", "urlReceived " + profile};
    const QString qtc = "tamselo-connect://qtc/?c=1";
    QTest::newRow("quick connect") << qtc << QStringList{"quick " + qtc, "urlReceived " + qtc};
    const QString notes = "tamselo-connect://fwclpv?p=0xA3&v=2.1A&n=hi";
    QTest::newRow("release notes")
        << notes << QStringList{"notes a3 21aff hi", "urlReceived " + notes};

    // The quick-connect and remote-product short links skip urlReceived.
    const QString host = "https://" + UrlLinkParser::shortLinkHost();
    QTest::newRow("short quick connect")
        << host + "/qtc?c=1" << QStringList{"quick " + host + "/qtc?c=1"};
    QTest::newRow("short remote product")
        << host + "/tcrp" << QStringList{"quick " + host + "/tcrp"};
    QTest::newRow("short profile")
        << host + "/tccp?id=Q" << QStringList{"profile Q", "urlReceived " + host + "/tccp?id=Q"};

    QTest::newRow("other https link")
        << "https://example.org/a?b=1" << QStringList{"browser https://example.org/a?b=1"};
    QTest::newRow("unknown short-link path")
        << host + "/login" << QStringList{"browser " + host + "/login"};
    QTest::newRow("malformed https link") << "https://" << QStringList{"refused"};
    QTest::newRow("unknown action") << "tamselo-connect://exec?cmd=sh" << QStringList{"refused"};
}

void TstUrlProtocolHandler::dispatch()
{
    QFETCH(QString, link);
    QFETCH(QStringList, events);

    BrowserRecordingHandler handler;
    recordEvents(handler);
    handler.events = &mEvents;
    handler.handleUrl(link);
    QCOMPARE(mEvents, events);
}

// Once a web link has gone to the browser, links that pages open come to the
// handler first: short links stay in the program, others reach the browser.
void TstUrlProtocolHandler::pageLinksPassThroughHandler()
{
    const QString shortLink = "https://" + UrlLinkParser::shortLinkHost() + "/qtc?c=7";
    {
        BrowserRecordingHandler handler;
        recordEvents(handler);
        handler.events = &mEvents;
        handler.handleUrl(QStringLiteral("https://example.org/"));
        QVERIFY(QDesktopServices::openUrl(QUrl(shortLink)));
        QVERIFY(QDesktopServices::openUrl(QUrl(QStringLiteral("https://example.org/next"))));
        QCOMPARE(mEvents, (QStringList{"browser https://example.org/", "quick " + shortLink,
                                       "browser https://example.org/next"}));
    }
    // A handler that is gone is no longer asked.
    mEvents.clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a GUI application"));
    QDesktopServices::openUrl(QUrl(shortLink));
    QVERIFY(mEvents.isEmpty());
}

namespace {
// The second user's program: listens as that user, then hands itself a link.
int runAsOtherUser(int argc, char* argv[])
{
    const uid_t uid = uid_t(QByteArray(argv[2]).toUInt());
    const passwd* user = ::getpwuid(uid);
    if (!user || ::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 ||
        ::setuid(uid) != 0 || ::getuid() != uid)
        return kNoDrop;
    QCoreApplication app(argc, argv);
    const QString link = QString::fromUtf8(argv[3]);
    UrlProtocolHandler handler;
    if (!handler.isListening())
        return kNotListening;
    QSignalSpy got(&handler, &UrlProtocolHandler::quickConnectRequested);
    if (!LinkHandOff::postUrlSchemeLink(link))
        return kPostFailed;
    if (got.isEmpty() && !got.wait(UrlProtocolHandler::kReceiveTimeoutMs))
        return kLinkLost;
    return got.constFirst().at(0).toString() == link ? 0 : kLinkLost;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && qstrcmp(argv[1], kOtherUserArg) == 0)
        return runAsOtherUser(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kPostArg) == 0) {
        QCoreApplication app(argc, argv);
        return LinkHandOff::postUrlSchemeLink(QString::fromUtf8(argv[2])) ? 0 : kPostFailed;
    }
    QCoreApplication app(argc, argv);
    TstUrlProtocolHandler test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_urlprotocolhandler.moc"
