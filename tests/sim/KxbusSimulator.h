#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class PtyPair;
class SerialLinePacer;
class QSocketNotifier;

// A JD3 bus interface with bus units behind it, on the master side of a
// pseudo terminal: it answers the interface commands and the bus frames
// (discovery, presence checks, the X/Y/Z messages to the selected unit),
// and, once asked to reprogram or given its access string, becomes its own
// bootloader, whose EEPROM, calibration map and code a test reads back.
class KxbusSimulator : public QObject
{
    Q_OBJECT
public:
    struct Unit
    {
        quint32 id = 0;
        quint8 shortAddress = 0;
        // The number a unit reports: model digits and firmware digits.
        quint32 versionNumber = 0;
        quint8 parallelId = 0;
        quint8 toolsLevel = 0;
        // Set by the host: a silenced unit no longer answers ident requests.
        bool identSilent = false;
        // Its system configuration: the type byte, and invert redundancy,
        // charge redundancy, expected units (4 bytes, little-endian),
        // relative phase, multi-phase flag and short id.
        quint8 systemType = 3;
        QByteArray config = QByteArray(9, '\0');
        bool ledsFlashing = false;
        // Configuration blocks written by the host, in order.
        QList<QByteArray> configWrites = {};

        // Its bootloader, entered when the bus is broken while it starts.
        bool inBootloader = false;
        quint8 reprogramVersion = 100;
        quint8 functionVersion = 5;
        quint8 bootBlockRevision = 3;
        quint16 bootBlockType = 0x11;
        // EEPROM 0x2C0: bytes 62 and 63 the lowest revision it accepts.
        QByteArray permanentBlock = QByteArray(64, '\xFF');
        QByteArray eeprom = QByteArray(256, '\0');
        QByteArray calibrationMap = unitCalibrationMap();
        quint32 firmwareBefore = 2612560;
        QList<QByteArray> code = {};
        QByteArray nonce = {};
        int eepromLinesWritten = 0;
        int runs = 0;
        bool selected = false;
        bool confirmed = false;
        // A unit's connection board, not a unit.
        bool connectionBoard = false;
        quint16 hid() const { return quint16(versionNumber / 1000); }
    };

    enum class Fault {
        None,
        Silence,             // answers nothing at all
        BadChecksum,         // every reply carries a wrong check byte
        BootloaderSilent,    // the bootloader answers nothing after its version
        NoKeyCodes,          // the running firmware does not answer the get-IDs request
        BadKeyCodes,         // as NoKeyCodes, and the bootloader's key reply has a wrong check byte
        UnitSilentAfterCode, // a unit takes its first code line and then answers nothing
    };

    // A unit's calibrated EEPROM addresses, one bit each: 8 and 0xE0, which
    // the bus firmware files keep.
    static QByteArray unitCalibrationMap();

    explicit KxbusSimulator(QObject* parent = nullptr);
    ~KxbusSimulator() override;

    bool start();
    QString portPath() const;
    // A symlink to the port, replaced if it exists, removed with the port.
    bool setLinkPath(const QString& path);
    QString errorString() const;

    // The faults by the names a person types, in the order of the enum.
    static QStringList faultNames();
    static bool faultFromName(const QString& name, Fault* fault);

    // The interface.
    // 1170 and a firmware the unit updates take (208 and later).
    quint32 interfaceVersion = 1170210;
    quint8 interfaceAddress = 0x57;
    QList<Unit> units;
    // The connection board behind each unit (units[i]'s is boards[i], made
    // when its unit first hands the bootloader link to it): a bootloader
    // target like a unit, reached after the unit's run command with the
    // hand-over bytes, answering a setup for target 0. Off: no boards.
    bool connectionBoards = true;
    QList<Unit> boards;
    // Non-zero: a bus BMS answers the presence check with this word.
    quint32 bmsWord = 0;
    Fault fault = Fault::None;
    // The next this many configuration reads go unanswered.
    int dropConfigReplies = 0;
    // Configuration reads answered.
    int configReplies = 0;
    // Reset commands of all units received.
    int unitResets = 0;

    // The interface's bootloader.
    bool inBootloader = false;
    quint8 bootBlockFunctionVersion = 3;
    quint8 bootBlockRevision = 2;
    quint32 keyCode = 0x1A2B3C4D;
    QByteArray eeprom = QByteArray(256, '\0');
    // Bit n set: EEPROM address n holds calibration data.
    QByteArray calibrationMap = QByteArray(32, '\0');
    quint32 firmwareVersion = 1170207;
    QList<QByteArray> codeWritten;
    QByteArray nonceReceived;
    int responseType = 0;
    int runCount = 0;

    // The bus between the interface's copy mode and the units' bootloaders.
    bool copyMode = false;
    bool busBreak = false;
    bool hostBreak = false;
    quint32 baud = 2400;
    // What the host's port did that a pseudo terminal cannot carry: a line
    // break. The rate follows the pty's line settings as the host sets them;
    // setBaud() tells it sooner.
    void setLineBreak(bool on);
    void setBaud(quint32 rate);
    // The units are switched on: while the host holds the break they stay
    // in their bootloaders, and their start-up bytes reach the host.
    void switchOn();
    bool unitsRunning() const;
    // Bytes take a real wire's time at `baud` (off by default).
    void setBytePacing(bool on);
    // The wire time of the bytes paced so far, both ways.
    qint64 wireTimeNs() const;

    // Every frame or bootloader command the host sent, in order.
    QList<QByteArray> received;

    // (-(sum of the bytes before it) - 18 - swap(id byte 1) - swap(id byte 3))
    // modulo 256, worked out here on its own.
    static quint8 busCheckByte(const QByteArray& frameWithoutCheck);

signals:
    void frameReceived(const QByteArray& frame);
    // A unit left its bootloader and runs its application.
    void unitStarted(quint32 id, quint32 versionNumber);

private:
    void onReadable();
    void followLineRate();
    void handleBytes(const QByteArray& bytes);
    void frameByte(quint8 byte);
    void bootloaderByte(quint8 byte);
    void handleFrame(const QByteArray& frame);
    void handleBusFrame(const QByteArray& frame);
    void handleBootloaderCommand(const QByteArray& command);
    void handleUnitCommand(const QByteArray& command);
    void unitReply(Unit& unit, const QByteArray& bytes);
    void handOverToBoard(Unit& unit);
    void runApplication(Unit& unit);
    void breakBus();
    void reply(const QByteArray& payload);
    void bootloaderReply(const QByteArray& bytes);
    void write(const QByteArray& bytes);
    void writeNow(const QByteArray& bytes);

    std::unique_ptr<PtyPair> mPty;
    QSocketNotifier* mNotifier = nullptr;
    SerialLinePacer* mPacer = nullptr;
    QByteArray mFrame;
    QByteArray mRecent;
    quint8 mSelected = 0xFF;
    // A receiver of bootloader frames: the interface's own, and the units'.
    struct BlParser
    {
        bool start = false;
        bool escape = false;
        int expected = 0;
        QByteArray command;
        // True when `byte` completes a frame with a good check byte.
        bool feed(quint8 byte, QByteArray* complete);
    };
    BlParser mBl;
    BlParser mUnitBl;
    bool mAllSelected = false;
    // The board that listens after its unit handed the link over, or -1.
    int mBoardListening = -1;
};
