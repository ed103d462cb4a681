// kxbussim: a simulated JD3 bus interface with bus units behind it, on a
// pseudo terminal, for pointing the program at by hand:
//
//   kxbussim --link /tmp/ttyBUS &
//   TAMSELO_EXTRA_SERIAL_PORTS=/tmp/ttyBUS=jd3 TamseloConnect
//
// The "=jd3" tells the program what the system's port list would have said
// of a real adapter. Runs until Ctrl-C; `kxbussim --help` lists every switch.
#include "devices/products/KxProductTable.h"
#include "tests/sim/KxbusSimulator.h"
#include "tests/sim/SimulatorMain.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// A unit names itself by decimal digits that read as the hexadecimal digits
// of its product id and firmware version (0x2612 and 0x568: 2612568); an id
// or version with a letter among its digits has no such number.
bool versionNumberOf(quint32 productId, quint32 firmware, quint32* number)
{
    const QString digits = QStringLiteral("%1%2")
                               .arg(productId, 4, 16, QLatin1Char('0'))
                               .arg(firmware, 3, 16, QLatin1Char('0'));
    bool ok = false;
    *number = digits.toUInt(&ok, 10);
    return ok && digits.size() == 7;
}

} // namespace

int main(int argc, char* argv[])
{
    simmain::blockStopSignals();

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kxbussim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates a JD3 bus interface with ZI.Var units behind it on a pseudo terminal: the\n"
        "interface commands, the bus frames (discovery, configuration, BMS presence) and the\n"
        "boot loaders of the interface and the units. Give the program the printed port (or\n"
        "--link) as TAMSELO_EXTRA_SERIAL_PORTS=<path>=jd3. Stop with Ctrl-C.\n"
        "The rate follows the line settings the program gives the port. A unit update\n"
        "installs the code it is given and the unit then reports the file's version;\n"
        "a pseudo terminal carries no line break, so only a detection that starts\n"
        "with the host's own break cannot run here."));
    parser.addHelpOption();
    const QCommandLineOption linkOpt(QStringLiteral("link"),
                                     QStringLiteral("Also make a symlink to the port at <path>."),
                                     QStringLiteral("path"));
    const QCommandLineOption productOpt(
        QStringLiteral("product-id"),
        QStringLiteral("Product id of the units, hexadecimal, a row of the product table "
                       "(default 0x2612)."),
        QStringLiteral("id"), QStringLiteral("0x2612"));
    const QCommandLineOption firmwareOpt(
        QStringLiteral("firmware"),
        QStringLiteral("Firmware version of the units, hexadecimal (default 0x570, the version "
                       "of the program's newest built-in bus firmware file for 0x2612)."),
        QStringLiteral("version"), QStringLiteral("0x570"));
    const QCommandLineOption unitsOpt(
        QStringLiteral("units"), QStringLiteral("Number of units on the bus, 0 to 9 (default 1)."),
        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption systemOpt(
        QStringLiteral("system"),
        QStringLiteral("How the units are configured: configured (short ids 0 to n-1, each "
                       "expecting n units), new (every unit the phase master of a system of "
                       "its own, as shipped) or short (configured for one unit more than "
                       "there are). Default: configured."),
        QStringLiteral("kind"), QStringLiteral("configured"));
    const QCommandLineOption levelOpt(
        QStringLiteral("config-level"),
        QStringLiteral("Configuration level the units' firmware asks of a configuration tool, "
                       "0 to 255 (default 1, the highest the program's wizard takes)."),
        QStringLiteral("level"), QStringLiteral("1"));
    const QCommandLineOption jd3Opt(
        QStringLiteral("jd3-version"),
        QStringLiteral("Version number the JD3 interface reports, decimal (default %1; below "
                       "1170208 the units cannot be updated through it).")
            .arg(KxbusSimulator().interfaceVersion),
        QStringLiteral("number"));
    const QCommandLineOption bmsOpt(
        QStringLiteral("bms"),
        QStringLiteral("A bus BMS answers the presence check with this word, hexadecimal."),
        QStringLiteral("word"));
    const QCommandLineOption faultOpt(
        QStringLiteral("fault"),
        QStringLiteral("Misbehave: %1. silent answers nothing; bad-checksum corrupts the check "
                       "byte of every reply; unit-drops-mid-update lets a unit take its first "
                       "code line and then fall silent.")
            .arg(KxbusSimulator::faultNames().join(QLatin1String(", "))),
        QStringLiteral("name"), QStringLiteral("none"));
    const QCommandLineOption paceOpt(
        QStringLiteral("pace"),
        QStringLiteral("Bytes take the time of the wire at the bus rate (10 bits each)."));
    const QCommandLineOption verboseOpt({QStringLiteral("v"), QStringLiteral("verbose")},
                                        QStringLiteral("Log every frame received."));
    parser.addOptions({linkOpt, productOpt, firmwareOpt, unitsOpt, systemOpt, levelOpt, jd3Opt,
                       bmsOpt, faultOpt, paceOpt, verboseOpt});
    parser.process(app);

    QTextStream err(stderr);
    quint32 productId = 0;
    if (!simmain::parseHex(parser.value(productOpt), &productId) || productId > 0xFFFF ||
        !kxProductGetName(uint16_t(productId))) {
        err << "kxbussim: no product " << parser.value(productOpt) << " in the product table"
            << Qt::endl;
        return 2;
    }
    quint32 firmware = 0;
    quint32 versionNumber = 0;
    if (!simmain::parseHex(parser.value(firmwareOpt), &firmware) || firmware > 0xFFF ||
        !versionNumberOf(productId, firmware, &versionNumber)) {
        err << "kxbussim: product 0x" << QString::number(productId, 16) << " with firmware "
            << parser.value(firmwareOpt) << " has no unit version number (decimal digits only)"
            << Qt::endl;
        return 2;
    }
    bool ok = false;
    const int unitCount = parser.value(unitsOpt).toInt(&ok);
    if (!ok || unitCount < 0 || unitCount > 9) {
        err << "kxbussim: bad number of units " << parser.value(unitsOpt) << Qt::endl;
        return 2;
    }
    const QString system = parser.value(systemOpt);
    if (system != QLatin1String("configured") && system != QLatin1String("new") &&
        system != QLatin1String("short")) {
        err << "kxbussim: unknown system kind " << system << Qt::endl;
        return 2;
    }

    const int level = parser.value(levelOpt).toInt(&ok);
    if (!ok || level < 0 || level > 255) {
        err << "kxbussim: bad configuration level " << parser.value(levelOpt) << Qt::endl;
        return 2;
    }

    KxbusSimulator sim;
    if (!KxbusSimulator::faultFromName(parser.value(faultOpt), &sim.fault)) {
        err << "kxbussim: unknown fault " << parser.value(faultOpt) << Qt::endl;
        return 2;
    }
    if (parser.isSet(jd3Opt)) {
        const uint v = parser.value(jd3Opt).toUInt(&ok);
        if (!ok || v / 1000 != 1170) {
            err << "kxbussim: bad JD3 version " << parser.value(jd3Opt) << " (1170xxx)" << Qt::endl;
            return 2;
        }
        sim.interfaceVersion = v;
    }
    if (parser.isSet(bmsOpt) &&
        (!simmain::parseHex(parser.value(bmsOpt), &sim.bmsWord) || !sim.bmsWord)) {
        err << "kxbussim: bad BMS word " << parser.value(bmsOpt) << Qt::endl;
        return 2;
    }
    const bool isNew = system == QLatin1String("new");
    // A configuration names the short ids of its system, one bit each.
    const int expectedUnits = isNew ? 1 : unitCount + (system == QLatin1String("short") ? 1 : 0);
    const quint32 expected = (1u << expectedUnits) - 1;
    for (int i = 0; i < unitCount; ++i) {
        KxbusSimulator::Unit unit;
        unit.id = 0x11000001u + quint32(i);
        unit.shortAddress = quint8(isNew ? 0 : i);
        unit.versionNumber = versionNumber;
        unit.firmwareBefore = versionNumber;
        unit.parallelId = 1;
        unit.toolsLevel = quint8(level);
        // Invert and charge redundancy, the expected units' short ids (four
        // bytes), relative phase, multi-phase flag, short id.
        unit.config = QByteArray(9, '\0');
        for (int b = 0; b < 4; ++b)
            unit.config[2 + b] = char((expected >> (8 * b)) & 0xFF);
        unit.config[8] = char(unit.shortAddress);
        sim.units.append(unit);
    }
    sim.setBytePacing(parser.isSet(paceOpt));

    if (!sim.start()) {
        err << "kxbussim: " << sim.errorString() << Qt::endl;
        return 1;
    }
    if (parser.isSet(linkOpt) && !sim.setLinkPath(parser.value(linkOpt))) {
        err << "kxbussim: " << sim.errorString() << Qt::endl;
        return 1;
    }

    simmain::quitOnStopSignals();

    out() << "kxbussim: JD3 interface with " << unitCount << " x "
          << QString::fromUtf8(kxProductGetName(uint16_t(productId))) << " (product 0x"
          << QStringLiteral("%1").arg(productId, 4, 16, QLatin1Char('0')).toUpper()
          << ", unit version " << versionNumber << ", " << system << ", JD3 version "
          << sim.interfaceVersion << ") on " << sim.portPath();
    if (parser.isSet(linkOpt))
        out() << " (link " << parser.value(linkOpt) << ")";
    out() << Qt::endl;
    const bool verbose = parser.isSet(verboseOpt);
    QObject::connect(
        &sim, &KxbusSimulator::frameReceived, &app, [&sim, verbose](const QByteArray& f) {
            if (verbose)
                out() << "<- " << f.toHex(' ') << Qt::endl;
            // A configuration written to a unit (bus frame 0x21, command 0x04) is
            // worth a line without -v: it is what the configuration wizard ends in.
            if (f.size() >= 17 && f[1] == '\x21' && f[6] == '\x04') {
                const quint32 id = quint32(quint8(f[2])) | quint32(quint8(f[3])) << 8 |
                                   quint32(quint8(f[4])) << 16 | quint32(quint8(f[5])) << 24;
                for (const KxbusSimulator::Unit& unit : std::as_const(sim.units))
                    if (unit.id == id)
                        out() << QStringLiteral("   unit 0x%1 configuration ")
                                     .arg(id, 8, 16, QLatin1Char('0'))
                              << f.mid(7, 9).toHex(' ') << Qt::endl;
            }
        });

    QObject::connect(&sim, &KxbusSimulator::unitStarted, &app, [](quint32 id, quint32 version) {
        out() << QStringLiteral("   unit 0x%1 runs version %2")
                     .arg(id, 8, 16, QLatin1Char('0'))
                     .arg(version)
              << Qt::endl;
    });

    return QCoreApplication::exec();
}
