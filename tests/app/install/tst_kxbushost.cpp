// The bus libraries as an outside host gets them: `cmake --install` into a
// temporary prefix, a small host project configured against that prefix
// alone (once through the CMake packages, once through pkg-config) and run
// on the simulated bus interface on a pty: the in-process one, and the
// stand-alone kxbussim a person starts by hand. Also what the installed
// libraries export: each exactly its own API, the item tree in a library of
// its own.
#include "tests/firmware/VffFixture.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/KxbusSimulator.h"
#include "tests/sim/RunningClock.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// Runs a command to its end (the build steps need no event loop of ours).
bool run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
         QByteArray* out = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ok =
        p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QByteArray output = p.readAll();
    if (out)
        *out = output;
    if (!ok)
        qWarning().noquote() << program << args.join(QLatin1Char(' ')) << "failed:\n"
                             << QString::fromLocal8Bit(output);
    return ok;
}

// A symbol of this project's code, not of a Qt or standard template that a
// library's code instantiated.
const QRegularExpression projectSymbol(QStringLiteral(
    R"(\b(Kx\w*|kx\w*|Vff\w*|Kbsc\w*|kbsc\w*|Jd[23]\w*|jd[23]\w*|p18kn\w*|Unit\w*|log[EWI]|SerialQt)\b)"));

// The host's run ends on its own; the simulator answers from this process's
// event loop meanwhile. It gets 70 s of the test's running time: a machine
// that holds the test off holds the host and the simulators back with it.
QByteArray runHost(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                   int* exitCode)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QSignalSpy finished(&p, &QProcess::finished);
    RunningClock running;
    running.start();
    p.start(program, args);
    while (finished.isEmpty() && running.elapsed() < 70000)
        finished.wait(100);
    if (finished.isEmpty()) {
        p.kill();
        p.waitForFinished();
    }
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput() + p.readAllStandardError();
}

// The number on the host's line "<what> <number>", among the log lines the
// library writes to the same output; the output's end when there is none.
QString reported(const QByteArray& out, const char* what)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1 (-?\\d+)\\b").arg(QLatin1String(what)),
                           QRegularExpression::MultilineOption)
            .match(QString::fromLocal8Bit(out));
    return m.hasMatch() ? m.captured(1) : QString::fromLocal8Bit(out.right(2000));
}

// The stand-alone bus simulator, as a person starts it, on a pty of its own.
class StandAloneBus
{
public:
    bool start(const QString& dir, const QStringList& args)
    {
        mPort = QDir(dir).filePath(QStringLiteral("ttyBus"));
        mSim.setProcessChannelMode(QProcess::MergedChannels);
        mSim.start(qEnvironmentVariable("TC_KXBUSSIM"),
                   QStringList{QStringLiteral("--link"), mPort} + args);
        return mSim.waitForStarted(5000) &&
               QTest::qWaitFor([this] { return QFileInfo::exists(mPort); }, 5000);
    }
    ~StandAloneBus()
    {
        mSim.terminate();
        if (!mSim.waitForFinished(5000))
            mSim.kill();
        mSim.waitForFinished();
    }
    QString port() const { return mPort; }
    QString output()
    {
        mOut += mSim.readAll();
        return QString::fromLocal8Bit(mOut);
    }

private:
    QProcess mSim;
    QString mPort;
    QByteArray mOut;
};

} // namespace

class TestKxbusHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportsOnlyItsOwnApi_data();
    void exportsOnlyItsOwnApi();
    void interfaceUpdate_data();
    void interfaceUpdate();
    void standAloneBus_data();
    void standAloneBus();
    void systemConfiguration_data();
    void systemConfiguration();

private:
    QString host(const QString& variant) const
    {
        return mDir.filePath(QStringLiteral("host-%1/kxbushost").arg(variant));
    }
    void hostVariants();

    QTemporaryDir mDir;
    QString mPrefix;
    QString mLibDir; // the libraries' folder in the prefix
    QProcessEnvironment mEnv;
};

void TestKxbusHost::initTestCase()
{
    QVERIFY(mDir.isValid());
    const QString cmake = qEnvironmentVariable("TC_CMAKE");
    const QString build = qEnvironmentVariable("TC_BUILD_DIR");
    QVERIFY2(!cmake.isEmpty() && !build.isEmpty(), "run through ctest");
    mPrefix = mDir.filePath(QStringLiteral("prefix"));
    mLibDir = mPrefix + QLatin1Char('/') + qEnvironmentVariable("TC_INSTALL_LIBDIR");
    mEnv = QProcessEnvironment::systemEnvironment();
    // Only what the prefix holds: no library of the build tree on the way.
    mEnv.remove(QStringLiteral("LD_LIBRARY_PATH"));
    mEnv.insert(QStringLiteral("PKG_CONFIG_PATH"), mLibDir + QStringLiteral("/pkgconfig"));
    QVERIFY(run(cmake, {QStringLiteral("--install"), build, QStringLiteral("--prefix"), mPrefix},
                mEnv));
    // Each library under its soname.
    for (const char* soname : {"libkx_qitems.so.1", "libkxbusupdater.so.1", "libkxbus_system.so.1"})
        QVERIFY2(QFileInfo::exists(mLibDir + QLatin1Char('/') + QLatin1String(soname)), soname);

    const QString source = tcSourceFile("tests/app/install/host");
    for (const QString& variant : {QStringLiteral("cmake"), QStringLiteral("pkgconfig")}) {
        const QString dir = mDir.filePath(QStringLiteral("host-") + variant);
        QStringList configure = {QStringLiteral("-S"),
                                 source,
                                 QStringLiteral("-B"),
                                 dir,
                                 QStringLiteral("-G"),
                                 QStringLiteral("Ninja"),
                                 QStringLiteral("-DCMAKE_PREFIX_PATH=") + mPrefix};
        const QString compiler = qEnvironmentVariable("TC_CXX");
        if (!compiler.isEmpty())
            configure << QStringLiteral("-DCMAKE_CXX_COMPILER=") + compiler;
        const QString launcher = qEnvironmentVariable("TC_CXX_LAUNCHER");
        if (!launcher.isEmpty())
            configure << QStringLiteral("-DCMAKE_CXX_COMPILER_LAUNCHER=") + launcher;
        if (variant == QLatin1String("pkgconfig"))
            configure << QStringLiteral("-DKXBUSHOST_PKGCONFIG=ON");
        QVERIFY(run(cmake, configure, mEnv));
        QVERIFY(run(cmake, {QStringLiteral("--build"), dir}, mEnv));
        // The host loads the libraries from the prefix.
        QByteArray libs;
        QVERIFY(run(QStringLiteral("ldd"), {host(variant)}, mEnv, &libs));
        for (const char* lib :
             {"libkx_qitems.so.1", "libkxbusupdater.so.1", "libkxbus_system.so.1"}) {
            const QRegularExpression line(QLatin1String(lib) + QStringLiteral(" => (\\S+)"));
            const QRegularExpressionMatch m = line.match(QString::fromLocal8Bit(libs));
            QVERIFY2(m.hasMatch(), lib);
            QVERIFY2(QFileInfo(m.captured(1))
                         .canonicalFilePath()
                         .startsWith(QFileInfo(mPrefix).canonicalFilePath() + QLatin1Char('/')),
                     qPrintable(m.captured(0)));
        }
    }
}

void TestKxbusHost::exportsOnlyItsOwnApi_data()
{
    QTest::addColumn<QString>("library");
    // The item tree's: its classes, by name.
    QTest::addColumn<QString>("own");
    // The bus libraries': exactly the members of their interface, with the
    // classes' type information and virtual tables.
    QTest::addColumn<QStringList>("members");
    const QString prefix = QStringLiteral("^(typeinfo for |typeinfo name for |vtable for |"
                                          "non-virtual thunk to )?");
    QTest::newRow("item tree") << "libkx_qitems.so"
                               << prefix + "(KxQ\\w*|KxItemObserver|kxItem\\w*|kxVariant\\w*)\\b"
                               << QStringList();
    const auto qobject = [](const QString& cls) {
        QStringList m;
        for (const char* member : {"metaObject", "qt_metacast", "qt_metacall", "staticMetaObject"})
            m << cls + QStringLiteral("::") + QLatin1String(member);
        for (const char* what : {"typeinfo for ", "typeinfo name for ", "vtable for "})
            m << QLatin1String(what) + cls;
        return m;
    };
    const auto members = [](const QString& cls, const QStringList& names) {
        QStringList m;
        for (const QString& name : names)
            m << cls + QStringLiteral("::") + name;
        return m;
    };
    QTest::newRow("bus updater")
        << "libkxbusupdater.so" << QString()
        << qobject(QStringLiteral("KxbusUpdater")) +
               members(QStringLiteral("KxbusUpdater"), {"KxbusUpdater",
                                                        "~KxbusUpdater",
                                                        "instance",
                                                        "startSerial",
                                                        "startUpdate",
                                                        "startForcedDetection",
                                                        "stopForcedDetection",
                                                        "continueForcedDetection",
                                                        "finishUpdate",
                                                        "resetStatus",
                                                        "taskInit",
                                                        "taskTick",
                                                        "timerEvent",
                                                        "setUpdateResult",
                                                        "setUpdateProgress",
                                                        "setUpdateUnit",
                                                        "unitForProgress",
                                                        "jd3CheckUpdateStatus",
                                                        "jd2NoResponseCallback",
                                                        "checkBmsAlive",
                                                        "getBmsInfoDoneCb",
                                                        "firmwareInfo",
                                                        "initDone",
                                                        "updateProgressChanged",
                                                        "updateResultChanged",
                                                        "deviceDiscovered",
                                                        "hostBreakStateChanged",
                                                        "updateUnitChanged"}) +
               qobject(QStringLiteral("VffUpdateFinder")) +
               members(QStringLiteral("VffUpdateFinder"),
                       {"VffUpdateFinder", "~VffUpdateFinder", "setPathInfos", "findFiles",
                        "findUpdate", "firmwareInfo", "processFileLocation"}) +
               qobject(QStringLiteral("VffUpdaterError")) +
               members(QStringLiteral("VffUpdaterError"), {"getDescription", "errors"});
    QTest::newRow("bus system") << "libkxbus_system.so" << QString()
                                << qobject(QStringLiteral("KxbusSystemConfig")) +
                                       members(QStringLiteral("KxbusSystemConfig"),
                                               {"KxbusSystemConfig", "~KxbusSystemConfig",
                                                "setSerial", "start", "close", "updateAll",
                                                "resetStatus", "timerEvent", "connectChanged",
                                                "connectedChanged", "numOfDevicesChanged",
                                                "configuredDevicesChanged", "mSerial", "initDone",
                                                "kxTodoFlag"});
}

void TestKxbusHost::exportsOnlyItsOwnApi()
{
    QFETCH(QString, library);
    QFETCH(QString, own);
    QFETCH(QStringList, members);
    QByteArray symbols;
    QVERIFY(run(QStringLiteral("nm"),
                {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("-C"),
                 mLibDir + QLatin1Char('/') + library},
                mEnv, &symbols));
    const QRegularExpression ownSymbol(own);
    // A member by its name: without its parameters, qualifiers and ABI tag.
    const QRegularExpression decoration(QStringLiteral("(\\[abi:\\w+\\])?(\\(.*\\))?( const)?$"));
    QStringList foreign;
    QSet<QString> exported;
    for (const QByteArray& line : symbols.split('\n')) {
        // "address type name"
        const QString name = QString::fromLatin1(line).section(QLatin1Char(' '), 2);
        if (name.isEmpty() || !projectSymbol.match(name).hasMatch())
            continue;
        if (!members.isEmpty())
            exported.insert(QString(name).remove(decoration));
        else if (!ownSymbol.match(name).hasMatch())
            foreign << name;
    }
    QVERIFY2(foreign.isEmpty(), qPrintable(foreign.mid(0, 10).join(QLatin1Char('\n'))));
    if (members.isEmpty())
        return;
    const QSet<QString> expected(members.cbegin(), members.cend());
    QStringList extra = (exported - expected).values();
    QStringList missing = (expected - exported).values();
    extra.sort();
    missing.sort();
    QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("not of the interface: ") +
                                         extra.join(QLatin1String(", "))));
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not exported: ") + missing.join(QLatin1String(", "))));
}

void TestKxbusHost::hostVariants()
{
    QTest::addColumn<QString>("variant");
    QTest::newRow("find_package") << "cmake";
    QTest::newRow("pkg-config") << "pkgconfig";
}

void TestKxbusHost::interfaceUpdate_data()
{
    hostVariants();
}

void TestKxbusHost::interfaceUpdate()
{
    QFETCH(QString, variant);
    KxbusSimulator sim;
    QVERIFY(sim.start());
    const QString path = mDir.filePath(QStringLiteral("jd3-%1.vff").arg(variant));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(vfftest::file({vfftest::jd3InterfacePart()}));
    file.close();
    int code = 0;
    const QByteArray out =
        runHost(host(variant), {QStringLiteral("update"), sim.portPath(), path}, mEnv, &code);
    QCOMPARE(reported(out, "result"), QStringLiteral("0"));
    QCOMPARE(code, 0);
    QCOMPARE(sim.codeWritten, vfftest::jd3InterfacePart().codeLines);
    QCOMPARE(sim.runCount, 1);
}

// Through the installed libraries against the simulator a person starts by
// hand, its units at 0x560: the units, each with its connection board,
// updated from the newest firmware the program ships for them, after which
// they report its version, and a forced detection; and a
// JD3 too old for a unit update refused before a unit is spoken to.
void TestKxbusHost::standAloneBus_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("jd3");
    QTest::addColumn<QString>("result");
    QTest::newRow("unit update, find_package") << "cmake"
                                               << "update"
                                               << "1170210"
                                               << "0";
    QTest::newRow("unit update, pkg-config") << "pkgconfig"
                                             << "update"
                                             << "1170210"
                                             << "0";
    QTest::newRow("forced detection") << "cmake"
                                      << "detect"
                                      << "1170210"
                                      << "0";
    QTest::newRow("JD3 207") << "cmake"
                             << "update"
                             << "1170207"
                             << "28";
}

void TestKxbusHost::standAloneBus()
{
    QFETCH(QString, variant);
    QFETCH(QString, command);
    QFETCH(QString, jd3);
    QFETCH(QString, result);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    StandAloneBus bus;
    QVERIFY(bus.start(dir.path(),
                      {QStringLiteral("--units"), QStringLiteral("2"), QStringLiteral("--firmware"),
                       QStringLiteral("0x560"), QStringLiteral("--jd3-version"), jd3}));
    QStringList args{command, bus.port()};
    const bool update = command == QLatin1String("update");
    if (update)
        args << qEnvironmentVariable("TC_SHIPPED_BUS_FIRMWARE") + QStringLiteral("/2612570.vff");
    int code = 0;
    const QByteArray out = runHost(host(variant), args, mEnv, &code);
    QVERIFY2(reported(out, "result") == result,
             qPrintable(QString::fromLocal8Bit(out.right(3000)) + bus.output().right(1500)));
    QCOMPARE(code, result.toInt());
    if (!update) {
        // The units as they run: product and version digits.
        const QRegularExpression found(QStringLiteral("^found 2612560$"),
                                       QRegularExpression::MultilineOption);
        QCOMPARE(QString::fromLocal8Bit(out).count(found), 2);
        return;
    }
    // Each unit runs the file's firmware, or, refused, its own untouched.
    for (const char* unit : {"0x11000001", "0x11000002"}) {
        const QString line =
            QStringLiteral("unit %1 runs version 2612570").arg(QLatin1String(unit));
        if (result == QLatin1String("0"))
            QTRY_VERIFY2_WITH_TIMEOUT(bus.output().contains(line), qPrintable(bus.output()), 5000);
        else
            QVERIFY2(!bus.output().contains(QLatin1String(" runs version")),
                     qPrintable(bus.output()));
    }
}

void TestKxbusHost::systemConfiguration_data()
{
    hostVariants();
}

void TestKxbusHost::systemConfiguration()
{
    QFETCH(QString, variant);
    KxbusSimulator sim;
    QVERIFY(sim.start());
    for (quint32 i = 0; i < 3; ++i) {
        KxbusSimulator::Unit unit;
        unit.id = 0x5A000101u + i;
        unit.shortAddress = quint8(1 + i);
        unit.versionNumber = 2612568;
        sim.units.append(unit);
    }
    int code = 0;
    const QByteArray out =
        runHost(host(variant), {QStringLiteral("system"), sim.portPath()}, mEnv, &code);
    QCOMPARE(reported(out, "units"), QStringLiteral("3"));
    QCOMPARE(code, 0);
}

QTEST_GUILESS_MAIN(TestKxbusHost)
#include "tst_kxbushost.moc"
