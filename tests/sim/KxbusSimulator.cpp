/*
 * Plays a bus interface and its units on a pseudo terminal. Bytes from the master side pass
 * through the pacer to handleBytes, which gives each to the running interface, to its bootloader
 * or, in copy mode, to the units' bootloaders. The flags inBootloader and copyMode choose the
 * receiver, and commands change them, so the route can switch in the middle of a buffer. Answers
 * go back through write, the pacer and writeNow. The public fields are read as each command is
 * handled, so a test can change them between commands once start() has succeeded.
 */
#include "tests/sim/KxbusSimulator.h"

#include "kxbusupdater/Jd3Update.h"
#include "tests/firmware/VffFixture.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SerialLinePacer.h"

#include <QtCore/QSocketNotifier>

#include <termios.h>
#include <unistd.h>

namespace {

// Adds modulo 256. A frame ends with the byte that brings its sum to 0: 02 FF 56 sums to 0x157, so
// 0x57 remains and the check byte is 0xA9.
quint8 sum(const QByteArray& bytes)
{
    quint8 s = 0;
    for (const char c : bytes)
        s = quint8(s + quint8(c));
    return s;
}

// The cast drops what the shift pushes past eight bits: 0x1C gives 0x1C1, then 0xC1.
quint8 swapNibbles(quint8 b)
{
    return quint8((b << 4) | (b >> 4));
}

QByteArray le32(quint32 v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

// The caller makes sure that at + 3 lies inside the array. Without the quint8 casts a byte from
// 0x80 up could be sign-extended and fill the higher bits.
quint32 fromLe32(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

} // namespace

QByteArray KxbusSimulator::unitCalibrationMap()
{
    // Address n is bit n % 8 of byte n / 8, so 8 sets bit 0 of byte 1 and 0xE0 (224) sets bit 0 of
    // byte 28.
    QByteArray map(32, '\0');
    map[8 / 8] = char(1 << (8 % 8));
    map[0xE0 / 8] = char(1 << (0xE0 % 8));
    return map;
}

KxbusSimulator::KxbusSimulator(QObject* parent)
    : QObject(parent), mPty(std::make_unique<PtyPair>()),
      mPacer(new SerialLinePacer([this](const QByteArray& bytes) { handleBytes(bytes); },
                                 [this](const QByteArray& bytes) { writeNow(bytes); },
                                 [this] { return baud; }, this))
{
}

// Defined here and not in the header because the unique_ptr needs the complete PtyPair to delete
// it.
KxbusSimulator::~KxbusSimulator() = default;

bool KxbusSimulator::start()
{
    if (!mPty->open())
        return false;
    // The notifier needs the open descriptor, so it can only be made after open() has succeeded.
    mNotifier = new QSocketNotifier(mPty->masterFd(), QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &KxbusSimulator::onReadable);
    return true;
}

QString KxbusSimulator::portPath() const
{
    return mPty->path();
}

bool KxbusSimulator::setLinkPath(const QString& path)
{
    return mPty->createLink(path);
}

QString KxbusSimulator::errorString() const
{
    return mPty->errorString();
}

namespace {

struct FaultName
{
    KxbusSimulator::Fault fault;
    const char* name;
};

// A new fault needs a row here, or faultNames() leaves it out and faultFromName() refuses it. Rows
// keep the order of the enum, which the header promises for the list of names.
constexpr FaultName faultTable[] = {
    {KxbusSimulator::Fault::None, "none"},
    {KxbusSimulator::Fault::Silence, "silent"},
    {KxbusSimulator::Fault::BadChecksum, "bad-checksum"},
    {KxbusSimulator::Fault::BootloaderSilent, "bootloader-silent"},
    {KxbusSimulator::Fault::NoKeyCodes, "no-key-codes"},
    {KxbusSimulator::Fault::BadKeyCodes, "bad-key-codes"},
    {KxbusSimulator::Fault::UnitSilentAfterCode, "unit-drops-mid-update"},
};

} // namespace

QStringList KxbusSimulator::faultNames()
{
    QStringList names;
    for (const FaultName& entry : faultTable)
        names.append(QLatin1String(entry.name));
    return names;
}

// The name must match exactly, case included. An unknown name returns false and leaves *fault as
// it was.
bool KxbusSimulator::faultFromName(const QString& name, Fault* fault)
{
    for (const FaultName& entry : faultTable) {
        if (name == QLatin1String(entry.name)) {
            *fault = entry.fault;
            return true;
        }
    }
    return false;
}

// Needs at least six bytes, since frame[3] and frame[5] are bytes 1 and 3 of the id. For 06 21 01
// 12 00 00 00 the sum is 58 and 0x12 swaps to 0x21 (33), so 0 - 58 - 18 - 33 gives 147, or 0x93.
quint8 KxbusSimulator::busCheckByte(const QByteArray& frame)
{
    return quint8(0u - sum(frame) - 18u - swapNibbles(quint8(frame[3])) -
                  swapNibbles(quint8(frame[5])));
}

// Reads until nothing is left, which relies on a non-blocking master descriptor: on a blocking one
// the last read would hold up the event loop.
void KxbusSimulator::onReadable()
{
    char buffer[512];
    for (;;) {
        // The host sets its rate before it writes at it: bytes read now
        // were sent at the rate the line has now.
        followLineRate();
        const ssize_t n = ::read(mPty->masterFd(), buffer, sizeof buffer);
        if (n <= 0)
            return;
        mPacer->received(QByteArray(buffer, int(n)));
    }
}

void KxbusSimulator::followLineRate()
{
    // The master side reports the line settings the host gave its side.
    termios tio;
    // When the settings can't be read, the last known rate stays in force.
    if (tcgetattr(mPty->masterFd(), &tio) != 0)
        return;
    static const struct
    {
        speed_t speed;
        quint32 rate;
    } rates[] = {{B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
                 {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    const speed_t speed = cfgetospeed(&tio);
    // A speed that is not in the table also leaves the rate alone, so a rate given through
    // setBaud() holds until the line shows a listed one.
    for (const auto& r : rates)
        if (r.speed == speed && r.rate != baud)
            setBaud(r.rate);
}

void KxbusSimulator::setBytePacing(bool on)
{
    mPacer->setEnabled(on);
}

qint64 KxbusSimulator::wireTimeNs() const
{
    return mPacer->wireTimeNs();
}

void KxbusSimulator::handleBytes(const QByteArray& bytes)
{
    for (const char c : bytes) {
        // Bytes are handled one at a time because any of them may complete a command that changes
        // the mode, and the next byte must then go to the new receiver.
        const quint8 byte = quint8(c);
        // The access string is looked for in every mode: it is what
        // the bootloader answers right after a reset.
        mRecent.append(char(byte));
        // mRecent is a sliding window of the last Jd3AccessSize bytes, so the access string is
        // found wherever it starts, even when it is split over several reads.
        if (mRecent.size() > Jd3AccessSize)
            mRecent.remove(0, 1);
        if (mRecent ==
            QByteArray(reinterpret_cast<const char*>(jd3BootloaderAccess), Jd3AccessSize)) {
            // The window is emptied so that the next match needs a whole new access string. Only
            // the string's last byte is held back here; the earlier ones have already gone to the
            // receiver of the moment.
            mRecent.clear();
            inBootloader = true;
            mBl = BlParser{};
            received.append(QByteArray("access"));
            // A silent interface still enters its bootloader; just the answer is missing.
            if (fault != Fault::Silence)
                bootloaderReply(QByteArray("V") + char(0) + char(bootBlockFunctionVersion) +
                                char(bootBlockRevision) + char(1) + char(0));
            continue;
        }
        if (copyMode) {
            // The bus carries the host's bytes back to it.
            write(QByteArray(1, char(byte)));
            // The short break bytes: 0xF8 at 38400, or 0xF0 at 9600.
            if ((byte == 0xF8 && baud == 38400) || (byte == 0xF0 && baud == 9600)) {
                // The rate decides whether the byte ends copy mode: 0xF0 at 38400 is ordinary data
                // for the units. The byte that ends it is echoed but not passed on, and the
                // interface's own parser starts afresh for the commands that follow.
                copyMode = false;
                mBl = BlParser{};
                continue;
            }
            QByteArray command;
            if (mUnitBl.feed(byte, &command)) {
                received.append(command);
                handleUnitCommand(command);
            }
        } else if (inBootloader) {
            bootloaderByte(byte);
        } else {
            frameByte(byte);
        }
    }
}

void KxbusSimulator::frameByte(quint8 byte)
{
    // The first byte holds the payload length in its low seven bits. A length of 0 or above 20
    // can't start a frame, so such bytes are skipped until a plausible one comes, which is how the
    // receiver finds its place again after noise.
    if (mFrame.isEmpty()) {
        const int n = byte & 0x7F;
        if (n == 0 || n > 20)
            return;
    }
    mFrame.append(char(byte));
    const int n = quint8(mFrame[0]) & 0x7F;
    // The length byte and the check byte are not counted in n: 02 FF 56 A9 has n = 2 and is
    // complete at four bytes.
    if (mFrame.size() < n + 2)
        return;
    // The buffer is emptied before anything acts on the frame, so the next byte starts a new one
    // whatever the handlers or the signal's receivers do.
    const QByteArray frame = mFrame;
    mFrame.clear();
    // Frames are recorded and signalled before the check byte is looked at, so tests also see the
    // ones that are dropped as bad or left unanswered by Silence.
    received.append(frame);
    emit frameReceived(frame);
    if (fault == Fault::Silence)
        return;
    // Bus frames, marked by 0x21, have their own check formula; for the others the plain sum must
    // be 0. A frame that fails its check gets no answer.
    if (frame[1] == '\x21') {
        if (quint8(frame[n + 1]) == busCheckByte(frame.left(n + 1)))
            handleBusFrame(frame);
        return;
    }
    if (sum(frame) == 0)
        handleFrame(frame);
}

// Frames the payload with its length in front and the check byte behind: FF 48 01 goes out as 03
// FF 48 01 B5.
void KxbusSimulator::reply(const QByteArray& payload)
{
    QByteArray frame;
    frame.append(char(payload.size()));
    frame += payload;
    frame.append(char(quint8(0x100 - sum(frame))));
    // Spoiled after the right value is worked out, so the check byte is sure to be wrong, by
    // exactly one.
    if (fault == Fault::BadChecksum)
        frame[frame.size() - 1] = char(frame[frame.size() - 1] + 1);
    write(frame);
}

void KxbusSimulator::handleFrame(const QByteArray& frame)
{
    if (quint8(frame[1]) != 0xFF || frame.size() < 4)
        return;
    const char command = frame[2];
    // Four bytes are not arguments: the length, 0xFF and the command in front, and the check byte
    // at the end.
    const QByteArray args = frame.mid(3, frame.size() - 4);
    const QByteArray ff("\xFF", 1);
    switch (command) {
    case 'V':
        reply(ff + 'V' + le32(interfaceVersion) + char(interfaceAddress));
        break;
    case 'D':
        reply(ff + 'D' + QByteArray("\x01\x34\x12\x00\x00\x00\x00\x00", 8));
        break;
    case 'S':
        reply(ff + 'S');
        break;
    case 'A':
        if (args.size() >= 2) {
            // The X, Y and Z messages name no unit themselves; they go to the short address
            // remembered here.
            mSelected = quint8(args[1]);
            reply(ff + 'A' + char(1) + char(interfaceAddress));
        }
        break;
    case 'E':
        if (args.startsWith("SV")) {
            reply(ff + "ESV" + char(busBreak ? 1 : 0));
        } else if (args.startsWith("SB")) {
            // Only the value 1 sets the break. The request is acknowledged in any case, and SV
            // reads the state back.
            if (args.size() >= 3 && args[2] == '\x01') {
                busBreak = true;
                breakBus();
            }
            reply(ff + "ESB");
        } else if (args.startsWith("BI"))
            reply(ff + "EBI" + char(5) + char(0x1C));
        break;
    case 'H':
        reply(ff + 'H' + args.left(1));
        break;
    case 'F':
        // Every unit restarts; its configuration is kept, and it answers
        // the bus with the short id the configuration gives it (255: none,
        // it keeps the one it had).
        if (args.startsWith('\x08')) {
            ++unitResets;
            for (Unit& unit : units) {
                unit.ledsFlashing = false;
                unit.identSilent = false;
                if (unit.config.size() >= 9 && quint8(unit.config[8]) != 0xFF)
                    unit.shortAddress = quint8(unit.config[8]);
            }
        }
        break;
    // With 2 it asks for the IDs, which both key code faults leave unanswered. With 1 it enters
    // the bootloader without an answer, so the following bytes are already read as bootloader
    // frames.
    case 'B':
        if (args.startsWith('\x02') && fault != Fault::NoKeyCodes && fault != Fault::BadKeyCodes)
            reply(ff + 'B' + char(2) + le32(keyCode) + QByteArray("\x01\x00\x02\x00\x00", 5));
        else if (args.startsWith('\x01'))
            inBootloader = true;
        break;
    case 'X':
    case 'Y':
    case 'Z':
        for (const Unit& unit : std::as_const(units)) {
            if (unit.shortAddress != mSelected || args.isEmpty())
                continue;
            // The version goes out low byte first: 2612560 is 0x27DD50 and is sent as 50 DD 27.
            const quint32 v = unit.versionNumber;
            // The long form: the version's 24 bits and the extra bytes.
            if (args[0] == '\x05')
                reply(ff + command + char(0x82) + char(v & 0xFF) + char((v >> 8) & 0xFF) +
                      char((v >> 16) & 0xFF) + QByteArray("\x00\x01\x02\x03\x04\x10\x27", 7));
        }
        break;
    default:
        break;
    }
}

void KxbusSimulator::handleBusFrame(const QByteArray& frame)
{
    const quint32 id = fromLe32(frame, 2);
    const quint8 command = quint8(frame[6]);
    // Id 0 addresses all units. A data byte of 1 silences them and anything else lets them answer
    // again. Silencing is what makes discovery advance: with units 7 and 9, unit 7 answers first,
    // and once it is silenced the same request reaches 9.
    if (command == 0x01) {
        for (Unit& unit : units)
            if (id == 0 || unit.id == id)
                unit.identSilent = frame.size() > 7 && frame[7] == '\x01';
    } else if (command == 0x00) {
        // The bus lets one answer through: the lowest id still answering.
        const Unit* first = nullptr;
        for (const Unit& unit : std::as_const(units))
            if (!unit.identSilent && (!first || unit.id < first->id))
                first = &unit;
        if (first)
            reply(QByteArray("\x20", 1) + le32(first->id) + char(0x01) + char(first->shortAddress) +
                  le32(first->versionNumber) + char(first->parallelId) + char(first->toolsLevel));
    } else if (command == 0x02 && frame.size() >= 9) {
        for (Unit& unit : units)
            if (unit.id == id)
                unit.ledsFlashing = frame[7] != '\0';
    } else if (command == 0x04 && frame.size() >= 17) {
        // The 17 bytes are the length, 0x21, four id bytes, the command, nine configuration bytes
        // and the check byte, so the block starts at 7. The write itself gets no answer; the host
        // has to read the block back.
        for (Unit& unit : units) {
            if (unit.id != id)
                continue;
            unit.config = frame.mid(7, 9);
            unit.configWrites.append(unit.config);
        }
    } else if (command == 0x05) {
        for (const Unit& unit : std::as_const(units)) {
            if (unit.id != id)
                continue;
            // A drop is used up only when the requested unit exists, and a dropped read does not
            // count in configReplies.
            if (dropConfigReplies > 0) {
                --dropConfigReplies;
                break;
            }
            ++configReplies;
            reply(QByteArray("\x20", 1) + le32(unit.id) + char(unit.systemType) + unit.config);
        }
    } else if (command == 0x83 && id == 0xFFFFFFFFu && bmsWord != 0) {
        // This answer comes from the bus BMS, not from an entry in units: it needs the broadcast
        // id and a non-zero word.
        reply(QByteArray("\x20", 1) + le32(0xFFFFFFFFu) + char(0x83) + le32(bmsWord));
    }
}

// A frame is 00, then 0x80 plus the command's length, the command and its check byte; a zero after
// the length byte is sent as 00 80. So 00 82 05 00 80 FB yields the command 05 00, because 05, 00
// and FB add up to 0x100.
bool KxbusSimulator::BlParser::feed(quint8 byte, QByteArray* complete)
{
    if (start) {
        // Stays in the start state, so several zeros may come before the length byte.
        if (byte < 0x80)
            return false;
        start = false;
        // One more than the length says, for the check byte. Escape pairs count as a single byte.
        expected = (byte & 0x7F) + 1;
        command.clear();
        escape = false;
        return false;
    }
    if (expected == 0) {
        if (byte == 0x00)
            start = true;
        return false;
    }
    if (escape && byte == 0x80) {
        byte = 0;
    } else if (byte == 0x00) {
        // A zero inside the frame is held back until the next byte shows whether it is an escape
        // pair; it does not reduce the count by itself.
        escape = true;
        return false;
    }
    escape = false;
    command.append(char(byte));
    if (--expected > 0)
        return false;
    // The size test refuses a frame that holds just a check byte. Every command handed on thus has
    // at least one byte, which lets the handlers read command[0] unchecked.
    if (sum(command) != 0 || command.size() < 2)
        return false;
    *complete = command.chopped(1);
    return true;
}

void KxbusSimulator::bootloaderByte(quint8 byte)
{
    QByteArray command;
    if (!mBl.feed(byte, &command))
        return;
    received.append(command);
    handleBootloaderCommand(command);
}

void KxbusSimulator::handleBootloaderCommand(const QByteArray& command)
{
    // Silence suppresses the answer, not the work: setup, code and EEPROM lines are still stored,
    // so a test can see what arrived.
    const bool silent = fault == Fault::Silence || fault == Fault::BootloaderSilent;
    switch (quint8(command[0])) {
    case 0:
        if (command.size() >= 8) {
            responseType = quint8(command[7]);
            nonceReceived = command.mid(8);
        }
        if (!silent)
            bootloaderReply("N");
        break;
    case 1:
        codeWritten.append(command.mid(1));
        if (!silent)
            bootloaderReply("N");
        break;
    case 2: {
        // An EEPROM line: its first byte the block address, the key code
        // at 2 to 5, the 64 data bytes at 6 to 69.
        const QByteArray line = command.mid(1);
        // The line is refused unless it carries this interface's key code, which the host gets
        // from command 3 or from the running firmware.
        if (line.size() != 73 || fromLe32(line, 2) != keyCode) {
            bootloaderReply("E");
            break;
        }
        // The mask rounds down to a 64-byte block: 0x47 becomes 0x40. The highest block, 0xC0,
        // ends at 256, so the EEPROM never grows.
        eeprom.replace(quint8(line[0]) & 0xC0, 64, line.mid(6, 64));
        if (!silent)
            bootloaderReply("N");
        break;
    }
    case 3: {
        // BadKeyCodes borrows BadChecksum for this single reply. The fault must be put back
        // afterwards, or the replies after it would be spoiled too.
        const Fault before = fault;
        if (fault == Fault::BadKeyCodes)
            fault = Fault::BadChecksum;
        if (!silent)
            bootloaderReply(QByteArray("I") + le32(keyCode) + QByteArray("\x01\x00\x02\x00", 4));
        fault = before;
        break;
    }
    case 4:
        if (!silent)
            bootloaderReply(QByteArray("C") + le32(firmwareVersion) + calibrationMap);
        break;
    case 5:
        bootloaderReply(QByteArray("V") + char(0) + char(bootBlockFunctionVersion) +
                        char(bootBlockRevision) + char(1) + char(0));
        break;
    case 7:
        // The new application runs: silence is the answer. The units'
        // bootloaders, no longer spoken to, start theirs too.
        ++runCount;
        // Code without a version tag gives 0 and leaves both reported versions as they were.
        if (const quint32 v = vfftest::taggedVersion(codeWritten))
            interfaceVersion = firmwareVersion = v;
        inBootloader = false;
        mBl = BlParser{};
        // Only ends the bootloader and counts the start. Unlike runApplication it takes over no
        // version and emits no signal.
        for (Unit& unit : units) {
            if (unit.inBootloader) {
                unit.inBootloader = false;
                ++unit.runs;
            }
        }
        break;
    case 9:
        break;
    case 0x0A:
        // There is no answer to this command: from the next byte on the host talks to the units,
        // whose parser starts empty.
        copyMode = true;
        mUnitBl = BlParser{};
        break;
    case 0x0B:
        if (command.size() >= 2) {
            // Setting the break puts the units into their bootloaders. Releasing it only clears
            // the flag, and they stay there until they are told to run.
            if (command[1] == '\x01')
                breakBus();
            busBreak = command[1] == '\x01';
        }
        bootloaderReply("N");
        break;
    case 8:
        // A read near the end of the EEPROM is shorter: from 0xE0 only 32 bytes follow the letter.
        if (!silent && command.size() >= 2)
            bootloaderReply(QByteArray("O") + eeprom.mid(quint8(command[1]), 64));
        break;
    default:
        break;
    }
}

// Builds the frame that BlParser::feed reads. Length and check byte are taken before zeros are
// escaped: 43 00 goes out as 00 82 43 00 80 BD. The length has seven bits, so a reply may hold at
// most 127 bytes.
void KxbusSimulator::bootloaderReply(const QByteArray& bytes)
{
    QByteArray body = bytes;
    body.append(char(quint8(0x100 - sum(bytes))));
    if (fault == Fault::BadChecksum)
        body[body.size() - 1] = char(body[body.size() - 1] + 1);
    QByteArray out;
    out.append('\0').append(char(0x80 | bytes.size()));
    for (const char c : std::as_const(body)) {
        out.append(c);
        if (c == '\0')
            out.append(char(0x80));
    }
    write(out);
}

// Answers must go out through here. Calling writeNow directly would overtake bytes the pacer still
// holds and leave them out of the wire time.
void KxbusSimulator::write(const QByteArray& bytes)
{
    mPacer->send(bytes);
}

void KxbusSimulator::writeNow(const QByteArray& bytes)
{
    qsizetype done = 0;
    // One write may take only part of the bytes, so the rest is tried again. On an error or a full
    // terminal the remainder is dropped.
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(mPty->masterFd(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

void KxbusSimulator::breakBus()
{
    // Units reset twice before the break start again under it.
    for (Unit& unit : units) {
        // Selection and confirmation are lost with the reset, so discovery finds every unit again.
        // Code and EEPROM contents stay.
        unit.inBootloader = true;
        unit.selected = false;
        unit.confirmed = false;
    }
}

void KxbusSimulator::setLineBreak(bool on)
{
    // The state is kept even when it does not reach the units now, because switchOn() looks at it
    // later. While the interface is in its bootloader, its command 0x0B breaks the bus instead.
    hostBreak = on;
    if (on && !inBootloader)
        breakBus();
}

void KxbusSimulator::setBaud(quint32 rate)
{
    baud = rate;
}

void KxbusSimulator::switchOn()
{
    // The units change state before their start-up bytes are sent, so a host that reacts to those
    // bytes already meets the bootloaders.
    if (hostBreak)
        breakBus();
    write(QByteArray("\x00\xFF\x00", 3));
}

// True when there are no units. Connection boards are not looked at.
bool KxbusSimulator::unitsRunning() const
{
    for (const Unit& unit : units)
        if (unit.inBootloader)
            return false;
    return true;
}

void KxbusSimulator::unitReply(Unit& unit, const QByteArray& bytes)
{
    // The code line is stored before its answer is attempted, so the first line already goes
    // unanswered.
    if (fault == Fault::UnitSilentAfterCode && !unit.code.isEmpty())
        return;
    bootloaderReply(bytes);
}

void KxbusSimulator::runApplication(Unit& unit)
{
    unit.inBootloader = false;
    unit.selected = false;
    ++unit.runs;
    // The firmware it now runs reports its own version.
    if (const quint32 v = vfftest::taggedVersion(unit.code))
        unit.versionNumber = unit.firmwareBefore = v;
    if (!unit.connectionBoard)
        emit unitStarted(unit.id, unit.versionNumber);
}

void KxbusSimulator::handOverToBoard(Unit& unit)
{
    // The position is found by address, because boards pair with units by index. A reference that
    // is not an element of units, such as a board, ends here.
    qsizetype index = -1;
    for (qsizetype i = 0; i < units.size(); ++i)
        if (&units[i] == &unit)
            index = i;
    if (index < 0)
        return;
    // The unit runs its new application, which links the bus to its board,
    // and the board waits in its bootloader.
    runApplication(unit);
    // Fills the gaps up to this unit: if units[2] is the first to hand over, boards 0, 1 and 2 are
    // made and only the last one listens. Growing the list is allowed here because the caller's
    // targets then point into units, never into boards.
    while (boards.size() <= index) {
        Unit board;
        const Unit& of = units.at(boards.size());
        // The board's id is its unit's with bit 23 set: 0x00001234 gives 0x00801234.
        board.id = of.id | 0x00800000u;
        board.connectionBoard = true;
        board.versionNumber = board.firmwareBefore = of.versionNumber;
        boards.append(board);
    }
    boards[index].inBootloader = true;
    mBoardListening = int(index);
}

void KxbusSimulator::handleUnitCommand(const QByteArray& command)
{
    const quint8 op = quint8(command[0]);
    // The length tells this from the short form of command 3, which goes to the selected units
    // further down.
    if (op == 0x03 && command.size() >= 8) {
        // Discovery: the lowest unconfirmed unit answers the open request;
        // the named one answers with its id and is confirmed.
        const quint32 tid = fromLe32(command, 3);
        if (command[7] == '\x01')
            for (Unit& unit : units)
                unit.confirmed = false;
        Unit* answer = nullptr;
        for (Unit& unit : units) {
            if (!unit.inBootloader)
                continue;
            // With units 5 and 9, the open request (id 0) is answered by 5; naming 5 confirms it,
            // and the next open request reaches 9. Naming a unit works whether or not it was
            // confirmed before.
            if (tid == 0 ? !unit.confirmed && (!answer || unit.id < answer->id) : unit.id == tid)
                answer = &unit;
        }
        if (!answer)
            return;
        if (tid != 0)
            answer->confirmed = true;
        // hid() goes low byte first: version 2612560 gives 2612, or 0x0A34, sent as 34 0A.
        bootloaderReply(QByteArray("I") + le32(answer->id) + QByteArray("\x00\x00", 2) +
                        char(answer->hid() & 0xFF) + char(answer->hid() >> 8));
        return;
    }
    if (op == 0x00 && command.size() >= 8) {
        const quint32 tid = fromLe32(command, 3);
        // Bit 3 of this byte addresses all units in their bootloaders at once. The flag stays
        // until the next setup, since the run command depends on it too.
        mAllSelected = (quint8(command[7]) & 0x08) != 0;
        for (Unit& board : boards)
            board.selected = false;
        if (tid == 0 && !mAllSelected && mBoardListening >= 0) {
            // The board its unit handed the link to.
            for (Unit& unit : units)
                unit.selected = false;
            Unit& board = boards[mBoardListening];
            // The link serves one setup. After it, a setup for target 0 finds no listening board
            // until a unit hands over again.
            mBoardListening = -1;
            board.selected = true;
            board.nonce = command.mid(8);
            board.eepromLinesWritten = 0;
            unitReply(board, "N");
            return;
        }
        for (Unit& unit : units) {
            // Each setup replaces the selection, so units not named here drop out, and a unit that
            // runs its application can't be selected.
            unit.selected = unit.inBootloader && (mAllSelected || unit.id == tid);
            if (unit.selected) {
                unit.nonce = command.mid(8);
                unit.eepromLinesWritten = 0;
            }
        }
        // Many units cannot answer at once: only a single one does.
        if (!mAllSelected)
            for (Unit& unit : units)
                if (unit.selected)
                    unitReply(unit, "N");
        return;
    }
    // What remains goes to the selected targets: units or one board, never both, since each kind
    // of setup clears the other. With nothing selected the command has no effect.
    QList<Unit*> targets;
    for (QList<Unit>* list : {&units, &boards})
        for (Unit& unit : *list)
            if (unit.selected)
                targets.append(&unit);
    for (Unit* target : std::as_const(targets)) {
        Unit& unit = *target;
        switch (op) {
        case 0x01:
            unit.code.append(command.mid(1));
            unitReply(unit, "N");
            break;
        case 0x02: {
            const QByteArray line = command.mid(1);
            // The id stands where the interface's own lines carry the key code, and 0 fits any
            // unit. The length is tested first so that a short line is not read past its end; the
            // 1 used then doesn't matter, as the line is refused anyway.
            const quint32 tid = line.size() == 73 ? fromLe32(line, 2) : 1;
            if (line.size() != 73 || (tid != 0 && tid != unit.id) || unit.eepromLinesWritten > 3) {
                unitReply(unit, "E");
                break;
            }
            // Lines are placed by their count since the setup, not by the address they carry: the
            // third goes to 128. Four lines fill the 256 bytes, and a fifth is refused above.
            unit.eeprom.replace(64 * unit.eepromLinesWritten++, 64, line.mid(6, 64));
            unitReply(unit, "N");
            break;
        }
        case 0x03:
            unitReply(unit, QByteArray("I") + le32(unit.id) + QByteArray("\x00\x00", 2) +
                                char(unit.hid() & 0xFF) + char(unit.hid() >> 8));
            break;
        case 0x04:
            unitReply(unit, QByteArray("C") + le32(unit.firmwareBefore) + unit.calibrationMap);
            break;
        case 0x05:
            // The type is split over two bytes: revision 3 and type 0x11 are sent as 0x13 and
            // 0x01.
            unitReply(unit, QByteArray("V") + char(unit.reprogramVersion) +
                                char(unit.functionVersion) +
                                char((unit.bootBlockRevision & 0x0F) | (unit.bootBlockType << 4)) +
                                char(unit.bootBlockType >> 4) + char(0));
            break;
        case 0x07:
            if (mAllSelected) {
                runApplication(unit);
            } else {
                // The answer is sent before the application starts, so it comes ahead of the
                // unitStarted signal. A unit addressed alone starts only with the five-byte form
                // ending in 0xFF while connectionBoards is on; otherwise it stays in its
                // bootloader.
                unitReply(unit, "N");
                if (unit.connectionBoard) {
                    runApplication(unit);
                } else if (command.size() == 5 && quint8(command[4]) == 0xFF && connectionBoards) {
                    handOverToBoard(unit);
                }
            }
            break;
        case 0x08: {
            // Low byte first: C0 02 is 0x2C0, the permanent block. Without both address bytes the
            // read starts at 0, and past the end of the EEPROM the letter comes back alone.
            const int address =
                command.size() >= 3 ? quint8(command[1]) | quint8(command[2]) << 8 : 0;
            unitReply(unit, QByteArray("O") + (address == 0x2C0 ? unit.permanentBlock
                                                                : unit.eeprom.mid(address, 64)));
            break;
        }
        default:
            break;
        }
    }
}
