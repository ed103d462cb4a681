#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QtTest>

#include "app/link/LinkHandOff.h"
#include "app/link/UrlLinkParser.h"
#include "app/link/UrlProtocolHandler.h"

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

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
// Run with these arguments (a uid), it binds the listener's name as itself,
// becomes that user and listens: a listener of another user's at our name.
// It prints how many bytes reached it.
constexpr char kForeignListenerArg[] = "--listen-as-user";
// Connects to a listener of the name given as the user given and sends a
// link: 0 once the listener has closed the connection.
constexpr char kConnectAsUserArg[] = "--connect-as-user";
constexpr int kConnectWaitMs = 3000;
// Run with these arguments (a uid), it is the program of another user, not
// root: it listens as that user, opens its listener's modes to everyone and
// prints "listening NAME", then a line for each link: "refused REASON" or
// "taken LINK". It ends after the first link it takes.
constexpr char kOpenListenerArg[] = "--listen-open-as-user";

// This user's folder for the listener when there is no runtime folder.
QString tmpFolder(uid_t uid = ::getuid())
{
    return QStringLiteral("/tmp/tamselo-connect-%1").arg(uid);
}

// A user's folder in /tmp that the listener makes is removed again, unless
// it was there before.
class TmpFolderCleanup
{
public:
    explicit TmpFolderCleanup(uid_t uid = ::getuid())
        : mPath(tmpFolder(uid)), mWasThere(QFileInfo::exists(mPath) || QFileInfo(mPath).isSymLink())
    {
    }
    ~TmpFolderCleanup()
    {
        if (!mWasThere)
            QDir(mPath).removeRecursively();
    }
    TmpFolderCleanup(const TmpFolderCleanup&) = delete;
    TmpFolderCleanup& operator=(const TmpFolderCleanup&) = delete;

    bool wasThere() const { return mWasThere; }

private:
    QString mPath;
    bool mWasThere;
};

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
    void sameNameWhateverTheTemporaryFolder_data();
    void sameNameWhateverTheTemporaryFolder();
    void unfitFolderRefused_data();
    void unfitFolderRefused();
    void foreignListenerNotTrusted();
    void otherUsersConnectionRefused();
    void listenerOfAnotherUserRefusesOthers();
    void failedListenIsReported();
    void silentConnectionBlocksNothing();
    void oversizedLinkRefused();
    void dispatch_data();
    void dispatch();
    void pageLinksPassThroughHandler();

private:
    // Starts the sender (without TMPDIR with `noTmp`); returns its exit code
    // (-1 when it did not end).
    int runSender(const QString& link, bool noTmp = false);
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
    // The listener lives in the runtime folder: keep to our own, so a
    // running program and parallel tests are never reached. Inherited by
    // the sender processes.
    const QString runtime = mShort.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("TMPDIR", QFile::encodeName(mTmp.path()));
    QCOMPARE(QFileInfo(LinkHandOff::socketName()).path(), runtime);
}

int TstUrlProtocolHandler::runSender(const QString& link, bool noTmp)
{
    QProcess sender;
    if (noTmp) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("TMPDIR"));
        sender.setProcessEnvironment(environment);
    }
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
    QCOMPARE(handler.listenProblem(), QString());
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

// Two desktop users without a runtime folder (both in /tmp) each keep their
// own listener: the one who started first does not stop the other's
// hand-off, and neither reaches the other's window.
void TstUrlProtocolHandler::listenerPerUser()
{
    if (::geteuid() != 0)
        QSKIP("starting the program as a second user needs root (unfitFolderRefused runs without)");
    const passwd* other = ::getpwnam("nobody");
    if (!other || other->pw_uid == 0)
        QSKIP("no unprivileged user \"nobody\" to start the program as");
    const TmpFolderCleanup ours;
    const TmpFolderCleanup others(other->pw_uid);
    const FolderGuard guard(mTmp.path(), QString());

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

void TstUrlProtocolHandler::sameNameWhateverTheTemporaryFolder_data()
{
    QTest::addColumn<int>("tmpDepth");    // characters below our folder
    QTest::addColumn<QString>("runtime"); // none, short or deep
    QTest::addColumn<bool>("inRuntime");  // else in this user's folder in /tmp

    QTest::newRow("shallow, no runtime folder") << 10 << "none" << false;
    QTest::newRow("deeper than a socket address, no runtime folder") << 150 << "none" << false;
    QTest::newRow("shallow, runtime folder") << 10 << "short" << true;
    QTest::newRow("deep, runtime folder") << 150 << "short" << true;
    QTest::newRow("runtime folder too deep for the name") << 10 << "deep" << false;
}

// The listener takes a name of this user's that the socket address holds,
// the same whatever the temporary folder: a window started from a terminal
// with TMPDIR set gets the link of a second start without it.
void TstUrlProtocolHandler::sameNameWhateverTheTemporaryFolder()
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
    const TmpFolderCleanup cleanup;
    const FolderGuard guard(tmp, runtimePath);

    {
        UrlProtocolHandler handler;
        QVERIFY(handler.isListening());
        const QString name = LinkHandOff::socketName();
        QVERIFY2(QFile::encodeName(name).size() <= LinkHandOff::kMaxSocketNameBytes,
                 qPrintable(name));
        QCOMPARE(QFileInfo(name).path(), inRuntime ? runtimePath : tmpFolder());
        QVERIFY(QFileInfo(name).fileName().contains(QString::number(::getuid())));
        {
            const FolderGuard otherGuard(folderOfLength(QStringLiteral("peer"), base + 20),
                                         runtimePath);
            QCOMPARE(LinkHandOff::socketName(), name);
        }
        if (!inRuntime) {
            // Made closed to every other user.
            QCOMPARE(QFileInfo(tmpFolder()).permissions() &
                         ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                           QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                     QFile::Permissions());
        }
        QSignalSpy quick(&handler, &UrlProtocolHandler::quickConnectRequested);
        QCOMPARE(runSender(QStringLiteral("tamselo-connect://qtc?c=deep"), true), 0);
        QVERIFY(quick.count() == 1 || quick.wait(UrlProtocolHandler::kReceiveTimeoutMs));
        QCOMPARE(quick.takeFirst().at(0).toString(),
                 QStringLiteral("tamselo-connect://qtc?c=deep"));
    }
}

void TstUrlProtocolHandler::unfitFolderRefused_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("problem");
    // Another user's would be the same to the program; made here as this
    // user, with the mode or kind that gives it away. (Another user's own
    // folder: tst_startup_link_folder_taken.)
    const QString open = QStringLiteral("The folder %1 is open to other users.");
    QTest::newRow("open to every user") << "0777" << open;
    QTest::newRow("others may look in") << "0755" << open;
    QTest::newRow("the group may write") << "0770" << open;
    QTest::newRow("a link to a private folder") << "link"
                                                << "%1 is not a folder.";
    QTest::newRow("a file") << "file"
                            << "%1 is not a folder.";
}

// Without a runtime folder, a folder at this user's name in /tmp that is not
// a private folder of this user's is not used: the window says so and does
// not listen, and a second start hands nothing over (it opens a window of
// its own) rather than reach whoever may look in or write there.
void TstUrlProtocolHandler::unfitFolderRefused()
{
    QFETCH(QString, planted);
    const QString folder = tmpFolder();
    const TmpFolderCleanup cleanup;
    if (cleanup.wasThere())
        QSKIP("this user's folder in /tmp is in use");
    const QByteArray path = QFile::encodeName(folder);
    const QString target = mShort.filePath(QStringLiteral("private"));
    if (planted == "link") {
        QVERIFY(QDir().mkpath(target));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0700), 0);
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);
    } else if (planted == "file") {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QCOMPARE(::mkdir(path.constData(), 0700), 0);
        QCOMPARE(::chmod(path.constData(), mode_t(planted.toUInt(nullptr, 8))), 0);
    }
    // A link or a file is not a folder to remove.
    const std::unique_ptr<const char, int (*)(const char*)> unplant(path.constData(), ::unlink);
    const FolderGuard guard(mTmp.path(), QString());

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Error creating URL protocol listener: no private "
                                            "folder for it \\(.*" +
                                            QRegularExpression::escape(folder) + ".+\\)$"));
    UrlProtocolHandler handler;
    QVERIFY(!handler.isListening());
    // What the window tells the user names the folder and what is wrong.
    QFETCH(QString, problem);
    QCOMPARE(handler.listenProblem(), problem.arg(folder));
    QSignalSpy quick(&handler, &UrlProtocolHandler::quickConnectRequested);
    QCOMPARE(runSender(QStringLiteral("tamselo-connect://qtc?c=planted")), kPostFailed);
    QVERIFY(quick.isEmpty());
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/tamselo-connect-url-") +
                               QString::number(::getuid())));
}

// A listener at our name that runs as another user (it bound the name as
// this user, then became the other, as a process handed the socket would)
// gets no link: the sender asks the connected socket who listens.
void TstUrlProtocolHandler::foreignListenerNotTrusted()
{
    if (::geteuid() != 0)
        QSKIP("a listener of another user's needs root to make");
    const passwd* other = ::getpwnam("nobody");
    if (!other || other->pw_uid == 0)
        QSKIP("no unprivileged user \"nobody\" to listen as");
    QProcess foreign;
    foreign.setProcessChannelMode(QProcess::SeparateChannels);
    foreign.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(kForeignListenerArg), QString::number(other->pw_uid)});
    QVERIFY(foreign.waitForReadyRead(5000));
    QCOMPARE(foreign.readLine().trimmed(), QByteArray("listening"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not run as this user"));
    QVERIFY(!LinkHandOff::postUrlSchemeLink(QStringLiteral("tamselo-connect://qpn-login?token=t")));
    QVERIFY(foreign.waitForFinished(5000));
    QCOMPARE(foreign.readAll().trimmed(), QByteArray("received 0"));
}

// Another user who is not root reaches the listener (its file's modes were
// changed behind its back) and sends a link: the listener asks the
// connection who it is and takes nothing from it.
void TstUrlProtocolHandler::otherUsersConnectionRefused()
{
    if (::geteuid() != 0)
        QSKIP("connecting as another user needs root (a user namespace maps no second user)");
    const passwd* other = ::getpwnam("nobody");
    if (!other || other->pw_uid == 0)
        QSKIP("no unprivileged user \"nobody\" to connect as");
    const QString runtime = mShort.filePath(QStringLiteral("open"));
    QVERIFY(QDir().mkpath(runtime));
    const FolderGuard guard(mTmp.path(), runtime);
    UrlProtocolHandler handler;
    QVERIFY(handler.isListening());
    const QString name = LinkHandOff::socketName();
    for (const QString& path : {mShort.path(), runtime, QFileInfo(name).path()})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0777), 0);
    QSignalSpy quick(&handler, &UrlProtocolHandler::quickConnectRequested);
    QSignalSpy refused(&handler, &UrlProtocolHandler::linkRefused);
    QTest::ignoreMessage(QtWarningMsg, "Link refused: link connection from another user");

    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedChannels);
    sender.start(QCoreApplication::applicationFilePath(),
                 {QString::fromLatin1(kConnectAsUserArg), QString::number(other->pw_uid), name,
                  QStringLiteral("tamselo-connect://qtc?c=other")});
    QVERIFY(refused.wait(5000));
    QCOMPARE(refused.takeFirst().at(0).toString(),
             QStringLiteral("link connection from another user"));
    QVERIFY(sender.waitForFinished(5000));
    QCOMPARE(sender.exitCode(), 0);
    QCOMPARE(quick.count(), 0);
}

// The program run by a user who is not root, its listener's modes opened
// behind its back: root and a second user who is not root connect and send
// links, which it refuses; a link of its own user is taken. The listener
// asks each connection who sent it, whoever it runs as.
void TstUrlProtocolHandler::listenerOfAnotherUserRefusesOthers()
{
    if (::geteuid() != 0)
        QSKIP("listening as one user and connecting as others needs root to change users (a "
              "user namespace maps no second user)");
    const passwd* listenerUser = ::getpwnam("nobody");
    if (!listenerUser || listenerUser->pw_uid == 0)
        QSKIP("no unprivileged user \"nobody\" to listen as");
    const uid_t listenerUid = listenerUser->pw_uid;
    // A second user who is not root, known to no account file.
    const uid_t secondUid = listenerUid - 1;
    QVERIFY(!::getpwuid(secondUid));
    // The listener user's own runtime folder, reachable through ours.
    QCOMPARE(::chmod(QFile::encodeName(mShort.path()).constData(), 0755), 0);
    const QString runtime = mShort.filePath(QStringLiteral("nobody-run"));
    QVERIFY(QDir().mkpath(runtime));
    const QByteArray runtimePath = QFile::encodeName(runtime);
    QCOMPARE(::chown(runtimePath.constData(), listenerUid, listenerUser->pw_gid), 0);
    QCOMPARE(::chmod(runtimePath.constData(), 0700), 0);

    QProcess listener;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    listener.setProcessEnvironment(environment);
    listener.setProcessChannelMode(QProcess::SeparateChannels);
    listener.start(QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(kOpenListenerArg), QString::number(listenerUid)});
    const auto nextLine = [&listener] {
        while (!listener.canReadLine() && listener.waitForReadyRead(5000)) {
        }
        return QString::fromUtf8(listener.readLine().trimmed());
    };
    const QString listening = nextLine();
    QVERIFY2(listening.startsWith(QStringLiteral("listening ")),
             qPrintable(listening + QLatin1Char(' ') + listener.readAllStandardError()));
    const QString name = listening.mid(10);
    QVERIFY(name.startsWith(runtime));
    QCOMPARE(QFileInfo(name).ownerId(), listenerUid);

    const QString refused = QStringLiteral("refused link connection from another user");
    // Root, this process, is not the listener's user.
    {
        QLocalSocket socket;
        socket.connectToServer(name);
        QVERIFY(socket.waitForConnected(kConnectWaitMs));
        socket.write("tamselo-connect://qtc?c=root");
        socket.flush();
        QVERIFY(socket.state() == QLocalSocket::UnconnectedState ||
                socket.waitForDisconnected(5000));
    }
    QCOMPARE(nextLine(), refused);
    // Nor is the second user, nor is the listener's own user refused for
    // what came before.
    const auto send = [&name](uid_t uid, const QString& link) {
        QProcess sender;
        sender.setProcessChannelMode(QProcess::ForwardedChannels);
        sender.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(kConnectAsUserArg), QString::number(uid), name, link});
        return sender.waitForFinished(8000) && sender.exitStatus() == QProcess::NormalExit
                   ? sender.exitCode()
                   : -1;
    };
    QCOMPARE(send(secondUid, QStringLiteral("tamselo-connect://qtc?c=second")), 0);
    QCOMPARE(nextLine(), refused);
    QCOMPARE(send(listenerUid, QStringLiteral("tamselo-connect://qtc?c=own")), 0);
    QCOMPARE(nextLine(), QStringLiteral("taken tamselo-connect://qtc?c=own"));
    QVERIFY(listener.waitForFinished(5000));
    QCOMPARE(listener.exitCode(), 0);
    QCOMPARE(listener.readAllStandardOutput(), QByteArray());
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
    QVERIFY(handler.listenProblem().contains(name));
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

// Another user's listener at our name: bound as this user, listening as the
// other; takes one connection and says how many bytes it brought.
int listenAsOtherUser(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray name = QFile::encodeName(LinkHandOff::socketName());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof(address.sun_path))
        return kNotListening;
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    ::unlink(name.constData());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const uid_t uid = uid_t(QByteArray(argv[2]).toUInt());
    if (listener < 0 ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::setresuid(uid, uid, uid) != 0 || ::listen(listener, 1) != 0)
        return kNotListening;
    std::printf("listening\n");
    std::fflush(stdout);
    pollfd ready{listener, POLLIN, 0};
    int received = 0;
    if (::poll(&ready, 1, 3000) == 1) {
        const int peer = ::accept(listener, nullptr, nullptr);
        char bytes[256];
        ssize_t n = 0;
        pollfd more{peer, POLLIN, 0};
        while (::poll(&more, 1, 1000) == 1 && (n = ::read(peer, bytes, sizeof(bytes))) > 0)
            received += int(n);
        ::close(peer);
    }
    ::close(listener);
    std::printf("received %d\n", received);
    return 0;
}

namespace {
// Becomes the user of `uid` for good; a uid without an account gets the
// group of its own number.
bool becomeUser(uid_t uid)
{
    const passwd* user = ::getpwuid(uid);
    const gid_t gid = user ? user->pw_gid : gid_t(uid);
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 &&
           ::getuid() == uid && ::geteuid() == uid;
}

int listenOpenAsOtherUser(int argc, char* argv[])
{
    const uid_t uid = uid_t(QByteArray(argv[2]).toUInt());
    if (!becomeUser(uid))
        return kNoDrop;
    QCoreApplication app(argc, argv);
    UrlProtocolHandler handler;
    if (!handler.isListening())
        return kNotListening;
    const QString name = LinkHandOff::socketName();
    const QByteArray folder = QFile::encodeName(QFileInfo(name).path());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (::chmod(runtime.constData(), 0755) != 0 || ::chmod(folder.constData(), 0755) != 0 ||
        ::chmod(QFile::encodeName(name).constData(), 0777) != 0)
        return kNotListening;
    QObject::connect(&handler, &UrlProtocolHandler::linkRefused, [](const QString& reason) {
        std::printf("refused %s\n", reason.toUtf8().constData());
        std::fflush(stdout);
    });
    QObject::connect(&handler, &UrlProtocolHandler::quickConnectRequested, [](const QString& link) {
        std::printf("taken %s\n", link.toUtf8().constData());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(kLinkLost); });
    std::printf("listening %s\n", QFile::encodeName(name).constData());
    std::fflush(stdout);
    return app.exec();
}

int connectAsOtherUser(char* argv[])
{
    const uid_t uid = uid_t(QByteArray(argv[2]).toUInt());
    if (!becomeUser(uid))
        return kNoDrop;
    QLocalSocket socket;
    socket.connectToServer(QFile::decodeName(argv[3]));
    if (!socket.waitForConnected(kConnectWaitMs))
        return kPostFailed;
    socket.write(argv[4]);
    socket.flush();
    // Closed by the listener: it took nothing and gave up the connection.
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(5000)
               ? 0
               : kLinkLost;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && qstrcmp(argv[1], kOtherUserArg) == 0)
        return runAsOtherUser(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kForeignListenerArg) == 0)
        return listenAsOtherUser(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kOpenListenerArg) == 0)
        return listenOpenAsOtherUser(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], kConnectAsUserArg) == 0) {
        QCoreApplication app(argc, argv);
        return connectAsOtherUser(argv);
    }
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
