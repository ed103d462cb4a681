// vuravisim: a simulated ZA.Vuravi device on a pseudo terminal, for pointing
// the program at by hand. Runs until Ctrl-C. `vuravisim --help` lists every
// switch. Two change the device while it runs: --control PATH makes a FIFO
// that takes commands a line at a time ("state 0", "error 2",
// "offreason 0x401", "trackers 3", "days 31", "set NAME VALUE"), and
// --write-log PATH appends one line per accepted write ("0xEDF7 a005": the
// register id and the payload bytes as sent). SimulatorControl.h describes
// both formats.
#include "tests/sim/SettingsLockModel.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/SimulatorMain.h"
#include "tests/sim/VuraviEmergencyCharge.h"
#include "tests/sim/VuraviLongHistory.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/sim/VuraviTrends.h"
#include "tests/sim/XupTarget.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>

#include <memory>

namespace {

// The stream is made on first use and shared by main() and the capture-less lambdas connected
// below, which could not reach a local of main(). Output is buffered, so messages end with
// Qt::endl; a plain '\n' could hold a line back from a test reading through a pipe.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

} // namespace

// Works in a fixed order: read the switches, configure the simulator, open the port, attach the
// optional models, then connect the messages and enter the event loop. An unusable option value
// gives exit code 2, a port, link, log or FIFO that cannot be set up gives 1, and so does an
// unknown trend set. The models take sim by reference and are declared after it, so they are
// destroyed before it.
int main(int argc, char* argv[])
{
    // Keep this first, ahead of the application object and whatever else might start a thread. Its
    // counterpart, quitOnStopSignals(), follows once set-up has succeeded.
    simmain::blockStopSignals();

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vuravisim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates a ZA.Vuravi device on a pseudo terminal: text blocks, unprompted register\n"
        "reports (five a second unless --no-async), hex register requests and speed changes,\n"
        "and its boot loader for firmware updates (entered by the enter-boot request, or at\n"
        "start with --boot). Open the printed port path (or --link) in the program. Stop with\n"
        "Ctrl-C."));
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
    // The names in the help come from faultNames(), the same list the error for an unknown fault
    // prints, so a fault added there shows up in both places.
    const QCommandLineOption faultOpt(
        QStringLiteral("fault"),
        QStringLiteral("Misbehave: %1.")
            .arg(VuraviSimulator::faultNames().join(QLatin1String(", "))),
        QStringLiteral("name"));
    const QCommandLineOption faultCountOpt(
        QStringLiteral("fault-count"),
        QStringLiteral("The fault clears itself after changing this many answers (default: "
                       "never)."),
        QStringLiteral("n"));
    const QCommandLineOption faultEveryOpt(
        QStringLiteral("fault-every"),
        QStringLiteral("The fault changes only every n-th of the requests or frames it would "
                       "change, as a bad line does now and then; with bad-checksum, every n-th "
                       "frame the device sends (default 1: each)."),
        QStringLiteral("n"));
    // The last argument is a default, so value() yields "1000" when the switch is absent. That is
    // why the interval is parsed below without asking isSet() first; the other switches with a
    // default work the same way.
    const QCommandLineOption intervalOpt(
        QStringLiteral("interval"),
        QStringLiteral("Milliseconds between text blocks; 0 sends none (default 1000)."),
        QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption asyncIntervalOpt(
        QStringLiteral("async-interval"),
        QStringLiteral("Milliseconds between unprompted \":A\" reports of the live values (the "
                       "read-only registers of up to four bytes, in turn), as a running device "
                       "sends them; 0 sends none (default 200)."),
        QStringLiteral("ms"), QStringLiteral("200"));
    const QCommandLineOption quietOpt(
        QStringLiteral("no-async"),
        QStringLiteral("Send no unprompted reports: the line carries only text blocks and "
                       "answers (as --async-interval 0)."));
    const QCommandLineOption productOpt(QStringLiteral("product-id"),
                                        QStringLiteral("Product id, hexadecimal (e.g. 0xA053)."),
                                        QStringLiteral("id"));
    const QCommandLineOption bootOpt(QStringLiteral("boot"),
                                     QStringLiteral("Start in the boot loader."));
    const QCommandLineOption bootVersionOpt(
        QStringLiteral("boot-version"),
        QStringLiteral("The boot loader's ping version, hexadecimal below 0x4000 (default 0x%1).")
            .arg(VuraviSimulator::kDefaultBootLoaderVersion, 4, 16, QLatin1Char('0')),
        QStringLiteral("version"));
    const QCommandLineOption newFirmwareOpt(
        QStringLiteral("new-firmware"),
        QStringLiteral("Application version, hexadecimal (e.g. 0x0311), the device runs after a "
                       "restart out of rewritten flash; its settings come back at their defaults. "
                       "Default: the old version."),
        QStringLiteral("version"));
    const QCommandLineOption nonceOpt(
        QStringLiteral("unlock-nonce"),
        QStringLiteral("80 hex digits: erase and program are refused until a nonce request "
                       "carries this value. Default: no lock."),
        QStringLiteral("hex"));
    const QCommandLineOption unplugOpt(
        QStringLiteral("unplug-at"),
        QStringLiteral("Close the line when the request of this step arrives: %1 (program:N is "
                       "the N-th program request from 0 after the erase; set:N the N-th register "
                       "write from 0, a write sent again byte for byte not counted, set-taken:N "
                       "the same write stored first; verify the first "
                       "ping after a restart out of the boot "
                       "loader).")
            .arg(VuraviSimulator::unplugStepNames().join(QLatin1String(", "))),
        QStringLiteral("step"));
    const QCommandLineOption replugOpt(
        QStringLiteral("replug-after"),
        QStringLiteral("When the line closes (--unplug-at), open it again after <ms> on the same "
                       "--link, with the registers as they were: a cable pulled and plugged "
                       "back. Default: the simulator ends."),
        QStringLiteral("ms"));
    const QCommandLineOption replugCommandOpt(
        QStringLiteral("replug-on-command"),
        QStringLiteral("When the line closes (--unplug-at), keep it closed until the control "
                       "command replug opens it again on the same --link (needs --control): a "
                       "test brings the device back once it has taken its own step."));
    const QCommandLineOption replugSerialOpt(
        QStringLiteral("replug-serial"),
        QStringLiteral("With --replug-after or --replug-on-command: the line opens again as "
                       "another unit of the same model, with this serial number (a port name "
                       "taken over)."),
        QStringLiteral("serial"));
    const QCommandLineOption paceOpt(
        QStringLiteral("pace"),
        QStringLiteral("Bytes take the time of the wire at the device's rate (10 bits each)."));
    const QCommandLineOption answerDelayOpt(
        QStringLiteral("answer-delay"),
        QStringLiteral("Answer every hex request this many milliseconds late (default 0)."),
        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption baudRevertOpt(
        QStringLiteral("baud-revert"),
        QStringLiteral("Milliseconds without a valid request after which a raised line speed "
                       "falls back to 19200; 0: it stays until the device is told otherwise or "
                       "restarts (default 6000)."),
        QStringLiteral("ms"), QStringLiteral("6000"));
    const QCommandLineOption xupOpt(
        QStringLiteral("xup-target"),
        QStringLiteral("Be a device updated with .xup files: one processor (instance 0) that runs "
                       "this firmware version, hexadecimal with 24 bits (e.g. 0x0201FF)."),
        QStringLiteral("version"));
    const QCommandLineOption controlOpt(
        QStringLiteral("control"),
        QStringLiteral("Make a FIFO at <path> that takes control commands, one a line: state N, "
                       "error N, offreason N, trackers N, days N, set NAME VALUE, "
                       "refuse NAME [unknown-id|not-supported|parameter-error|none], replug."),
        QStringLiteral("path"));
    const QCommandLineOption writeLogOpt(
        QStringLiteral("write-log"),
        QStringLiteral("Append every accepted register write to <file>, in order, one a line: "
                       "0xID and the payload in hex."),
        QStringLiteral("file"));
    const QCommandLineOption settingsLockOpt(
        QStringLiteral("settings-lock"),
        QStringLiteral("Give the device a settings lock (capability, password, timed unlock); "
                       "the control command lockkey N|none changes its password."));
    const QCommandLineOption auxInputOpt(
        QStringLiteral("aux-input"),
        QStringLiteral("Battery monitors: the auxiliary input's use, starter, midpoint, "
                       "temperature or none (or 0 to 3); the text blocks follow it."),
        QStringLiteral("mode"));
    // Has no default on purpose of the code below: an empty value means the register table
    // decides, while an explicit "none" is not empty and so turns trends off even for a table that
    // supports them.
    const QCommandLineOption trendsOpt(
        QStringLiteral("trends"),
        QStringLiteral("Stored trends: solar-charger, battery-monitor or none. By default a "
                       "table whose HasTrendsSupport is 1 gets its family's set, with two days "
                       "of history and a clock that runs; control words \"trend ...\"."),
        QStringLiteral("set"));
    const QCommandLineOption verboseOpt({QStringLiteral("v"), QStringLiteral("verbose")},
                                        QStringLiteral("Log every frame and speed change."));
    // A switch declared above takes effect only when it is listed here as well; the parser treats
    // one it was not given as an unknown option.
    parser.addOptions(
        {registersOpt,    dictionaryOpt,    linkOpt,          deviceOpt,       faultOpt,
         faultCountOpt,   intervalOpt,      productOpt,       bootOpt,         bootVersionOpt,
         newFirmwareOpt,  nonceOpt,         unplugOpt,        paceOpt,         xupOpt,
         controlOpt,      writeLogOpt,      verboseOpt,       settingsLockOpt, auxInputOpt,
         trendsOpt,       asyncIntervalOpt, quietOpt,         answerDelayOpt,  replugOpt,
         replugSerialOpt, faultEveryOpt,    replugCommandOpt, baudRevertOpt});
    // process() ends the program by itself for --help and for an unknown or incomplete switch, so
    // the code below sees only switches the parser accepted. Their values are still unchecked
    // text.
    parser.process(app);

    VuraviSimulator sim;
    // Errors go to stderr, apart from the event lines on stdout that a test reads.
    QTextStream err(stderr);
    // The dictionary has to be in place before any table is read, because a table may name its
    // registers and leave id and type to the dictionary.
    if (parser.isSet(dictionaryOpt) && !sim.loadDictionary(parser.value(dictionaryOpt))) {
        err << "vuravisim: " << sim.errorString() << Qt::endl;
        return 2;
    }
    // Another dictionary only takes effect when the table is read again.
    if (parser.isSet(registersOpt) || parser.isSet(dictionaryOpt)) {
        // With --dictionary alone the built-in table is loaded again, so that its names are
        // resolved against the new dictionary.
        const QString table = parser.isSet(registersOpt) ? parser.value(registersOpt)
                                                         : VuraviSimulator::builtInTable();
        if (!sim.loadRegisters(table)) {
            err << "vuravisim: " << sim.errorString() << Qt::endl;
            return 2;
        }
    }
    if (parser.isSet(productOpt)) {
        quint32 pid = 0;
        // The range is checked on the 32-bit value before the cast below. Without that, 0x1A053
        // would be cut to 0xA053 and pass as a valid product id.
        if (!simmain::parseHex(parser.value(productOpt), &pid) || pid > 0xFFFF) {
            err << "vuravisim: bad product id " << parser.value(productOpt) << Qt::endl;
            return 2;
        }
        sim.setProductId(quint16(pid));
    }
    if (parser.isSet(auxInputOpt)) {
        int mode = 0;
        // Two checks share one message: the name must translate to a mode, and the simulator must
        // then accept that mode. This comes after the table is loaded, so the mode is applied to
        // the registers actually in use.
        if (!VuraviSimulator::auxInputModeFromName(parser.value(auxInputOpt), &mode) ||
            !sim.setAuxInputMode(mode)) {
            err << "vuravisim: unknown auxiliary input " << parser.value(auxInputOpt)
                << "; one of starter, midpoint, temperature, none" << Qt::endl;
            return 2;
        }
    }
    if (parser.isSet(faultOpt)) {
        VuraviSimulator::Fault fault = VuraviSimulator::Fault::None;
        if (!VuraviSimulator::faultFromName(parser.value(faultOpt), &fault)) {
            err << "vuravisim: unknown fault " << parser.value(faultOpt) << "; one of "
                << VuraviSimulator::faultNames().join(QLatin1String(", ")) << Qt::endl;
            return 2;
        }
        // -1 stands for a fault that never clears itself, and it stays when --fault-count is
        // absent. A count given by hand must be at least 1, so neither 0 nor a negative number can
        // be mistaken for that case.
        int count = -1;
        if (parser.isSet(faultCountOpt)) {
            bool ok = false;
            count = parser.value(faultCountOpt).toInt(&ok);
            if (!ok || count <= 0) {
                err << "vuravisim: bad fault count " << parser.value(faultCountOpt) << Qt::endl;
                return 2;
            }
        }
        sim.setFaultFor(fault, count);
    }
    if (parser.isSet(faultEveryOpt)) {
        bool ok = false;
        // The period is independent of the count above. 1 changes each candidate and 3 changes
        // every third; 0 has no meaning as a period and is refused.
        const int every = parser.value(faultEveryOpt).toInt(&ok);
        if (!ok || every <= 0) {
            err << "vuravisim: bad fault period " << parser.value(faultEveryOpt) << Qt::endl;
            return 2;
        }
        sim.setFaultEvery(every);
    }
    if (parser.isSet(bootVersionOpt)) {
        quint32 version = 0;
        // The upper bound is exclusive: 0x3FFF is accepted and 0x4000 is refused. The value
        // therefore also fits the cast to 16 bits below.
        if (!simmain::parseHex(parser.value(bootVersionOpt), &version) || version >= 0x4000) {
            err << "vuravisim: bad boot loader version " << parser.value(bootVersionOpt)
                << Qt::endl;
            return 2;
        }
        sim.setBootLoaderVersion(quint16(version));
    }
    if (parser.isSet(newFirmwareOpt)) {
        quint32 version = 0;
        // Versions have up to 24 bits, so 0xFFFFFF is the largest accepted and 0x1000000 is
        // refused.
        if (!simmain::parseHex(parser.value(newFirmwareOpt), &version) || version > 0xFFFFFF) {
            err << "vuravisim: bad firmware version " << parser.value(newFirmwareOpt) << Qt::endl;
            return 2;
        }
        sim.setNewFirmwareVersion(version);
    }
    if (parser.isSet(nonceOpt)) {
        const QByteArray digits = parser.value(nonceOpt).toLatin1();
        const QByteArray nonce = QByteArray::fromHex(digits);
        // fromHex() skips characters that are not hex digits instead of failing, so the bytes are
        // turned back into text and compared. For example, "zz" followed by 78 digits has the
        // right length of 80 but decodes to 39 bytes, which give back only 78 digits. toHex()
        // writes lower case, hence the comparison without regard to case.
        if (digits.size() != 80 || nonce.toHex().compare(digits, Qt::CaseInsensitive) != 0) {
            err << "vuravisim: the unlock nonce is 80 hex digits" << Qt::endl;
            return 2;
        }
        sim.setUnlockNonce(nonce);
    }
    if (parser.isSet(unplugOpt)) {
        // A step such as program:3 carries a number besides its name; it comes back in block,
        // which starts at 0.
        VuraviSimulator::UnplugStep step = VuraviSimulator::UnplugStep::None;
        int block = 0;
        if (!VuraviSimulator::unplugStepFromName(parser.value(unplugOpt), &step, &block)) {
            err << "vuravisim: unknown step " << parser.value(unplugOpt) << "; one of "
                << VuraviSimulator::unplugStepNames().join(QLatin1String(", ")) << Qt::endl;
            return 2;
        }
        sim.setUnplugAt(step, block);
    }
    sim.setBytePacing(parser.isSet(paceOpt));
    // Milliseconds, 0 or more; false once the error is told.
    const auto milliseconds = [&](const QCommandLineOption& option, const char* what, int* ms) {
        // toInt() also reports numbers too large for an int through ok, so overflow is refused
        // along with text and negative values.
        bool ok = false;
        *ms = parser.value(option).toInt(&ok);
        if (ok && *ms >= 0)
            return true;
        err << "vuravisim: bad " << what << " " << parser.value(option) << Qt::endl;
        return false;
    };
    int delayMs = 0;
    int revertMs = 0;
    // Both switches have defaults, so both are always parsed. The first bad value stops the check,
    // and only that one is reported.
    if (!milliseconds(answerDelayOpt, "answer delay", &delayMs) ||
        !milliseconds(baudRevertOpt, "baud revert time", &revertMs))
        return 2;
    sim.setAnswerDelay(delayMs);
    sim.setBaudRevertTimeout(revertMs);
    // Comes after the boot loader's version and the nonce are set and before the port opens, so a
    // program that connects finds the boot loader already running with its final settings.
    if (parser.isSet(bootOpt))
        sim.enterBootLoader();
    bool intervalOk = false;
    const int interval = parser.value(intervalOpt).toInt(&intervalOk);
    if (!intervalOk || interval < 0) {
        err << "vuravisim: bad interval " << parser.value(intervalOpt) << Qt::endl;
        return 2;
    }
    sim.setTextBlockInterval(interval);
    const int asyncInterval = parser.value(asyncIntervalOpt).toInt(&intervalOk);
    // The interval is checked even when --no-async is about to override it, so a malformed
    // --async-interval ends the program in either case.
    if (!intervalOk || asyncInterval < 0) {
        err << "vuravisim: bad async interval " << parser.value(asyncIntervalOpt) << Qt::endl;
        return 2;
    }
    sim.setAsyncReportInterval(parser.isSet(quietOpt) ? 0 : asyncInterval);

    // Declared outside the block because the target must live as long as the event loop runs; a
    // local inside the if would be gone before the first request arrived.
    std::unique_ptr<XupTarget> xupTarget;
    if (parser.isSet(xupOpt)) {
        quint32 version = 0;
        if (!simmain::parseHex(parser.value(xupOpt), &version) || version > 0xFFFFFF) {
            err << "vuravisim: bad .xup firmware version " << parser.value(xupOpt) << Qt::endl;
            return 2;
        }
        xupTarget = std::make_unique<XupTarget>(sim);
        // An update leaves the same version: the mode is for offers and by-hand runs.
        xupTarget->setInstance(0, version, version, 0);
    }

    // An existing tty takes precedence over a new pseudo terminal. Everything that shapes the
    // device's first answers has been set by now, since a peer may start sending as soon as the
    // line is open.
    const bool opened =
        parser.isSet(deviceOpt) ? sim.openDevice(parser.value(deviceOpt)) : sim.openPty();
    if (!opened) {
        err << "vuravisim: " << sim.errorString() << Qt::endl;
        return 1;
    }
    // The link can only be made after opening, because a new pseudo terminal has no path until
    // then.
    if (parser.isSet(linkOpt) && !sim.setLinkPath(parser.value(linkOpt))) {
        err << "vuravisim: " << sim.errorString() << Qt::endl;
        return 1;
    }

    // The control object receives plain pointers to the optional models below. Ownership stays
    // with the unique_ptrs in main(), which keep the models alive until the event loop has ended.
    SimulatorControl control(sim);
    std::unique_ptr<VuraviTrends> trends;
    {
        QString set = parser.value(trendsOpt);
        // The switch was not given, so the table decides. The comparison is with exactly one byte
        // of value 1; a missing or differently sized value leaves set empty and no trends are
        // made. A table that also has AuxInput counts as a battery monitor, any other as a solar
        // charger.
        if (set.isEmpty() && sim.registerValue(KxReg::HasTrendsSupport) == QByteArray(1, '\1'))
            set = sim.hasRegister(KxReg::AuxInput) ? QStringLiteral("battery-monitor")
                                                   : QStringLiteral("solar-charger");
        if (set == QLatin1String("solar-charger") || set == QLatin1String("battery-monitor")) {
            trends = std::make_unique<VuraviTrends>(sim);
            trends->setTrends(set == QLatin1String("solar-charger")
                                  ? VuraviTrends::solarChargerTrends()
                                  : VuraviTrends::batteryMonitorTrends());
            // The clock is set back by 172800 seconds and then advanced by the same amount, which
            // fills two days of history and brings it to the present. Real time is switched on
            // only afterwards, so the simulated clock goes on from now and not from two days ago.
            constexpr quint32 kTwoDays = 2 * 86400;
            trends->setWallClock(QDateTime::currentSecsSinceEpoch() - kTwoDays);
            trends->advance(kTwoDays);
            trends->setRealTime(true);
            control.setTrends(trends.get());
        } else if (!set.isEmpty() && set != QLatin1String("none")) {
            err << "vuravisim: unknown trend set " << set << Qt::endl;
            return 1;
        }
    }
    // A table with a long-history status (the irradiance sensor) serves its
    // days too.
    std::unique_ptr<VuraviLongHistory> longHistory;
    // No switch controls this: the loaded table alone decides, as it does for emergency charging
    // below.
    if (VuraviLongHistory::tableHasLongHistory(sim)) {
        longHistory = std::make_unique<VuraviLongHistory>(sim);
        control.setLongHistory(longHistory.get());
    }
    // A converter's table with emergency charging runs its charge and wait.
    std::unique_ptr<VuraviEmergencyCharge> emergencyCharge;
    if (VuraviEmergencyCharge::tableHasEmergencyCharge(sim))
        emergencyCharge = std::make_unique<VuraviEmergencyCharge>(sim);
    std::unique_ptr<SettingsLockModel> settingsLock;
    if (parser.isSet(settingsLockOpt)) {
        settingsLock = std::make_unique<SettingsLockModel>(sim);
        control.setSettingsLock(settingsLock.get());
    }
    QString controlError;
    // The log is set up before the FIFO and before the event loop runs, so it is in place when the
    // first write is handled.
    if (parser.isSet(writeLogOpt) &&
        !control.setWriteLogFile(parser.value(writeLogOpt), &controlError)) {
        err << "vuravisim: " << controlError << Qt::endl;
        return 1;
    }
    // The trend, history and lock models have been handed over by this point, so a command that
    // concerns them finds them.
    if (parser.isSet(controlOpt) && !control.listen(parser.value(controlOpt), &controlError)) {
        err << "vuravisim: " << controlError << Qt::endl;
        return 1;
    }
    // A command that is refused is reported on stdout with its reason, and the simulator keeps
    // running.
    QObject::connect(&control, &SimulatorControl::rejected, &app,
                     [](const QString& command, const QString& why) {
                         out() << "   control \"" << command << "\": " << why << Qt::endl;
                     });

    // Completes what blockStopSignals() began. It precedes the port line, so a script that waits
    // for that line can stop the program from then on.
    simmain::quitOnStopSignals();

    const QString port = parser.isSet(deviceOpt) ? parser.value(deviceOpt) : sim.portPath();
    // The line is built in pieces and flushed only by the Qt::endl after the optional link, so a
    // reader normally gets it whole. toUpper() applies to the padded digits alone, which keeps the
    // prefix in lower case: 0xA053, not 0XA053.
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
        // Text blocks repeat all the time, so only their size is shown and not their content.
        QObject::connect(&sim, &VuraviSimulator::textBlockSent, &app, [](const QByteArray& b) {
            out() << "-> text block, " << b.size() << " bytes" << Qt::endl;
        });
        QObject::connect(&sim, &VuraviSimulator::rawBytesReceived, &app, [](const QByteArray& b) {
            out() << "<- raw " << b.toHex(' ') << Qt::endl;
        });
        // The id is padded to four digits in lower case, so 0xEDF7 appears here as 0xedf7; the
        // payload follows as plain hex.
        QObject::connect(
            &sim, &VuraviSimulator::registerWritten, &app, [](quint16 id, const QByteArray& v) {
                out() << QStringLiteral("   register 0x%1 = ").arg(id, 4, 16, QLatin1Char('0'))
                      << v.toHex() << Qt::endl;
            });
        QObject::connect(&sim, &VuraviSimulator::restartRequested, &app,
                         [] { out() << "   restart" << Qt::endl; });
        QObject::connect(&sim, &VuraviSimulator::blockProgrammed, &app,
                         [](quint16 address, const QByteArray& data) {
                             out() << QStringLiteral("   programmed 0x%1, %2 bytes")
                                          .arg(address, 4, 16, QLatin1Char('0'))
                                          .arg(data.size())
                                   << Qt::endl;
                         });
    }
    QObject::connect(&sim, &VuraviSimulator::modeChanged, &app, [](VuraviSimulator::Mode mode) {
        out() << (mode == VuraviSimulator::Mode::BootLoader ? "   boot loader" : "   application")
              << Qt::endl;
    });
    // -1 means that --replug-after was not given. 0 is a valid time that reopens the line almost
    // at once, so the tests below ask for a negative value and not for zero.
    int replugMs = -1;
    if (parser.isSet(replugOpt)) {
        bool ok = false;
        replugMs = parser.value(replugOpt).toInt(&ok);
        // A reopened pseudo terminal may get a different path, so the link is the one name under
        // which a program can find the device again.
        if (!ok || replugMs < 0 || !parser.isSet(linkOpt)) {
            err << "vuravisim: --replug-after takes a time in ms and needs --link" << Qt::endl;
            return 2;
        }
    }
    const bool replugOnCommand = parser.isSet(replugCommandOpt);
    // The replug command can arrive only through the FIFO; without --control the line would stay
    // closed for good.
    if (replugOnCommand && (!parser.isSet(linkOpt) || !parser.isSet(controlOpt))) {
        err << "vuravisim: --replug-on-command needs --link and --control" << Qt::endl;
        return 2;
    }
    // The line is closed and waits to be opened again.
    bool awayNow = false;
    // Shared by the timer and the control command. The timer passes a null why because nobody
    // waits for its reason. The lambda holds references to locals of main(), which is sound
    // because it runs while main() is still inside exec().
    auto replug = [&](QString* why) {
        // If both replug switches are given, whichever comes first opens the line and clears the
        // flag; the later one is turned away here and does not reopen a line in use.
        if (!awayNow) {
            if (why)
                *why = QStringLiteral("the line is not closed");
            return false;
        }
        awayNow = false;
        // The serial number changes while the line is still closed, so a program cannot read the
        // old one from the reopened port.
        if (parser.isSet(replugSerialOpt)) {
            sim.setSerialNumber(parser.value(replugSerialOpt));
            out() << "   another unit: " << parser.value(replugSerialOpt) << Qt::endl;
        }
        // The link is set again after each opening, as the new terminal's path may differ from the
        // one it pointed to.
        if (!sim.openPty() || !sim.setLinkPath(parser.value(linkOpt))) {
            err << "vuravisim: " << sim.errorString() << Qt::endl;
            // exit() only asks the event loop to stop; the code 1 reaches the caller through the
            // exec() at the end of main().
            QCoreApplication::exit(1);
            return false;
        }
        out() << "   line open again on " << sim.portPath() << Qt::endl;
        return true;
    };
    if (replugOnCommand)
        control.setReplug(replug);
    QObject::connect(&sim, &VuraviSimulator::unplugged, &app, [&] {
        out() << "   line closed" << Qt::endl;
        // With neither replug switch, losing the line is the normal end of the run and the exit
        // code is 0.
        if (replugMs < 0 && !replugOnCommand) {
            QCoreApplication::quit();
            return;
        }
        // Later than the closing's own handling: openPty() closes the line too.
        QTimer::singleShot(0, &app, [&] {
            awayNow = true;
            if (replugMs >= 0)
                QTimer::singleShot(replugMs, &app, [&] { replug(nullptr); });
        });
    });
    // Speed changes, erases and answers the line lost are worth a line even
    // without -v: a person watching the program negotiate wants to see them,
    // and a test reads them to know what the device went through.
    QObject::connect(&sim, &VuraviSimulator::baudRateChanged, &app,
                     [](quint32 baud) { out() << "   line speed " << baud << Qt::endl; });
    QObject::connect(&sim, &VuraviSimulator::flashErased, &app,
                     [](quint16 area) { out() << "   erased area " << area << Qt::endl; });
    // The quint8 is promoted to int by the stream, so the code is printed as a decimal number and
    // not as a character.
    QObject::connect(&sim, &VuraviSimulator::answerLost, &app,
                     [](quint8 code) { out() << "   answer lost, code " << code << Qt::endl; });

    // Returns 0 after an ordinary quit and 1 after a failed reopening. The models and the
    // simulator are destroyed after that, in reverse order of their declaration.
    return QCoreApplication::exec();
}
