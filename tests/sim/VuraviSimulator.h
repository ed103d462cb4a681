#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "tests/sim/VuraviStoredSettings.h"
#include "tests/sim/VuraviWriteRules.h"

#include <functional>
#include <memory>
#include <optional>

class PtyPair;
class QJsonObject;
class QSocketNotifier;
class QTimer;

// A ZA.Vuravi device on the far end of a serial line, for tests and for
// people who want to point the program at something without hardware. It
// sends periodic text blocks, answers ":" hex requests from a register
// table, changes its line speed when asked, and can misbehave in named ways.
// It runs in the caller's event loop (a socket notifier on the line), so a
// test drives both ends from one thread.
//
// On the enter-boot request it becomes its boot loader: it unlocks with a
// nonce, erases and programs a flash image the test can read back, changes
// speed by serial-unit register values and, on restart after a rewrite, comes
// up as the new firmware with the version it was told to expect and its
// settings back at their defaults.
class SerialLinePacer;
class VuraviSimulator : public QObject
{
    Q_OBJECT
public:
    enum class Fault {
        None,
        Silence,               // answers nothing, sends no text blocks
        BadChecksum,           // hex replies and text blocks carry a wrong checksum
        ReceptionError,        // every hex request is answered with the reception-error frame
        FlagUnknownId,         // get/set answered with flag 0x01
        FlagNotSupported,      // get/set answered with flag 0x02
        FlagParameterError,    // get/set answered with flag 0x04
        DropAroundSpeedChange, // bytes both ways are lost just after a speed change
        SilentHex,             // text blocks go on, hex requests are never answered
        // The boot loader's:
        BootSilence,              // the boot loader answers nothing (the application does)
        EnterBootRefused,         // the enter-boot request is answered with an error
        EraseRefused,             // erase answered with an error
        ProgramRefused,           // program requests answered with an error
        RandomValueGiven,         // hands out a random value (an unlocking scheme not served)
        BaudRefused,              // speed changes answered with an error
        StayInBoot,               // a restart comes back in the boot loader
        WrongVersionAfterRestart, // the new firmware reports another version than expected
        // The line's, while the boot loader runs: its answers are lost on the
        // way back after it has acted on the request (with fault-every, every
        // n-th of them, as a bad cable loses them now and then).
        BootAnswerLost,
    };
    Q_ENUM(Fault)

    enum class Mode { Application, BootLoader };
    Q_ENUM(Mode)

    // Where the device can lose the line: it closes the pty when the request
    // of that step arrives, instead of answering it. Ping is the next ping of
    // any kind; Get the next register read, or with a count the count-th
    // from now on (from 0); Set the next register write, or with a count the
    // count-th from now on (from 0); SetTaken the same write, stored before the line
    // closes (its answer is lost); Program the block-th program request (from 0)
    // after the last erase; Verify the first ping after a
    // restart out of the boot loader. One-shot: the setting clears when it
    // fires.
    enum class UnplugStep {
        None,
        Ping,
        Get,
        Set,
        SetTaken,
        EnterBoot,
        Erase,
        Program,
        Restart,
        Verify
    };
    Q_ENUM(UnplugStep)

    struct FlashBlock
    {
        quint16 address = 0;
        QByteArray data;
    };

    // A decoded request, for command handlers. `bytes` holds everything
    // between the command digit and the checksum byte.
    struct HexRequest
    {
        quint8 command = 0;
        QByteArray bytes;
        QByteArray frame;    // as received, without the line end
        bool binary = false; // came in the binary form; answers go out in it too
    };
    using CommandHandler = std::function<void(const HexRequest&)>;

    static constexpr quint32 kDefaultBaud = 19200;
    // The enter-boot request carries this value five times, low byte first;
    // the program's framer checks for the same.
    static constexpr quint16 kEnterBootGuard = 0x5AA5;
    static constexpr quint16 kDefaultBootLoaderVersion = 0x0204;
    static QByteArray enterBootGuard(); // the 10-byte payload

    explicit VuraviSimulator(QObject* parent = nullptr);
    ~VuraviSimulator() override;

    // The line.
    bool openPty();                        // creates the pair; slave set raw; false on failure
    QString portPath() const;              // the path the program opens (PtyPair::path())
    bool setLinkPath(const QString& path); // symlink to the slave; removed on unplug
    bool openDevice(const QString& path);  // drive an existing tty (one end of a socat pair)
    void unplug();                         // closes the line: the program sees EOF/EIO
    bool isOpen() const;
    QString errorString() const { return m_error; }

    // The register dictionary: the program's own register definitions
    // (kxregs.json), so a table can list a register by name and take its id,
    // payload type, scale and read-only flag from the file the program
    // decodes it with. The built-in copy of the shipped file is loaded at
    // construction. Loading another leaves the current table as it is; load
    // the table again to resolve its names against it.
    bool loadDictionary(const QString& kxregsJsonPath);
    static QString builtInDictionary();
    static QString builtInTable(); // the solar charger, loaded at construction

    // The register table. Besides its registers a table may state what the
    // device does around a write (see VuraviWriteRules). An entry either names a dictionary
    // register and gives its value in the dictionary's units ({"name": ..., "value": 12.8}, min and
    // max likewise), or gives the raw encoding itself ({"id": ..., "type": "u16", "value": 1280});
    // "bytes" (hex) sets the payload of either kind as it is. Anything that does not resolve or fit
    // fails the whole load and leaves the current table.
    bool loadRegisters(const QString& jsonPath);
    void setRegister(quint16 id, const QByteArray& value); // little-endian, as on the wire
    void setRegisterReadOnly(quint16 id, bool readOnly);
    // Writes of the register are answered with `flags` (0x01 unknown id,
    // 0x02 not supported, 0x04 parameter error; 0 takes them again) while
    // reads go on answering its value: a device that refuses one setting.
    void setWriteRefused(quint16 id, quint8 flags);
    // Writes of the register are stored and answered `ms` later (0: at
    // once), as a busy device answers; keep it under the program's 1.1 s
    // retransmission.
    void setWriteAnswerDelay(quint16 id, int ms);
    // Reads of the register are answered `ms` later (0: at once), with its
    // value then, as a device busy with that setting answers; the other
    // requests go on meanwhile. Keep it under the program's 1.1 s
    // retransmission.
    void setReadAnswerDelay(quint16 id, int ms);
    // Every hex request is taken and answered `ms` later (0: at once), as a
    // slow device over a slow link answers; keep it under the program's
    // 1.1 s retransmission.
    void setAnswerDelay(int ms);
    // The id of a dictionary register; false when the name is unknown.
    bool registerId(const QString& name, quint16* id) const;
    // A dictionary register's value in the dictionary's units, encoded as a
    // table entry would be; a register the table lacks is added. False (see
    // errorString()) when the name or the value does not fit.
    bool setNamedValue(const QString& name, double value, quint16* id = nullptr);
    QByteArray registerValue(quint16 id) const;
    // One register request as the device takes it by any road (its own
    // line, or a gateway's register service in front of it): the answer's
    // flags (0: done) and bytes. A write is checked, stored, signalled and
    // answered as one from the line; what the line would report after it
    // is not sent.
    struct RegisterAnswer
    {
        quint8 flags = 0;
        QByteArray data;
    };
    RegisterAnswer readRegister(quint16 id);
    RegisterAnswer writeRegister(quint16 id, const QByteArray& data);
    std::optional<quint16> registerIdOf(const QString& name) const; // by dictionary name
    bool hasRegister(quint16 id) const { return m_registers.contains(id); }
    QString tableDescription() const { return m_description; }

    // Identity; each keeps its register and its text label in step.
    void setProductId(quint16 pid);
    void setFirmwareVersion(quint32 version); // 24 bits, e.g. 0x000163 for 1.63
    void setSerialNumber(const QString& serial);
    void setCapabilities(quint32 capabilities);  // the capability flags (0x0140)
    void setCapabilities2(quint32 capabilities); // the second set (0x0141, text label CAP2)
    void setUdfVersion(quint32 version);         // boot-loader version, 24 bits
    quint16 productId() const { return m_productId; }
    quint32 firmwareVersion() const { return m_firmwareVersion; }

    // The auxiliary input's use, register 0xEEF8: 0 starter battery,
    // 1 mid-point, 2 temperature, 3 none. Its text lines follow it as a
    // battery monitor's do: "VS", "VM" with "DM", "T", or none of these,
    // with the values of their registers. False for another value.
    bool setAuxInputMode(int mode);
    static bool auxInputModeFromName(const QString& name, int* mode);

    // Text blocks.
    void setTextField(const QString& label, const QString& value); // appended when new
    void removeTextField(const QString& label);
    QList<QPair<QString, QString>> textFields() const { return m_textFields; }
    void setTextBlockInterval(int ms); // default 1000; 0 = no periodic blocks
    void sendTextBlock();              // one block now; none without text lines
    QByteArray textBlock() const;      // the block as it would go out now

    void sendAsyncReport(quint16 id); // an unprompted ":A" register report
    // Unprompted reports of the live values, as a running device sends them
    // on its own between the text blocks: one every `ms` (0, the default of
    // this class: none; the vuravisim tool sends one every 200 ms), taking
    // asyncReportRegisters() in turn. The application sends them, the boot
    // loader does not, nor a device that is silent on hex.
    void setAsyncReportInterval(int ms);
    int asyncReportInterval() const;
    // The live values: the read-only registers of up to four bytes outside
    // the identity block (0x0100-0x01FF), in id order.
    QList<quint16> asyncReportRegisters() const;
    void sendRaw(const QByteArray& bytes);
    void sendHexFrame(quint8 command, const QByteArray& bytes);

    // Faults. A count makes the fault clear itself after it has changed the
    // answer to that many hex requests (-1: until changed).
    void setFault(Fault fault);
    void setFaultFor(Fault fault, int requests);
    // A line that misbehaves now and then: the fault changes only every
    // `n`-th of the requests or frames it would change (1, the default:
    // each of them; a count then counts the changed ones). The bad checksum
    // counts every hex frame and text block the device sends. Setting a
    // fault starts the turn again.
    void setFaultEvery(int n);
    Fault fault() const { return m_fault; }
    static bool faultFromName(const QString& name, Fault* fault);
    static QStringList faultNames();

    // Line speed.
    quint32 baudRate() const { return m_baud; } // the device's current rate (19200 at start)
    quint32 programBaudRate() const;            // the rate the program set on the pty, 0 if unknown
    void setBaudRate(quint32 baud);             // force the device's rate (no answer sent)
    void setBaudRevertTimeout(int ms);          // default 6000; 0 = never fall back
    void setSpeedChangeDropWindow(int ms);      // default 300 (DropAroundSpeedChange)
    static bool isSupportedBaudRate(quint32 baud);
    int garbledByteCount() const { return m_garbled; } // bytes lost to a speed mismatch or drop

    // What the program sent.
    QList<QByteArray> receivedFrames() const { return m_frames; } // every hex frame, no CR/LF
    int receivedHexRequests() const { return m_requestCount; }
    // The program's retries as the line sees them. A run is one request
    // sent again and again, frame for frame the same, until the device's
    // answer to it went out whole; another request starts a new run. Per
    // command: how many runs there were, and the longest.
    struct RequestRuns
    {
        int runs = 0;
        int longest = 0;
    };
    QHash<quint8, RequestRuns> requestRuns() const { return m_runs; }
    QByteArray receivedRaw() const { return m_raw; } // bytes outside hex frames (tunnel traffic)
    void clearReceived();

    // The dispatch table: a later device mode (e.g. a boot loader) replaces
    // or adds handlers; the handler answers through sendHexFrame(). A mode
    // change installs that mode's own table, dropping handlers set before.
    void setCommandHandler(quint8 command, CommandHandler handler);
    // The handler installed now, so a mode can pass on what it does not
    // take itself; empty when none.
    CommandHandler commandHandler(quint8 command) const { return m_handlers.value(command); }
    void restoreApplicationHandlers();

    // Boot loader.
    Mode mode() const { return m_mode; }
    void enterBootLoader(); // as after a valid enter-boot request (no answer sent)
    void setBootLoaderVersion(quint16 version); // its ping answer, below 0x4000
    quint16 bootLoaderVersion() const { return m_bootVersion; }
    // The application version (24 bits, as setFirmwareVersion) the device
    // runs after a restart out of a rewritten flash; until set, the old one.
    void setNewFirmwareVersion(quint32 version);
    // The 40-byte unlock value; when set, erase and program are refused until
    // a nonce request carried it. Empty (the default): no lock.
    void setUnlockNonce(const QByteArray& nonce);
    QByteArray lastNonce() const { return m_lastNonce; } // the 41 bytes last received
    // Register bytes of the serial unit (br0, mctl) the boot loader takes for
    // a speed; both device families' tables are known from the start.
    void setBootBaudRegisters(quint8 br0, quint8 mctl, quint32 baud);
    quint32 bootBaudRate(quint8 br0, quint8 mctl) const;                // 0: not known
    QMap<quint16, QByteArray> flashImage() const { return m_flash; }    // by block address
    QList<FlashBlock> programmedBlocks() const { return m_programmed; } // since the last erase
    int eraseCount() const { return m_eraseCount; }
    void resetSettingsToDefaults(); // writable registers back to the loaded table's values
    // With a table's "storedSettings": the settings back to the stored copy,
    // as after switching the device off and on; each change is reported.
    // False when the table keeps no stored copy.
    bool powerCycle();

    void setUnplugAt(UnplugStep step, int block = 0);
    // The answer to the occurrence-th hex request of `command` from now on
    // (from 0) is corrupted on the wire: the device acts on the request, the
    // program receives a frame with a wrong checksum. One-shot.
    void setAnswerLost(quint8 command, int occurrence = 0);
    UnplugStep unplugStep() const { return m_unplugStep; }
    static bool unplugStepFromName(const QString& name, UnplugStep* step, int* block);
    // "program:N" takes a block number, "get:N" and "set:N" a count.
    static QStringList unplugStepNames();

    // Bytes take the time the wire would (10 bits each at the device's
    // rate) in both directions; for timing the program, off by default.
    void setBytePacing(bool on);
    bool bytePacing() const;
    // The wire time of the bytes paced so far, both ways.
    qint64 wireTimeNs() const;

signals:
    void hexFrameReceived(const QByteArray& frame);
    void hexFrameSent(const QByteArray& frame);
    void textBlockSent(const QByteArray& block);
    void registerWritten(quint16 id, const QByteArray& value);
    void baudRateChanged(quint32 baud);
    void rawBytesReceived(const QByteArray& bytes);
    // Each read from the line, before its bytes are handled or lost to a
    // wrong rate.
    void lineRead();
    void restartRequested();
    void unplugged();
    void modeChanged(VuraviSimulator::Mode mode);
    void flashErased(quint16 area);
    void blockProgrammed(quint16 address, const QByteArray& data);
    // An answer with this code was made and lost on the line (BootAnswerLost).
    void answerLost(quint8 code);

private:
    // The longest value of a text line, also the longest text register.
    static constexpr int kMaxTextValue = 32;

    struct Register
    {
        QByteArray value;
        bool readOnly = false;
        quint8 flags = 0; // answered on every get and set when not 0
        bool hasRange = false;
        qint64 min = 0;
        qint64 max = 0;
        bool isSigned = false;
        bool variableLength = false;   // texts and byte arrays: a set may change the length
        int maxLength = kMaxTextValue; // ... up to this many bytes
    };

    // What the table needs of a dictionary definition.
    struct Definition
    {
        quint16 id = 0;
        QString type;
        quint16 scale = 0; // 0: none
        QString translateFunction;
        bool readOnly = false;
    };

    static void setRange(Register* r, int width, const qint64* min, const qint64* max);
    bool namedRegister(const QJsonObject& entry, quint16* id, Register* r, QString* why) const;
    static bool rawRegister(const QJsonObject& entry, quint16* id, Register* r, QString* why);

    bool attachFd(int fd);
    void onReadable();
    void processBytes(const QByteArray& bytes);
    void handleFrame(const QByteArray& frame);
    void runHandler(const HexRequest& request);
    bool decodeFrame(const QByteArray& frame, HexRequest* request) const;
    void writeLine(const QByteArray& bytes);
    bool lineGarbled() const;
    bool inDropWindow() const;
    bool faultApplies(Fault fault);
    void switchBaud(quint32 baud);
    void noteValidRequest();
    void sendReceptionError();
    void sendRegisterFrame(quint8 command, quint16 id, quint8 flags, const QByteArray& data);
    // A write's checks and effects; `answer` gets the reply where the line
    // sends it (before the write is signalled). The flags it answered.
    quint8 takeSet(quint16 id, const QByteArray& data,
                   const std::function<void(quint8, const QByteArray&)>& answer);
    void setIdentityRegister(quint16 id, const QByteArray& value);
    void updateTextField(const QString& label, const QString& value);
    // Puts the auxiliary input's text lines in step with its mode register,
    // for a table that has one.
    void syncAuxInputText();
    void resetTable();

    void onPing(const HexRequest& request);
    void onAppVersion(const HexRequest& request);
    void onProductId(const HexRequest& request);
    void onRestart(const HexRequest& request);
    void onGet(const HexRequest& request);
    void onSet(const HexRequest& request);
    void answerSet(const HexRequest& request);
    void onBaudRate(const HexRequest& request);
    void onEnterBoot(const HexRequest& request);
    void onBootPing(const HexRequest& request);
    void onErase(const HexRequest& request);
    void onProgram(const HexRequest& request);
    void onBootRestart(const HexRequest& request);
    void onBootGet(const HexRequest& request);
    void onBootBaud(const HexRequest& request);
    void onRandomValue(const HexRequest& request);
    void onSetNonce(const HexRequest& request);

    void installBootLoaderHandlers();
    quint8 testModeFlags(quint16 id, const QByteArray& data) const;
    void refuse();
    void done(quint16 value);
    void writeNow(const QByteArray& bytes);
    bool unplugFor(UnplugStep step);
    bool pingUnplugs();
    void startApplication();

    std::unique_ptr<PtyPair> m_pty;
    int m_fd = -1; // the line: the pty master or an opened tty
    bool m_ownsFd = false;
    QSocketNotifier* m_notifier = nullptr;
    QString m_error;

    QHash<QString, Definition> m_dictionary; // by name
    QHash<quint16, quint8> m_refusedWrites;  // flags by register id
    QHash<quint16, int> m_writeAnswerDelays; // ms by register id
    QHash<quint16, int> m_readAnswerDelays;  // ms by register id
    int m_answerDelayMs = 0;
    VuraviWriteRules m_writeRules;
    VuraviStoredSettings m_storedSettings;
    QString m_dictionaryPath;
    QMap<quint16, Register> m_registers;
    QString m_description;
    quint16 m_productId = 0;
    quint32 m_firmwareVersion = 0;
    QList<QPair<QString, QString>> m_textFields;
    QTimer* m_textTimer = nullptr;
    QTimer* m_asyncTimer = nullptr;
    int m_asyncNext = 0; // index into asyncReportRegisters() of the next report
    void sendNextAsyncReport();
    void startPeriodicSends(); // the text and async timers that have an interval
    QHash<quint8, CommandHandler> m_handlers;

    Fault m_fault = Fault::None;
    int m_faultRemaining = -1;
    int m_faultEvery = 1;
    int m_faultTurn = 0;

    QHash<quint8, RequestRuns> m_runs;
    QByteArray m_runFrame; // the request of the run going on
    int m_runLength = 0;
    bool m_answering = false;   // a handler is answering a request
    bool m_runAnswered = false; // the device's answer to it went out whole
    void countRun(quint8 command, const QByteArray& frame);
    QByteArray composeTextBlock(bool corrupt) const;

    quint32 m_baud = kDefaultBaud;
    QTimer* m_revertTimer = nullptr;
    int m_dropWindowMs = 300;
    QElapsedTimer m_dropClock;
    int m_garbled = 0;

    bool m_inFrame = false;
    QByteArray m_frameBuffer;
    QList<QByteArray> m_frames;
    int m_requestCount = 0;
    QByteArray m_raw;
    bool m_answerBinary = false; // the request being answered came in the binary form

    QMap<quint16, QByteArray> m_defaults; // writable registers as the table loaded them
    QMap<quint16, QByteArray> writableValues() const;
    void revertTo(const QMap<quint16, QByteArray>& values);

    Mode m_mode = Mode::Application;
    quint16 m_bootVersion = kDefaultBootLoaderVersion;
    quint32 m_newFirmwareVersion = 0;
    bool m_hasNewFirmwareVersion = false;
    QByteArray m_unlockNonce;
    QByteArray m_lastNonce;
    bool m_unlocked = false;
    // The shunt's test mode, entered with the guard word; the calibration
    // gain is taken only in it.
    bool m_testMode = false;
    bool m_erased = false;               // erased since the boot loader was entered
    bool m_rewritten = false;            // erased since the last start of the application
    QHash<quint16, quint32> m_bootBauds; // br0 | mctl << 8 -> baud
    QMap<quint16, QByteArray> m_flash;
    QList<FlashBlock> m_programmed;
    int m_programRequests = 0; // since the last erase
    int m_eraseCount = 0;
    bool m_verifyPending = false;
    UnplugStep m_unplugStep = UnplugStep::None;
    int m_lostAnswerCommand = -1; // none
    int m_lostAnswerSkip = 0;
    bool m_corruptAnswer = false; // the request being answered lost its answer
    int m_unplugBlock = 0;        // Program: the block; Get, Set: the requests still taken
    // The last write request's bytes: the same again is the program sending
    // it once more for want of an answer, not a write of its own to count.
    QByteArray m_lastSetRequest;

    // Off unless asked for: most tests want their answers at once.
    SerialLinePacer* m_pacer = nullptr;
};
