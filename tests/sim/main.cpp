// vuravisim: a simulated ZA.Vuravi device on a pseudo terminal, for pointing
// the program at by hand. Runs until Ctrl-C.
#include "VuraviSimulator.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTextStream>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

bool parseHex(const QString& text, quint32* value)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    bool ok = false;
    *value = digits.toUInt(&ok, 16);
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    // SIGINT and SIGTERM arrive through a descriptor in the event loop, so
    // the pty and its link are closed by ordinary destructors.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vuravisim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates a ZA.Vuravi device on a pseudo terminal: text blocks, hex register\n"
        "requests and speed changes. Open the printed port path (or --link) in the program.\n"
        "Stop with Ctrl-C."));
    parser.addHelpOption();
    const QCommandLineOption registersOpt(
        QStringLiteral("registers"),
        QStringLiteral("Register table (JSON); entries name dictionary registers or give id and "
                       "type. Default: the built-in solar charger."),
        QStringLiteral("file"));
    const QCommandLineOption dictionaryOpt(
        QStringLiteral("dictionary"),
        QStringLiteral("Register dictionary (kxregs.json) the table's names are looked up in. "
                       "Default: the built-in copy of the program's shipped file."),
        QStringLiteral("file"));
    const QCommandLineOption linkOpt(QStringLiteral("link"),
                                     QStringLiteral("Also make a symlink to the port at <path>."),
                                     QStringLiteral("path"));
    const QCommandLineOption deviceOpt(
        QStringLiteral("device"),
        QStringLiteral(
            "Drive an existing tty (e.g. one end of a socat pair) instead of a new pty."),
        QStringLiteral("tty"));
    const QCommandLineOption faultOpt(
        QStringLiteral("fault"),
        QStringLiteral("Misbehave: %1.")
            .arg(VuraviSimulator::faultNames().join(QLatin1String(", "))),
        QStringLiteral("name"));
    const QCommandLineOption intervalOpt(
        QStringLiteral("interval"),
        QStringLiteral("Milliseconds between text blocks; 0 sends none (default 1000)."),
        QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption productOpt(QStringLiteral("product-id"),
                                        QStringLiteral("Product id, hexadecimal (e.g. 0xA053)."),
                                        QStringLiteral("id"));
    const QCommandLineOption verboseOpt({QStringLiteral("v"), QStringLiteral("verbose")},
                                        QStringLiteral("Log every frame and speed change."));
    parser.addOptions({registersOpt, dictionaryOpt, linkOpt, deviceOpt, faultOpt, intervalOpt,
                       productOpt, verboseOpt});
    parser.process(app);

    VuraviSimulator sim;
    QTextStream err(stderr);
    if (parser.isSet(dictionaryOpt) && !sim.loadDictionary(parser.value(dictionaryOpt))) {
        err << "vuravisim: " << sim.errorString() << Qt::endl;
        return 2;
    }
    // Another dictionary only takes effect when the table is read again.
    if (parser.isSet(registersOpt) || parser.isSet(dictionaryOpt)) {
        const QString table = parser.isSet(registersOpt) ? parser.value(registersOpt)
                                                         : VuraviSimulator::builtInTable();
        if (!sim.loadRegisters(table)) {
            err << "vuravisim: " << sim.errorString() << Qt::endl;
            return 2;
        }
    }
    if (parser.isSet(productOpt)) {
        quint32 pid = 0;
        if (!parseHex(parser.value(productOpt), &pid) || pid > 0xFFFF) {
            err << "vuravisim: bad product id " << parser.value(productOpt) << Qt::endl;
            return 2;
        }
        sim.setProductId(quint16(pid));
    }
    if (parser.isSet(faultOpt)) {
        VuraviSimulator::Fault fault = VuraviSimulator::Fault::None;
        if (!VuraviSimulator::faultFromName(parser.value(faultOpt), &fault)) {
            err << "vuravisim: unknown fault " << parser.value(faultOpt) << "; one of "
                << VuraviSimulator::faultNames().join(QLatin1String(", ")) << Qt::endl;
            return 2;
        }
        sim.setFault(fault);
    }
    bool intervalOk = false;
    const int interval = parser.value(intervalOpt).toInt(&intervalOk);
    if (!intervalOk || interval < 0) {
        err << "vuravisim: bad interval " << parser.value(intervalOpt) << Qt::endl;
        return 2;
    }
    sim.setTextBlockInterval(interval);

    const bool opened =
        parser.isSet(deviceOpt) ? sim.openDevice(parser.value(deviceOpt)) : sim.openPty();
    if (!opened) {
        err << "vuravisim: " << sim.errorString() << Qt::endl;
        return 1;
    }
    if (parser.isSet(linkOpt) && !sim.setLinkPath(parser.value(linkOpt))) {
        err << "vuravisim: " << sim.errorString() << Qt::endl;
        return 1;
    }

    const int sigFd = signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    QSocketNotifier sigNotifier(sigFd, QSocketNotifier::Read);
    QObject::connect(&sigNotifier, &QSocketNotifier::activated, &app, [sigFd] {
        signalfd_siginfo info;
        while (::read(sigFd, &info, sizeof info) > 0) {
        }
        QCoreApplication::quit();
    });

    const QString port = parser.isSet(deviceOpt) ? parser.value(deviceOpt) : sim.portPath();
    out() << "vuravisim: "
          << (sim.tableDescription().isEmpty() ? QStringLiteral("device") : sim.tableDescription())
          << ", product 0x"
          << QStringLiteral("%1").arg(sim.productId(), 4, 16, QLatin1Char('0')).toUpper() << " on "
          << port;
    if (parser.isSet(linkOpt))
        out() << " (link " << parser.value(linkOpt) << ")";
    out() << Qt::endl;

    if (parser.isSet(verboseOpt)) {
        QObject::connect(&sim, &VuraviSimulator::hexFrameReceived, &app,
                         [](const QByteArray& f) { out() << "<- " << f << Qt::endl; });
        QObject::connect(&sim, &VuraviSimulator::hexFrameSent, &app,
                         [](const QByteArray& f) { out() << "-> " << f << Qt::endl; });
        QObject::connect(&sim, &VuraviSimulator::textBlockSent, &app, [](const QByteArray& b) {
            out() << "-> text block, " << b.size() << " bytes" << Qt::endl;
        });
        QObject::connect(&sim, &VuraviSimulator::rawBytesReceived, &app, [](const QByteArray& b) {
            out() << "<- raw " << b.toHex(' ') << Qt::endl;
        });
        QObject::connect(
            &sim, &VuraviSimulator::registerWritten, &app, [](quint16 id, const QByteArray& v) {
                out() << QStringLiteral("   register 0x%1 = ").arg(id, 4, 16, QLatin1Char('0'))
                      << v.toHex() << Qt::endl;
            });
        QObject::connect(&sim, &VuraviSimulator::restartRequested, &app,
                         [] { out() << "   restart" << Qt::endl; });
    }
    // Speed changes are worth a line even without -v: a person watching the
    // program negotiate wants to see them.
    QObject::connect(&sim, &VuraviSimulator::baudRateChanged, &app,
                     [](quint32 baud) { out() << "   line speed " << baud << Qt::endl; });

    const int rc = QCoreApplication::exec();
    ::close(sigFd);
    return rc;
}
