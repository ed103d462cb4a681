// The bus libraries as an outside host gets them: `cmake --install` into a
// temporary prefix, a small host project configured against that prefix
// alone (once through the CMake packages, once through pkg-config) and run
// on the simulated bus interface on a pty. Also what the installed
// libraries export: each its own API, the item tree in a library of its own.
#include "tests/firmware/VffFixture.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/KxbusSimulator.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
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
// event loop meanwhile.
QByteArray runHost(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                   int* exitCode)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QSignalSpy finished(&p, &QProcess::finished);
    p.start(program, args);
    if (!finished.wait(70000)) {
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
    QTest::addColumn<QString>("own");
    const QString prefix = QStringLiteral("^(typeinfo for |typeinfo name for |vtable for |"
                                          "non-virtual thunk to )?");
    QTest::newRow("item tree") << "libkx_qitems.so"
                               << prefix + "(KxQ\\w*|KxItemObserver|kxItem\\w*|kxVariant\\w*)\\b";
    QTest::newRow("bus updater") << "libkxbusupdater.so"
                                 << prefix + "(KxbusUpdater|VffUpdateFinder|VffUpdaterError)\\b";
    QTest::newRow("bus system") << "libkxbus_system.so" << prefix + "KxbusSystemConfig\\b";
}

void TestKxbusHost::exportsOnlyItsOwnApi()
{
    QFETCH(QString, library);
    QFETCH(QString, own);
    QByteArray symbols;
    QVERIFY(run(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("nm -D --defined-only \"$0\" | c++filt"),
                 mLibDir + QLatin1Char('/') + library},
                mEnv, &symbols));
    const QRegularExpression ownSymbol(own);
    QStringList foreign;
    int ownCount = 0;
    for (const QByteArray& line : symbols.split('\n')) {
        // "address type name"
        const QString name = QString::fromLatin1(line).section(QLatin1Char(' '), 2);
        if (name.isEmpty() || !projectSymbol.match(name).hasMatch())
            continue;
        if (ownSymbol.match(name).hasMatch())
            ++ownCount;
        else
            foreign << name;
    }
    QVERIFY(ownCount > 0);
    QVERIFY2(foreign.isEmpty(), qPrintable(foreign.mid(0, 10).join(QLatin1Char('\n'))));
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
