/*
 * Plays a serial device on a pseudo-terminal or an opened tty. Bytes read from the line are cut
 * into frames, checked, and dispatched by command number through a handler table that is rebuilt
 * whenever the device changes between application and boot loader. Answers pass through one frame
 * writer, which adds the checksum and the injected faults, then through the drop window, the speed
 * check and the pacer to the descriptor. Registers come from a JSON table whose named entries are
 * resolved through a dictionary, so the dictionary has to be loaded first. A handler may unplug
 * the line while it runs, which sets m_fd to -1, and the reading loops stop on that.
 */
#include "tests/sim/VuraviSimulator.h"

#include "tests/sim/LittleEndian.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SerialLinePacer.h"

#include "transport/KxRegisterIds.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

// Frame traces are for debugging the simulator itself; the command-line
// program prints its own with -v.
Q_LOGGING_CATEGORY(lcVuraviSim, "kx.sim.vuravi", QtInfoMsg)

namespace {

// Answer flags of register frames.
constexpr quint8 kFlagUnknownId = 0x01;
constexpr quint8 kFlagNotSupported = 0x02;
constexpr quint8 kFlagParameterError = 0x04;

// What the device says when a request arrived damaged: command 4 with the
// data 0xAAAA, which makes the program send the request again at once.
constexpr quint8 kCmdError = 4;
constexpr quint16 kReceptionErrorData = 0xAAAA;
// Any other value with command 4 is a plain refusal.
constexpr quint16 kRefusedData = 0x0000;

// Boot-loader answers.
constexpr quint8 kCmdDone = 0x1;
constexpr quint8 kCmdPingAnswer = 0x5;
constexpr quint8 kCmdRandomValue = 0xB;
constexpr int kRandomValueLength = 40;
constexpr int kNonceLength = 41; // a lead byte and the 40-byte unlock value
// The only flash area the boot loader lets the program erase: the
// application's.
constexpr quint16 kApplicationArea = 0;

// Binary frames: command with the top bit set, these bytes escaped.
constexpr char kEscape = 0x7E;
// processBytes() takes a ":" as a frame start and a line feed as the end even inside a binary
// frame, so these bytes may not appear raw. A 0x3A goes out as 7E 1A, the escape followed by the
// byte xor 0x20.
bool needsEscape(char c)
{
    return c == '\n' || c == ':' || c == kEscape;
}

// Longest line the receiver collects before it gives a frame up.
constexpr int kMaxFrameChars = 600;
// The record of received traffic is bounded for long manual runs.
constexpr int kMaxRecordedFrames = 10000;
constexpr int kMaxRecordedRaw = 64 * 1024;
// Longest byte array a set can carry: what fits the longest frame we take.
constexpr int kMaxByteArray = (kMaxFrameChars - 8) / 2;

using simwire::fromLe;
using simwire::le;

// Takes both letter cases; -1 marks any other character, and callers test for a negative result.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// JSON numbers may be written as numbers or as texts ("0xA053", "-25").
bool parseInteger(const QJsonValue& v, qint64* out)
{
    // A fraction is cut off: 12.9 reads as 12.
    if (v.isDouble()) {
        *out = qint64(v.toDouble());
        return true;
    }
    if (!v.isString())
        return false;
    // The sign comes off first because the prefix test looks at the start of the text: "-0x10"
    // becomes "0x10", 16, and then -16.
    QString text = v.toString().trimmed();
    bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    bool ok = false;
    qint64 value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    // On failure *out keeps what the caller put there; loadRegisters() relies on this for the
    // defaults of missing keys.
    if (!ok)
        return false;
    *out = negative ? -value : value;
    return true;
}

// Integer types of table entries that give an id instead of a dictionary name; width is in bytes.
struct TypeInfo
{
    const char* name;
    int width;
    bool isSigned;
};

constexpr TypeInfo kTypes[] = {
    {"u8", 1, false},  {"s8", 1, true},  {"u16", 2, false}, {"s16", 2, true},
    {"u32", 4, false}, {"s32", 4, true}, {"u64", 8, false}, {"s64", 8, true},
};

// The match is case-sensitive; nullptr makes rawRegister() refuse the entry.
const TypeInfo* typeByName(const QString& name)
{
    for (const TypeInfo& t : kTypes) {
        if (name == QLatin1String(t.name))
            return &t;
    }
    return nullptr;
}

// Expects a value with no bits above its width. For one byte, 0xFF xor 0x80 is 0x7F, minus 0x80
// gives -1; 0x7F becomes 0xFF and comes back as 127. Eight bytes have no upper bits left to fill.
qint64 signExtend(quint64 value, int width)
{
    if (width >= 8)
        return qint64(value);
    const quint64 signBit = quint64(1) << (8 * width - 1);
    return qint64((value ^ signBit) - signBit);
}

// Upper case is applied to the digits alone, so the prefix stays "0x": 0xED7D, and 0x0382 keeps
// its leading zero.
QString hexId(quint16 id)
{
    return QLatin1String("0x") + QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

// Pairs of hex digits and nothing else: QByteArray::fromHex() would skip a
// stray character without a word.
bool parseHexBytes(const QJsonValue& v, QByteArray* out)
{
    // An empty text passes and gives an empty array.
    if (!v.isString())
        return false;
    const QByteArray text = v.toString().toLatin1();
    if (text.size() % 2 != 0)
        return false;
    for (const char c : text) {
        if (hexValue(c) < 0)
            return false;
    }
    *out = QByteArray::fromHex(text);
    return true;
}

// A missing "flags" key counts as 0. A value outside 0 to 255 fails and leaves *flags as it was.
bool parseAnswerFlags(const QJsonObject& o, quint8* flags)
{
    qint64 value = 0;
    if (o.contains(QLatin1String("flags")) &&
        (!parseInteger(o.value(QLatin1String("flags")), &value) || value < 0 || value > 0xFF))
        return false;
    *flags = quint8(value);
    return true;
}

// A dictionary id as the program reads it: hexadecimal, "0x" optional; text
// that is no number or needs more than 32 bits counts as 0; the id is the low
// 16 bits. Reading it any other way could give a register an id the program
// never asks for.
quint16 dictionaryId(const QString& text)
{
    // "0xED7D" and "1ED7D" both give 0xED7D, the second by losing its upper bits; "0x100000000"
    // needs 33 bits and gives 0.
    QString digits = text;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    return ok && value <= 0xFFFFFFFFull ? quint16(value & 0xFFFF) : 0;
}

// "un16", "sn32" ...: width in bytes and sign. Wider types ("un96") have no
// integer the simulator could take a value as.
bool integerType(const QString& type, int* width, bool* isSigned)
{
    // "sn16" gives 2 bytes, signed; "un24" gives 3 bytes, unsigned; "un12" is refused because it
    // is no whole number of bytes.
    if (!type.startsWith(QLatin1String("un")) && !type.startsWith(QLatin1String("sn")))
        return false;
    bool ok = false;
    const int bits = type.mid(2).toInt(&ok);
    if (!ok || bits <= 0 || bits > 64 || bits % 8 != 0)
        return false;
    *width = bits / 8;
    *isSigned = type.startsWith(QLatin1Char('s'));
    return true;
}

// The byte limit the program's encoder takes from a text or byte array type:
// the number after the prefix ("string32", "bytearray4"); 0 for none.
int typeByteLimit(const QString& type, int prefixLength)
{
    // For "string32" with a prefix length of 6 the rest is "32"; for a bare "string" the rest is
    // empty, the conversion fails and the caller puts in its own limit.
    bool ok = false;
    const int limit = type.mid(prefixLength).toInt(&ok);
    return ok && limit > 0 ? limit : 0;
}

// A value in the dictionary's units as the integer on the wire: value times
// scale, which has to come out whole and fit the type. Decimal values rarely
// multiply out exactly (12.8 * 100 is 1280.0000000000002), so a few units in
// the last place are rounding; more than that is a value finer than the
// register counts.
bool scaledInteger(const QJsonValue& v, quint16 scale, int width, bool isSigned,
                   const QString& type, qint64* raw, QString* why)
{
    if (!v.isDouble()) {
        *why = QStringLiteral("the value is not a number");
        return false;
    }
    const double value = v.toDouble();
    // A scale of 0 means the dictionary gives none and counts as 1. With scale 100, 12.8 becomes
    // 1280, while 12.805 becomes 1280.5 and is refused below.
    const double scaled = value * (scale ? scale : 1);
    const double whole = std::round(scaled);
    // The relative tolerance shrinks with the value, so 1e-9 is the floor near zero. Infinity and
    // NaN are caught first, before the subtraction could hide them.
    if (!std::isfinite(scaled) ||
        std::abs(scaled - whole) > std::max(1e-9, std::abs(scaled) * 4 * DBL_EPSILON)) {
        *why = scale > 1 ? QStringLiteral("%1 is finer than the register's steps of 1/%2")
                               .arg(value)
                               .arg(scale)
                         : QStringLiteral("%1 is not a whole number").arg(value);
        return false;
    }
    const int bits = 8 * width;
    // The upper bound is exclusive because 2^64 is exact as a double and 2^64 - 1 is not. For a
    // signed 16-bit type the limits are -32768 and below 32768.
    const double low = isSigned ? -std::ldexp(1.0, bits - 1) : 0.0;
    const double high = std::ldexp(1.0, isSigned ? bits - 1 : bits); // exclusive
    if (whole < low || whole >= high) {
        *why = QStringLiteral("%1 does not fit %2").arg(value).arg(type);
        return false;
    }
    *raw = isSigned ? qint64(whole) : qint64(quint64(whole));
    return true;
}

// Links a fault to the text that selects it; faultFromName() and faultNames() both walk this
// table, so a row added here is accepted and listed at once.
struct FaultName
{
    VuraviSimulator::Fault fault;
    const char* name;
};

constexpr FaultName kFaultNames[] = {
    {VuraviSimulator::Fault::None, "none"},
    {VuraviSimulator::Fault::Silence, "silence"},
    {VuraviSimulator::Fault::BadChecksum, "bad-checksum"},
    {VuraviSimulator::Fault::ReceptionError, "reception-error"},
    {VuraviSimulator::Fault::FlagUnknownId, "flag-unknown-id"},
    {VuraviSimulator::Fault::FlagNotSupported, "flag-not-supported"},
    {VuraviSimulator::Fault::FlagParameterError, "flag-parameter-error"},
    {VuraviSimulator::Fault::DropAroundSpeedChange, "drop-around-speed-change"},
    {VuraviSimulator::Fault::SilentHex, "silent-hex"},
    {VuraviSimulator::Fault::BootSilence, "boot-silence"},
    {VuraviSimulator::Fault::EnterBootRefused, "enter-boot-refused"},
    {VuraviSimulator::Fault::EraseRefused, "erase-refused"},
    {VuraviSimulator::Fault::ProgramRefused, "program-refused"},
    {VuraviSimulator::Fault::RandomValueGiven, "random-value-given"},
    {VuraviSimulator::Fault::BaudRefused, "baud-refused"},
    {VuraviSimulator::Fault::StayInBoot, "stay-in-boot"},
    {VuraviSimulator::Fault::WrongVersionAfterRestart, "wrong-version"},
    {VuraviSimulator::Fault::BootAnswerLost, "boot-answer-lost"},
};

// The part of a step's name before the colon. Which steps take a number behind it is decided in
// unplugStepFromName() and repeated in unplugStepNames(), so the two have to be changed together.
struct UnplugName
{
    VuraviSimulator::UnplugStep step;
    const char* name;
};

constexpr UnplugName kUnplugNames[] = {
    {VuraviSimulator::UnplugStep::None, "none"},
    {VuraviSimulator::UnplugStep::Ping, "ping"},
    {VuraviSimulator::UnplugStep::Get, "get"},
    {VuraviSimulator::UnplugStep::Set, "set"},
    {VuraviSimulator::UnplugStep::SetTaken, "set-taken"},
    {VuraviSimulator::UnplugStep::EnterBoot, "enter-boot"},
    {VuraviSimulator::UnplugStep::Erase, "erase"},
    {VuraviSimulator::UnplugStep::Program, "program"},
    {VuraviSimulator::UnplugStep::Restart, "restart"},
    {VuraviSimulator::UnplugStep::Verify, "verify"},
};

// The serial-unit register values of both device families' boot loaders.
struct BaudRegisters
{
    quint8 br0;
    quint8 mctl;
    quint32 baud;
};

// A rate may appear twice, since the lookup goes from the register pair to the rate; the pairs
// themselves have to differ or the later row replaces the earlier one.
constexpr BaudRegisters kBootBauds[] = {
    {0xDA, 0xAA, 19200},  {0x48, 0x44, 57600}, {0x24, 0x84, 115200}, {0x12, 0x84, 230400},
    {0x09, 0x10, 460800}, {0x41, 0x00, 19200}, {0x16, 0x00, 57600},  {0x0B, 0x00, 115200},
};

} // namespace

// The timers and the pacer are children of this object. The pacer hands received bytes to
// processBytes(), outgoing ones to writeNow(), and asks for the rate through a function, so it
// sees a changed m_baud without being told.
VuraviSimulator::VuraviSimulator(QObject* parent)
    : QObject(parent), m_textTimer(new QTimer(this)), m_asyncTimer(new QTimer(this)),
      m_revertTimer(new QTimer(this)),
      m_pacer(new SerialLinePacer([this](const QByteArray& bytes) { processBytes(bytes); },
                                  [this](const QByteArray& bytes) { writeNow(bytes); },
                                  [this] { return m_baud; }, this))
{
    for (const BaudRegisters& row : kBootBauds)
        setBootBaudRegisters(row.br0, row.mctl, row.baud);
    m_textTimer->setInterval(1000);
    connect(m_textTimer, &QTimer::timeout, this, &VuraviSimulator::sendTextBlock);
    // An interval of 0 means no reports: startPeriodicSends() starts a timer only when its
    // interval is above 0.
    m_asyncTimer->setInterval(0);
    connect(m_asyncTimer, &QTimer::timeout, this, &VuraviSimulator::sendNextAsyncReport);
    m_revertTimer->setSingleShot(true);
    m_revertTimer->setInterval(6000);
    // A device left at a high rate by a program that went away falls back to
    // its power-on rate, so the next program can find it again.
    connect(m_revertTimer, &QTimer::timeout, this, [this] { switchBaud(kDefaultBaud); });
    restoreApplicationHandlers();
    // The dictionary comes first because the table's named entries are looked up in it. A failure
    // here is only logged and kept in m_error; the object is still constructed, and another table
    // can be loaded later.
    if (!loadDictionary(builtInDictionary()))
        qCWarning(lcVuraviSim) << "built-in register dictionary not loaded:" << m_error;
    if (!loadRegisters(builtInTable()))
        qCWarning(lcVuraviSim) << "built-in register table not loaded:" << m_error;
}

// Closes a descriptor that openDevice() opened, which no member would do, and emits unplugged() if
// the line was still open.
VuraviSimulator::~VuraviSimulator()
{
    unplug();
}

// ---- the line ------------------------------------------------------------

bool VuraviSimulator::openPty()
{
    // An earlier line has to go first, because attachFd() overwrites m_fd and m_notifier without
    // releasing them.
    unplug();
    auto pty = std::make_unique<PtyPair>();
    if (!pty->open()) {
        m_error = pty->errorString();
        return false;
    }
    // Stored only after the pair is open, so a failed open leaves the device without a line.
    m_pty = std::move(pty);
    return attachFd(m_pty->masterFd());
}

// Empty when there is no pty, which includes a tty opened with openDevice().
QString VuraviSimulator::portPath() const
{
    return m_pty ? m_pty->path() : QString();
}

// Works on the pty alone; without one it fails and leaves the error text as it was.
bool VuraviSimulator::setLinkPath(const QString& path)
{
    if (!m_pty)
        return false;
    if (!m_pty->createLink(path)) {
        m_error = m_pty->errorString();
        return false;
    }
    return true;
}

bool VuraviSimulator::openDevice(const QString& path)
{
    unplug();
    // O_NONBLOCK lets the read loop in onReadable() end with EAGAIN once the input is drained.
    // O_NOCTTY keeps the tty from becoming the controlling terminal of this process, and O_CLOEXEC
    // keeps child programs from holding the line open.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    termios tio{};
    // A path that is no terminal fails here and is used with the settings it has.
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, VuraviBaud::toSpeed(m_baud));
        ::cfsetospeed(&tio, VuraviBaud::toSpeed(m_baud));
        // CLOCAL ignores the modem control lines, so a missing carrier does not matter; CREAD
        // turns the receiver on.
        tio.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    // Tells unplug() to close the descriptor itself. For a pty the flag stays false, because the
    // pair owns its descriptors.
    m_ownsFd = true;
    return attachFd(fd);
}

// Expects that no line is open. Half a frame from an earlier line is thrown away, or its bytes
// would be joined to the first ones of the new line.
bool VuraviSimulator::attachFd(int fd)
{
    m_fd = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &VuraviSimulator::onReadable);
    m_inFrame = false;
    m_frameBuffer.clear();
    startPeriodicSends();
    return true;
}

// Does nothing when no line is open, so it may be called before each open and again from the
// destructor. The notifier goes before the descriptor it watches is closed, and the timers stop so
// that nothing is sent afterwards.
void VuraviSimulator::unplug()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    m_textTimer->stop();
    m_asyncTimer->stop();
    m_revertTimer->stop();
    m_pacer->clear();
    if (m_pty)
        m_pty.reset(); // closes master, our slave descriptor and the link
    else if (m_ownsFd)
        ::close(m_fd);
    // This is what onReadable() and processBytes() test after a handler has run.
    m_fd = -1;
    m_ownsFd = false;
    // A device that loses power comes back at its power-on rate.
    m_baud = kDefaultBaud;
    // Emitted last, when the descriptor, the ownership flag and the rate already describe an
    // unplugged device.
    emit unplugged();
}

bool VuraviSimulator::isOpen() const
{
    return m_fd >= 0;
}

void VuraviSimulator::onReadable()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            // Emitted for each successful read, before the bytes are looked at, so also for bytes
            // that are then lost to a wrong rate.
            emit lineRead();
            if (lineGarbled() || inDropWindow()) {
                // A UART at the wrong rate sees framing errors, not bytes; a
                // frame that straddles the change is lost as well.
                m_garbled += int(n);
                m_inFrame = false;
                m_frameBuffer.clear();
                continue;
            }
            if (m_pacer->isEnabled()) {
                // The pacer gives the bytes back later through processBytes(), so the check for an
                // unplugged line is not needed here.
                m_pacer->received(QByteArray(buffer, int(n)));
                continue;
            }
            processBytes(QByteArray(buffer, int(n)));
            if (m_fd < 0) // a handler unplugged the device
                return;
            continue;
        }
        // EAGAIN means the input is drained. After EINTR the unread bytes keep the descriptor
        // readable, so the notifier fires again.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // The other end of a tty we merely opened went away (a socat pair
        // whose peer ended): stop listening instead of spinning on it.
        qCWarning(lcVuraviSim) << "line closed by the other end";
        // The descriptor stays open and isOpen() stays true until unplug() is called.
        m_notifier->setEnabled(false);
        return;
    }
}

void VuraviSimulator::processBytes(const QByteArray& bytes)
{
    // Bytes outside a frame are gathered here and reported once per call. The frame state lives in
    // members instead, so a frame may arrive in several reads.
    QByteArray raw;
    for (const char c : bytes) {
        if (c == ':') {
            // A ":" always starts a frame, also in the middle of another.
            m_inFrame = true;
            m_frameBuffer = QByteArray(1, ':');
        } else if (m_inFrame) {
            // The line feed is not put in the buffer: handleFrame() gets the ":" and what follows
            // it. The flag is cleared before the call, so the state is settled if the handler
            // unplugs the line; in that case the rest of the chunk is dropped.
            if (c == '\n') {
                m_inFrame = false;
                handleFrame(m_frameBuffer);
                if (m_fd < 0)
                    return;
            } else if (c != '\r' ||
                       (m_frameBuffer.size() > 1 && quint8(m_frameBuffer.at(1)) & 0x80)) {
                // A binary frame carries its bytes raw, a carriage return
                // among them; only the text form may end in CR LF.
                m_frameBuffer.append(c);
                // An overlong frame is given up without an answer. What is left of its line then
                // counts as raw bytes until the next ":".
                if (m_frameBuffer.size() > kMaxFrameChars) {
                    m_inFrame = false;
                    m_frameBuffer.clear();
                }
            }
        } else {
            raw.append(c);
        }
    }
    if (!raw.isEmpty()) {
        // A chunk that would pass the limit is left out of the record as a whole, but the signal
        // below still carries it.
        if (m_raw.size() + raw.size() <= kMaxRecordedRaw)
            m_raw.append(raw);
        emit rawBytesReceived(raw);
    }
}

bool VuraviSimulator::lineGarbled() const
{
    // Only a pty shows the program's speed; a tty we opened is either a real
    // UART (which garbles by itself) or a socat pair that hides the peer's.
    if (!m_pty)
        return false;
    // Compared anew for each read and each write, so a change on either side takes effect with the
    // next one.
    return m_pty->slaveBaudRate() != m_baud;
}

// The clock is invalid until a speed change starts it under the matching fault; each further start
// opens the window anew. With a window of 0 ms the comparison is never true.
bool VuraviSimulator::inDropWindow() const
{
    return m_dropClock.isValid() && m_dropClock.elapsed() < m_dropWindowMs;
}

// Takes the way of everything the device sends, text blocks and frames alike. Without a line the
// bytes vanish; inside the drop window they vanish too, but are counted as garbled.
void VuraviSimulator::writeLine(const QByteArray& bytes)
{
    if (m_fd < 0)
        return;
    if (inDropWindow()) {
        m_garbled += int(bytes.size());
        return;
    }
    // At a wrong rate a ":" (0x3A) becomes 0x60 by the xor and 0xE0 with the top bit set. The
    // number of bytes stays the same.
    QByteArray out = bytes;
    if (lineGarbled()) {
        // What a receiver at the wrong rate makes of the bytes: noise with the
        // top bit set, so it never forms a ":" or a line end by accident.
        for (char& c : out)
            c = char((quint8(c) ^ 0x5A) | 0x80);
        m_garbled += int(out.size());
    }
    // Garbled bytes go through the pacer as well, since they occupy the line like good ones.
    m_pacer->send(out);
}

void VuraviSimulator::writeNow(const QByteArray& out)
{
    // write() may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is repeated; any other failure, a full line included, drops the rest
    // without waiting.
    qsizetype done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(m_fd, out.constData() + done, size_t(out.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Nobody is draining the line: a UART would lose these bytes too.
            qCDebug(lcVuraviSim) << "line full," << out.size() - done << "bytes lost";
            return;
        }
    }
}

// ---- frames ----------------------------------------------------------------

void VuraviSimulator::handleFrame(const QByteArray& frame)
{
    // The oldest frame makes room, while m_requestCount goes on counting, so the count can exceed
    // the length of the record.
    if (m_frames.size() >= kMaxRecordedFrames)
        m_frames.removeFirst();
    m_frames.append(frame);
    ++m_requestCount;
    emit hexFrameReceived(frame);
    qCDebug(lcVuraviSim) << "<-" << frame;

    // Recording, counting and the signal come before this, so a test sees requests that a fault
    // leaves unanswered. faultApplies() uses up a count only for the fault that is set, so a row
    // of such tests costs at most one.
    if (faultApplies(Fault::Silence) || faultApplies(Fault::SilentHex))
        return;
    if (m_mode == Mode::BootLoader && faultApplies(Fault::BootSilence))
        return;
    // Answers take the form the request came in.
    m_answerBinary = frame.size() > 1 && (quint8(frame.at(1)) & 0x80);
    HexRequest request;
    // A damaged frame ends here: it is answered with a reception error, does not push back the
    // fallback to the power-on rate, and is not counted as a run.
    if (!decodeFrame(frame, &request)) {
        sendReceptionError();
        m_answerBinary = false;
        return;
    }
    noteValidRequest();
    countRun(request.command, frame);
    if (faultApplies(Fault::ReceptionError)) {
        sendReceptionError();
        m_answerBinary = false;
        return;
    }
    // The skip count goes down with each request of that command. With a count of 2, two answers
    // pass and the third is hit. Setting the command to -1, which no request can match, makes this
    // happen once. The answer is still sent, but with a spoiled checksum, so the program cannot
    // read it.
    if (int(request.command) == m_lostAnswerCommand && m_lostAnswerSkip-- == 0) {
        m_lostAnswerCommand = -1;
        m_corruptAnswer = true;
    }
    if (m_answerDelayMs > 0) {
        // A slow device: it acts on the request, and answers, that much later.
        const bool binary = m_answerBinary;
        // Both belong to this request. Other frames may be sent before the timer fires, so they
        // are cleared here and put back just before the handler runs.
        const bool corrupt = m_corruptAnswer;
        m_answerBinary = false;
        m_corruptAnswer = false;
        QTimer::singleShot(m_answerDelayMs, this, [this, request, binary, corrupt] {
            m_answerBinary = binary;
            m_corruptAnswer = corrupt;
            runHandler(request);
        });
        return;
    }
    runHandler(request);
}

void VuraviSimulator::runHandler(const HexRequest& request)
{
    const auto handler = m_handlers.constFind(request.command);
    // A command without a handler gets no answer at all, as with commands that the current mode
    // does not know.
    if (handler == m_handlers.constEnd() || !*handler) {
        qCDebug(lcVuraviSim) << "no handler for command" << request.command;
    } else {
        // A copy: the handler may replace the table (a mode change).
        const CommandHandler run = *handler;
        // Marks frames sent from inside the handler as its answer, which is what ends a run of
        // repeated requests. Frames that the handler leaves to a timer go out after the mark is
        // gone.
        m_answering = true;
        run(request);
        m_answering = false;
    }
    m_answerBinary = false;
    m_corruptAnswer = false;
}

// Expects the frame from its ":" up to, but without, the line feed. It is valid when the command
// and all decoded bytes, checksum included, add up to 0x55 modulo 256: ":154" is command 1 with
// checksum 0x54 and no data. The request is filled in only on success.
bool VuraviSimulator::decodeFrame(const QByteArray& frame, HexRequest* request) const
{
    if (frame.size() > 1 && (quint8(frame.at(1)) & 0x80)) {
        // ":", the command with its top bit set, raw bytes with 0x0A, 0x3A
        // and 0x7E escaped, the last byte the checksum.
        const quint8 command = quint8(frame.at(1)) & 0x7F;
        // The seven low bits could hold more than the protocol's one hex digit, so 0x81 is command
        // 1 and 0x90 is refused.
        if (command > 0x0F)
            return false;
        QByteArray bytes;
        quint8 sum = command;
        bool escaped = false;
        for (int i = 2; i < frame.size(); ++i) {
            char c = frame.at(i);
            // Expects a byte xor 0x20 next: 7E 1A stands for 3A, and 7E itself travels as 7E 5E. A
            // second raw 7E straight after the first is therefore an error.
            if (c == kEscape) {
                if (escaped)
                    return false;
                escaped = true;
                continue;
            }
            if (escaped) {
                c = char(c ^ 0x20);
                escaped = false;
            }
            bytes.append(c);
            // The sum runs over the unescaped bytes, as the sender computes it before escaping.
            sum = quint8(sum + quint8(c));
        }
        // An escape with nothing behind it is refused, and there must be at least one byte,
        // because the last one is the checksum that is cut off below.
        if (escaped || bytes.isEmpty() || sum != 0x55)
            return false;
        bytes.chop(1);
        request->command = command;
        request->bytes = bytes;
        request->frame = frame;
        request->binary = true;
        return true;
    }
    // ":" command digit, pairs of hex digits, the last pair the checksum.
    if (frame.size() < 4 || frame.at(0) != ':' || (frame.size() - 2) % 2 != 0)
        return false;
    // The length check above leaves the command digit and one or more whole pairs, so the loop can
    // read two characters at a time.
    const int command = hexValue(frame.at(1));
    if (command < 0)
        return false;
    QByteArray bytes;
    quint8 sum = quint8(command);
    for (int i = 2; i < frame.size(); i += 2) {
        const int hi = hexValue(frame.at(i));
        const int lo = hexValue(frame.at(i + 1));
        if (hi < 0 || lo < 0)
            return false;
        const quint8 byte = quint8(hi << 4 | lo);
        bytes.append(char(byte));
        sum = quint8(sum + byte);
    }
    if (sum != 0x55)
        return false;
    bytes.chop(1);
    request->command = quint8(command);
    request->bytes = bytes;
    request->frame = frame;
    return true;
}

// Sends one answer or report in the form of the current request. The checksum brings command and
// bytes to 0x55 modulo 256: command 1 with the data 00 00 needs 0x54 and goes out as ":1000054".
void VuraviSimulator::sendHexFrame(quint8 command, const QByteArray& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    quint8 sum = command & 0x0F;
    for (const char b : bytes)
        sum = quint8(sum + quint8(b));
    quint8 checksum = quint8(0x55 - sum);
    // The boot loader has done what it was asked; the line loses its word.
    if (m_mode == Mode::BootLoader && faultApplies(Fault::BootAnswerLost)) {
        qCDebug(lcVuraviSim) << "-> lost on the line, answer" << command;
        emit answerLost(command);
        return;
    }
    // One added to the checksum makes the sum 0x56, which no receiver can take for a valid frame.
    const bool corrupt = faultApplies(Fault::BadChecksum) || m_corruptAnswer;
    if (corrupt)
        checksum = quint8(checksum + 1);
    // A run ends only with an answer the program can read, so a spoiled, dropped or garbled one
    // leaves the run open and the repeated request counts as part of it.
    if (m_answering && !corrupt && !inDropWindow() && !lineGarbled())
        m_runAnswered = true;
    QByteArray frame(1, ':');
    if (m_answerBinary) {
        frame.append(char(0x80 | (command & 0x0F)));
        // The checksum can be any byte as well, so it goes through the same escaping as the data.
        for (const char b : bytes + char(checksum)) {
            if (needsEscape(b))
                frame.append(kEscape).append(char(b ^ 0x20));
            else
                frame.append(b);
        }
    } else {
        frame.append(digits[command & 0x0F]);
        for (const char b : bytes)
            frame.append(digits[(quint8(b) >> 4) & 0x0F]).append(digits[quint8(b) & 0x0F]);
        frame.append(digits[checksum >> 4]).append(digits[checksum & 0x0F]);
    }
    qCDebug(lcVuraviSim) << "->" << frame;
    writeLine(frame + '\n');
    // Carries the frame as composed, even when writeLine() has garbled it or thrown it away.
    emit hexFrameSent(frame);
}

// Puts the id, low byte first, and the flags in front of the data: id 0xED7D without flags starts
// with 7D ED 00.
void VuraviSimulator::sendRegisterFrame(quint8 command, quint16 id, quint8 flags,
                                        const QByteArray& data)
{
    sendHexFrame(command, le(id, 2) + char(flags) + data);
}

void VuraviSimulator::sendReceptionError()
{
    sendHexFrame(kCmdError, le(kReceptionErrorData, 2));
}

// No framing or checksum is added, but the drop window and a wrong rate affect these bytes like
// any others.
void VuraviSimulator::sendRaw(const QByteArray& bytes)
{
    writeLine(bytes);
}

// An id that is not in the table sends nothing. The fault is compared directly instead of through
// faultApplies(), so a report does not use up a count meant for a request.
void VuraviSimulator::sendAsyncReport(quint16 id)
{
    if (m_fault == Fault::Silence || !m_registers.contains(id))
        return;
    sendRegisterFrame(0x0A, id, 0, m_registers.value(id).value);
}

// The interval is kept even when the timer cannot run yet; startPeriodicSends() picks it up when a
// line is attached or the application starts. 0 or less turns the reports off.
void VuraviSimulator::setAsyncReportInterval(int ms)
{
    m_asyncTimer->setInterval(qMax(0, ms));
    if (ms > 0 && m_fd >= 0 && m_mode == Mode::Application)
        m_asyncTimer->start();
    else
        m_asyncTimer->stop();
}

int VuraviSimulator::asyncReportInterval() const
{
    return m_asyncTimer->interval();
}

// Picks the read-only registers that answer without flags and hold 1 to 4 bytes. Ids 0x0100 to
// 0x01FF are left out. The order is that of the table, by rising id when it is a sorted map.
QList<quint16> VuraviSimulator::asyncReportRegisters() const
{
    QList<quint16> ids;
    for (auto it = m_registers.cbegin(); it != m_registers.cend(); ++it) {
        const bool identity = it.key() >= 0x0100 && it.key() < 0x0200;
        if (it->readOnly && !identity && it->flags == 0 && !it->value.isEmpty() &&
            it->value.size() <= 4)
            ids.append(it.key());
    }
    return ids;
}

void VuraviSimulator::sendNextAsyncReport()
{
    // A device whose hex side is silent sends no reports either; the timer
    // runs on, so the reports come back when the fault clears.
    if (m_fault == Fault::SilentHex || m_mode != Mode::Application)
        return;
    // Built anew for each report because the table may have changed since the last one.
    const QList<quint16> ids = asyncReportRegisters();
    if (ids.isEmpty())
        return;
    // Keeps the index in range when the list has become shorter: an index of 5 with 3 registers
    // goes on at 2. One report per timer tick goes round the list.
    m_asyncNext %= ids.size();
    sendAsyncReport(ids.at(m_asyncNext++));
}

// Called when a line is attached and when the application starts, because either may come first;
// it does nothing until both hold.
void VuraviSimulator::startPeriodicSends()
{
    if (m_fd < 0 || m_mode != Mode::Application)
        return;
    for (QTimer* timer : {m_textTimer, m_asyncTimer}) {
        if (timer->interval() > 0)
            timer->start();
    }
}

// ---- command handlers -------------------------------------------------------

void VuraviSimulator::setCommandHandler(quint8 command, CommandHandler handler)
{
    // Replaces the handler of that command until the table is rebuilt. Both entering the boot
    // loader and starting the application clear the table, so a replacement has to be set again
    // after modeChanged().
    m_handlers.insert(command, std::move(handler));
}

// Clears first, which removes handlers set from outside as well. Commands not listed here, such as
// erase (2) and program (5), get no answer while the application runs.
void VuraviSimulator::restoreApplicationHandlers()
{
    m_handlers.clear();
    m_handlers.insert(0x0, [this](const HexRequest& r) { onEnterBoot(r); });
    m_handlers.insert(0x1, [this](const HexRequest& r) { onPing(r); });
    m_handlers.insert(0x3, [this](const HexRequest& r) { onAppVersion(r); });
    m_handlers.insert(0x4, [this](const HexRequest& r) { onProductId(r); });
    m_handlers.insert(0x6, [this](const HexRequest& r) { onRestart(r); });
    m_handlers.insert(0x7, [this](const HexRequest& r) { onGet(r); });
    m_handlers.insert(0x8, [this](const HexRequest& r) { onSet(r); });
    m_handlers.insert(0x9, [this](const HexRequest& r) { onBaudRate(r); });
}

static quint16 pingVersion(quint32 firmware)
{
    // Bit 14 marks application firmware. A version that does not fit the
    // remaining 14 bits is answered with all of them set, which tells the
    // program to read the full version register instead.
    const quint32 version = firmware & 0xFFFFFF;
    // Version 0x0159 is answered as 0x4159; 0x010102 does not fit and is answered as 0x7FFF.
    return quint16(0x4000 | (version <= 0x3FFF ? version : 0x3FFF));
}

void VuraviSimulator::onPing(const HexRequest& request)
{
    if (!request.bytes.isEmpty())
        return;
    // Comes before the answer, so that a planned pull of the line leaves the ping unanswered.
    if (pingUnplugs())
        return;
    sendHexFrame(kCmdPingAnswer, le(pingVersion(m_firmwareVersion), 2));
}

void VuraviSimulator::onAppVersion(const HexRequest& request)
{
    if (!request.bytes.isEmpty())
        return;
    // "Done" carrying the running application's version, in the ping's form.
    sendHexFrame(0x1, le(pingVersion(m_firmwareVersion), 2));
}

void VuraviSimulator::onProductId(const HexRequest& request)
{
    if (!request.bytes.isEmpty())
        return;
    sendHexFrame(0x1, le(m_productId, 2));
}

void VuraviSimulator::onRestart(const HexRequest& request)
{
    Q_UNUSED(request)
    // No answer: the device reboots, comes up at its power-on rate and sends
    // its next text block a full interval later.
    switchBaud(kDefaultBaud);
    // Starting a running timer again begins a full interval; a stopped one stays stopped, so
    // blocks that were turned off are not brought back.
    if (m_textTimer->isActive())
        m_textTimer->start();
    emit restartRequested();
}

// 0 for a fault that is not one of the three flag faults, which callers read as no flags to send.
static quint8 flagFault(VuraviSimulator::Fault fault)
{
    switch (fault) {
    case VuraviSimulator::Fault::FlagUnknownId:
        return kFlagUnknownId;
    case VuraviSimulator::Fault::FlagNotSupported:
        return kFlagNotSupported;
    case VuraviSimulator::Fault::FlagParameterError:
        return kFlagParameterError;
    default:
        return 0;
    }
}

void VuraviSimulator::onGet(const HexRequest& request)
{
    // The shortest request is a two-byte id and a flags byte.
    if (request.bytes.size() < 3) {
        sendReceptionError();
        return;
    }
    if (unplugFor(UnplugStep::Get))
        return;
    const quint16 id = quint16(fromLe(request.bytes.left(2)));
    // Just the id is carried into the timer; the register, and a flag fault set in the meantime,
    // are looked at when it fires.
    if (const int delay = m_readAnswerDelays.value(id)) {
        // The value as it is when the answer goes.
        QTimer::singleShot(delay, this, [this, id] {
            const RegisterAnswer answer = readRegister(id);
            sendRegisterFrame(0x7, id, answer.flags, answer.data);
        });
        return;
    }
    const RegisterAnswer answer = readRegister(id);
    sendRegisterFrame(0x7, id, answer.flags, answer.data);
}

// The first reason not to give the value decides: an injected fault, an id that is not in the
// table, then the flags the table gives that register. Data comes back only with flags of 0.
VuraviSimulator::RegisterAnswer VuraviSimulator::readRegister(quint16 id)
{
    // The test for flags comes first, so a fault of another kind is not asked about here.
    if (const quint8 flags = flagFault(m_fault); flags && faultApplies(m_fault))
        return {flags, {}};
    const auto it = m_registers.constFind(id);
    if (it == m_registers.constEnd())
        return {kFlagUnknownId, {}};
    if (it->flags)
        return {it->flags, {}};
    return {0, it->value};
}

void VuraviSimulator::onSet(const HexRequest& request)
{
    if (request.bytes.size() < 3) {
        sendReceptionError();
        return;
    }
    const quint16 id = quint16(fromLe(request.bytes.left(2)));
    // A write sent again (its answer came late on a loaded machine) is not
    // counted: the step stays the write the test means.
    const bool again = request.bytes == m_lastSetRequest;
    // Compared with the previous write alone: the same bytes sent again after a different write
    // count as a new one.
    m_lastSetRequest = request.bytes;
    // The device takes this write; its answer is lost with the line.
    if (!again && m_unplugStep == UnplugStep::SetTaken && m_unplugBlock == 0)
        takeSet(id, request.bytes.mid(3), [](quint8, const QByteArray&) {});
    // With set-taken and a count of 2, the first two writes lower the count here and are answered
    // below; the third finds it at 0, is taken above without an answer, and the line is pulled
    // here.
    if (!again && (unplugFor(UnplugStep::Set) || unplugFor(UnplugStep::SetTaken)))
        return;
    if (const int delay = m_writeAnswerDelays.value(id)) {
        // The register keeps its old value until the timer fires, because taking the write is
        // delayed together with its answer.
        QTimer::singleShot(delay, this, [this, request] { answerSet(request); });
        return;
    }
    answerSet(request);
}

// Runs a write and sends its answer. Refused writes, marked by non-zero flags, stop before the
// reports.
void VuraviSimulator::answerSet(const HexRequest& request)
{
    const quint16 id = quint16(fromLe(request.bytes.left(2)));
    const quint8 flags =
        takeSet(id, request.bytes.mid(3), [this, id](quint8 f, const QByteArray& bytes) {
            sendRegisterFrame(0x8, id, f, bytes);
        });
    if (flags)
        return;
    // What the write asked for comes after its answer, as a device sends it.
    const auto reports = m_writeRules.reports(id, m_registers.value(id).value);
    for (const auto& [other, bytes] : reports)
        sendRegisterFrame(0x0A, other, 0, bytes);
}

// Takes a write as if the program had sent it, with the same checks, faults, consequences and
// signal, but returns the answer instead of sending it. Reports caused by a restore of settings
// still go to the line.
VuraviSimulator::RegisterAnswer VuraviSimulator::writeRegister(quint16 id, const QByteArray& data)
{
    RegisterAnswer out;
    takeSet(id, data, [&out](quint8 flags, const QByteArray& bytes) { out = {flags, bytes}; });
    return out;
}

// Checks a write and carries it out. Each path calls the answer function once and returns the same
// flags it was given. A refusal changes no register. On success the answer goes out before the
// signal and before a restore, so the reports a restore sends follow it.
quint8 VuraviSimulator::takeSet(quint16 id, const QByteArray& data,
                                const std::function<void(quint8, const QByteArray&)>& answer)
{
    // A refused write is answered with its flags and the bytes it carried,
    // which are not the register's value.
    if (const quint8 flags = flagFault(m_fault); flags && faultApplies(m_fault)) {
        answer(flags, data);
        return flags;
    }
    // Refusals set for single registers come before the lookup, so they also hold for an id the
    // table does not have.
    if (const quint8 flags = m_refusedWrites.value(id)) {
        answer(flags, data);
        return flags;
    }
    const auto it = m_registers.find(id);
    if (it == m_registers.end()) {
        answer(kFlagUnknownId, data);
        return kFlagUnknownId;
    }
    // From here each check runs only while the flags are 0, so the first refusal keeps its own
    // flags.
    quint8 flags = it->flags;
    if (!flags && it->readOnly)
        flags = kFlagNotSupported;
    // A numeric register takes exactly its own width, a text or byte array
    // register any length up to its limit.
    if (!flags &&
        (it->variableLength ? data.size() > it->maxLength : data.size() != it->value.size()))
        flags = kFlagParameterError;
    if (!flags && it->hasRange) {
        // The bytes are read by the register's own sign: FF FF in a signed 16-bit register is -1
        // and falls below a minimum of 0, while in an unsigned one it is 65535.
        const quint64 raw = fromLe(data);
        const qint64 v = it->isSigned ? signExtend(raw, int(data.size())) : qint64(raw);
        if (v < it->min || v > it->max)
            flags = kFlagParameterError;
    }
    if (!flags)
        flags = testModeFlags(id, data);
    // Gives the rules the current values of other registers; an id that is not in the table reads
    // as empty.
    const auto valueOf = [this](quint16 other) {
        return m_registers.value(other).value;
    };
    if (!flags)
        flags = m_writeRules.refusal(id, valueOf);
    if (flags) {
        answer(flags, data);
        return flags;
    }
    // Merged and stored before the consequences are worked out, since those follow from the value
    // the register now holds and not from the bytes sent.
    it->value = m_writeRules.merged(id, it->value, data);
    const auto consequences = m_writeRules.consequences(id, it->value, valueOf);
    for (const auto& [other, value] : consequences)
        setRegister(other, value);
    // The value was assigned directly above, without setRegister(), so the text lines have to be
    // brought in step here.
    if (id == KxReg::AuxInput)
        syncAuxInputText();
    // Reached only when testModeFlags() has accepted the guard word, so the mode cannot be opened
    // with other data.
    if (id == KxReg::TestMode)
        m_testMode = true;
    else if (id == KxReg::UpdateEnable)
        m_testMode = false; // the shunt restarts
    // The answer carries what the device now holds, which a word of two-bit
    // fields can make differ from what was written; the log keeps the latter.
    answer(0, m_registers.value(id).value);
    emit registerWritten(id, data);
    // The write itself is already in the table, so what is saved includes its effects and those of
    // its consequences.
    if (m_storedSettings.isSave(id, data))
        m_storedSettings.store(writableValues());
    else if (m_storedSettings.isRestore(id, data))
        revertTo(m_defaults);
    return 0;
}

// Adds two conditions to the general checks: the test mode register takes the guard word alone,
// and the calibration register is refused until that word has been written.
quint8 VuraviSimulator::testModeFlags(quint16 id, const QByteArray& data) const
{
    if (id == KxReg::TestMode &&
        data != QByteArray(KxReg::TestModeGuardWord, KxReg::TestModeGuardWordSize))
        return kFlagParameterError;
    if (id == KxReg::TestAdcCalGain1 && !m_testMode)
        return kFlagNotSupported;
    return 0;
}

void VuraviSimulator::onBaudRate(const HexRequest& request)
{
    if (request.bytes.size() != 2) {
        sendReceptionError();
        return;
    }
    // The rate travels in hundreds, low byte first: C0 00 is 192, so 19200. A rate that is not
    // supported is sent back under the error command.
    const quint32 baud = quint32(fromLe(request.bytes)) * 100;
    if (!isSupportedBaudRate(baud)) {
        sendHexFrame(kCmdError, request.bytes);
        return;
    }
    // The answer still goes out at the old rate; the device switches once it
    // has left the wire, and the program only follows after reading it.
    sendHexFrame(0x9, request.bytes);
    // Started after the answer has passed writeLine(), which would otherwise drop it as being
    // inside the window.
    if (faultApplies(Fault::DropAroundSpeedChange))
        m_dropClock.start();
    switchBaud(baud);
}

// ---- speed ----------------------------------------------------------------

bool VuraviSimulator::isSupportedBaudRate(quint32 baud)
{
    switch (baud) {
    case 19200:
    case 38400:
    case 57600:
    case 115200:
    case 230400:
    case 460800:
        return true;
    default:
        return false;
    }
}

// 0 without a pty, because the speed of a program behind a real tty cannot be seen.
quint32 VuraviSimulator::programBaudRate() const
{
    return m_pty ? m_pty->slaveBaudRate() : 0;
}

void VuraviSimulator::setBaudRate(quint32 baud)
{
    switchBaud(baud);
}

// The single place where the device's rate changes while a line is open. The fallback timer is
// handled before the comparison, so setting the same raised rate again starts the wait afresh.
void VuraviSimulator::switchBaud(quint32 baud)
{
    if (baud != kDefaultBaud && m_revertTimer->interval() > 0 && m_fd >= 0)
        m_revertTimer->start();
    else
        m_revertTimer->stop();
    if (baud == m_baud)
        return;
    m_baud = baud;
    if (!m_pty && m_fd >= 0) {
        // A real UART we drive follows the device's rate.
        termios tio{};
        // TCSADRAIN waits until the output has left before it changes the speed, so an answer just
        // written still goes out at the old rate.
        if (::tcgetattr(m_fd, &tio) == 0) {
            ::cfsetispeed(&tio, VuraviBaud::toSpeed(baud));
            ::cfsetospeed(&tio, VuraviBaud::toSpeed(baud));
            ::tcsetattr(m_fd, TCSADRAIN, &tio);
        }
    }
    qCDebug(lcVuraviSim) << "baud rate" << baud;
    emit baudRateChanged(baud);
}

// Each valid request at a raised rate starts the fallback time from the beginning, so the rate
// lasts as long as requests come closer together than that.
void VuraviSimulator::noteValidRequest()
{
    if (m_baud != kDefaultBaud && m_revertTimer->interval() > 0)
        m_revertTimer->start();
}

// 0 or less turns the fallback off. A device already at a raised rate starts the new time at once.
void VuraviSimulator::setBaudRevertTimeout(int ms)
{
    m_revertTimer->setInterval(qMax(0, ms));
    if (ms <= 0)
        m_revertTimer->stop();
    else if (m_baud != kDefaultBaud && m_fd >= 0)
        m_revertTimer->start();
}

void VuraviSimulator::setSpeedChangeDropWindow(int ms)
{
    m_dropWindowMs = qMax(0, ms);
}

// ---- faults -------------------------------------------------------------------

void VuraviSimulator::setFault(Fault fault)
{
    // A negative count never reaches the countdown in faultApplies(), so the fault stays until
    // another is set.
    setFaultFor(fault, -1);
}

// The number counts how often the fault takes effect, not how many requests arrive; 0 clears it at
// once.
void VuraviSimulator::setFaultFor(Fault fault, int requests)
{
    m_fault = requests == 0 ? Fault::None : fault;
    m_faultRemaining = requests;
    m_faultTurn = 0;
}

// 1 hits each time, and smaller values are taken as 1. The turn starts over, so the first hit is
// the n-th chance from now.
void VuraviSimulator::setFaultEvery(int n)
{
    m_faultEvery = qMax(1, n);
    m_faultTurn = 0;
}

// Asking has side effects: it advances the turn and uses up a count, so ask once per event and as
// the last condition before acting. With every third and a count of 2, the third and the sixth
// chance are hit, and the fault then clears itself.
bool VuraviSimulator::faultApplies(Fault fault)
{
    if (m_fault != fault || fault == Fault::None)
        return false;
    if (m_faultEvery > 1 && ++m_faultTurn % m_faultEvery != 0)
        return false;
    if (m_faultRemaining > 0 && --m_faultRemaining == 0)
        m_fault = Fault::None;
    return true;
}

// Flags of 0 lift the refusal, since a write answered with 0 is a write that was taken.
void VuraviSimulator::setWriteRefused(quint16 id, quint8 flags)
{
    if (flags)
        m_refusedWrites.insert(id, flags);
    else
        m_refusedWrites.remove(id);
}

void VuraviSimulator::setAnswerDelay(int ms)
{
    m_answerDelayMs = qMax(0, ms);
}

// Comes on top of setAnswerDelay(), which has already held the whole request back by the time the
// write is looked at. 0 or less removes the delay.
void VuraviSimulator::setWriteAnswerDelay(quint16 id, int ms)
{
    if (ms > 0)
        m_writeAnswerDelays.insert(id, ms);
    else
        m_writeAnswerDelays.remove(id);
}

void VuraviSimulator::setReadAnswerDelay(quint16 id, int ms)
{
    if (ms > 0)
        m_readAnswerDelays.insert(id, ms);
    else
        m_readAnswerDelays.remove(id);
}

// *id is left as it was when the name is not in the dictionary.
bool VuraviSimulator::registerId(const QString& name, quint16* id) const
{
    const auto it = m_dictionary.constFind(name);
    if (it == m_dictionary.constEnd())
        return false;
    *id = it->id;
    return true;
}

// The letter case does not matter; an unknown name leaves *fault alone.
bool VuraviSimulator::faultFromName(const QString& name, Fault* fault)
{
    for (const FaultName& row : kFaultNames) {
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) {
            *fault = row.fault;
            return true;
        }
    }
    return false;
}

QStringList VuraviSimulator::faultNames()
{
    QStringList names;
    for (const FaultName& row : kFaultNames)
        names << QLatin1String(row.name);
    return names;
}

// ---- received traffic ---------------------------------------------------------

void VuraviSimulator::countRun(quint8 command, const QByteArray& frame)
{
    // The same bytes sent again without a readable answer in between are a repeat. Three sendings
    // of one frame with no answer make 1 run with a longest length of 3; had the first been
    // answered, the second would begin a new run.
    if (frame == m_runFrame && !m_runAnswered) {
        ++m_runLength;
    } else {
        m_runFrame = frame;
        m_runLength = 1;
        ++m_runs[command].runs;
    }
    m_runAnswered = false;
    RequestRuns& runs = m_runs[command];
    runs.longest = qMax(runs.longest, m_runLength);
}

// With the remembered frame emptied, the next request begins a new run whatever was sent before.
// Handlers, faults and registers are not touched.
void VuraviSimulator::clearReceived()
{
    m_frames.clear();
    m_runs.clear();
    m_runFrame.clear();
    m_runLength = 0;
    m_requestCount = 0;
    m_raw.clear();
    m_garbled = 0;
}

// ---- text blocks ------------------------------------------------------------

void VuraviSimulator::setTextField(const QString& label, const QString& value)
{
    // An existing label is changed in place, so the order of the lines in the block stays the
    // same; a new one goes to the end.
    for (auto& field : m_textFields) {
        if (field.first == label) {
            field.second = value;
            return;
        }
    }
    m_textFields.append({label, value});
}

// Changes a line that is there but adds none. The identity setters use it, so a table that leaves
// out the identity lines does not get them back.
void VuraviSimulator::updateTextField(const QString& label, const QString& value)
{
    for (auto& field : m_textFields) {
        if (field.first == label)
            field.second = value;
    }
}

void VuraviSimulator::removeTextField(const QString& label)
{
    m_textFields.removeIf([&label](const QPair<QString, QString>& f) { return f.first == label; });
}

// The timer may run in boot loader mode too; sendTextBlock() then sends nothing.
void VuraviSimulator::setTextBlockInterval(int ms)
{
    m_textTimer->setInterval(qMax(0, ms));
    if (ms > 0 && m_fd >= 0)
        m_textTimer->start();
    else
        m_textTimer->stop();
}

// Shows the block as it would be sent now without using up a fault. With a period set, whether a
// block is bad depends on the turn, so the preview shows a good one.
QByteArray VuraviSimulator::textBlock() const
{
    return composeTextBlock(m_fault == Fault::BadChecksum && m_faultEvery == 1);
}

QByteArray VuraviSimulator::composeTextBlock(bool corrupt) const
{
    // Each line starts with CR LF instead of ending with it, so the block ends with the checksum
    // byte itself. The label "Checksum" and its tab are part of the sum: a sum of 0x0F needs 0xF1,
    // and a sum of 0 needs 0.
    QByteArray block;
    for (const auto& field : m_textFields)
        block += "\r\n" + field.first.toLatin1() + '\t' + field.second.toLatin1();
    block += "\r\nChecksum\t";
    quint8 sum = 0;
    for (const char c : std::as_const(block))
        sum = quint8(sum + quint8(c));
    // The checksum byte makes the whole block add up to 0; it may be any
    // byte, ":" and line ends included.
    quint8 checksum = quint8(0x100 - sum);
    if (corrupt)
        checksum = quint8(checksum + 1);
    block.append(char(checksum));
    return block;
}

void VuraviSimulator::sendTextBlock()
{
    // The boot loader has no text protocol, and a device of no text lines
    // speaks hex only: it stays silent until asked. A block of a checksum
    // alone would keep a program from ever pinging it.
    if (m_fd < 0 || m_fault == Fault::Silence || m_mode == Mode::BootLoader ||
        m_textFields.isEmpty())
        return;
    // Without a period every block is bad and the fault's count is left to
    // the hex answers.
    const bool corrupt =
        m_faultEvery > 1 ? faultApplies(Fault::BadChecksum) : m_fault == Fault::BadChecksum;
    const QByteArray block = composeTextBlock(corrupt);
    writeLine(block);
    // Emitted with the composed bytes even when the line has lost or garbled them.
    emit textBlockSent(block);
}

// ---- registers and identity ---------------------------------------------------

void VuraviSimulator::setRegister(quint16 id, const QByteArray& value)
{
    // An id that is not in the table gets a new entry. None of the checks for a write apply here,
    // and no report or registerWritten() is sent.
    m_registers[id].value = value;
    if (id == KxReg::AuxInput)
        syncAuxInputText();
}

// Wraps the value as a table entry, so that namedRegister() applies the dictionary's type and
// scale as it does when a table is loaded. The value is in the dictionary's units: 12.8 with scale
// 100 is stored as 1280.
bool VuraviSimulator::setNamedValue(const QString& name, double value, quint16* id)
{
    const QJsonObject entry{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
    quint16 found = 0;
    Register r;
    QString why;
    if (!namedRegister(entry, &found, &r, &why)) {
        m_error = why;
        return false;
    }
    const auto it = m_registers.find(found);
    // A register already in the table keeps its access, flags and range; those do not hold this
    // value back. A missing one is added as the dictionary describes it.
    if (it == m_registers.end())
        m_registers.insert(found, r);
    else
        it->value = r.value;
    if (found == KxReg::AuxInput)
        syncAuxInputText();
    if (id)
        *id = found;
    return true;
}

// Takes 0 to 3, the numbers auxInputModeFromName() gives, and refuses others without a change.
bool VuraviSimulator::setAuxInputMode(int mode)
{
    if (mode < 0 || mode > 3)
        return false;
    setRegister(KxReg::AuxInput, QByteArray(1, char(mode)));
    return true;
}

bool VuraviSimulator::auxInputModeFromName(const QString& name, int* mode)
{
    static const QStringList names{QStringLiteral("starter"), QStringLiteral("midpoint"),
                                   QStringLiteral("temperature"), QStringLiteral("none")};
    bool isNumber = false;
    const int number = name.toInt(&isNumber);
    // The position in the list is the mode, so "midpoint" is 1 and "none" is 3; the order must not
    // change. A number is taken as it is, and an unknown name gives -1 and fails.
    const int found = isNumber ? number : int(names.indexOf(name));
    if (found < 0 || found > 3)
        return false;
    *mode = found;
    return true;
}

// Has to run after each change of the mode register, because the mode decides which text lines
// exist. Without that register, or with an empty value, the lines stay as they are.
void VuraviSimulator::syncAuxInputText()
{
    const auto mode = m_registers.constFind(KxReg::AuxInput);
    if (mode == m_registers.cend() || mode->value.isEmpty())
        return;
    // Each line carries its register's value in the text's own unit.
    const auto raw = [this](quint16 id, bool isSigned) -> qint64 {
        const auto it = m_registers.constFind(id);
        if (it == m_registers.cend() || it->value.isEmpty())
            return 0;
        const quint64 v = fromLe(it->value);
        return isSigned ? signExtend(v, int(it->value.size())) : qint64(v);
    };
    // All four go first, so a line of the previous mode cannot stay behind; those of the current
    // mode are then added at the end of the block. Mode 3 adds none.
    for (const char* label : {"VS", "VM", "DM", "T"})
        removeTextField(QLatin1String(label));
    switch (quint8(mode->value.at(0))) {
    case 0: // 0.01 V to mV
        // A register value of 1250 stands for 12.50 V and is shown as 12500.
        setTextField(QStringLiteral("VS"), QString::number(raw(0xED7D, true) * 10));
        break;
    case 1: // 0.01 V to mV; the deviation in 0.1 % on both sides
        setTextField(QStringLiteral("VM"), QString::number(raw(0x0382, false) * 10));
        setTextField(QStringLiteral("DM"), QString::number(raw(0x0383, true)));
        break;
    case 2: // 0.01 K to whole degrees Celsius
        // 29815 is 298.15 K; minus 27315 leaves 2500, shown as 25.
        setTextField(QStringLiteral("T"),
                     QString::number(qRound((raw(0xEDEC, false) - 27315) / 100.0)));
        break;
    default:
        break;
    }
}

void VuraviSimulator::setRegisterReadOnly(quint16 id, bool readOnly)
{
    m_registers[id].readOnly = readOnly;
}

// Empty for an id that is not in the table, which looks the same as a register holding no bytes.
QByteArray VuraviSimulator::registerValue(quint16 id) const
{
    return m_registers.value(id).value;
}

// Clears what a table entry of the same id may have set, flags and range included, so the identity
// can be read and cannot be written.
void VuraviSimulator::setIdentityRegister(quint16 id, const QByteArray& value)
{
    Register& r = m_registers[id];
    r.value = value;
    r.readOnly = true;
    r.hasRange = false;
    r.variableLength = false;
    r.flags = 0;
}

void VuraviSimulator::setProductId(quint16 pid)
{
    m_productId = pid;
    // Product id 0xA053 is held as 00 53 A0 FE, and the text line shows 0xA053.
    setIdentityRegister(KxReg::ProductId, QByteArray(1, '\0') + le(pid, 2) + char(0xFE));
    updateTextField(QStringLiteral("PID"),
                    QLatin1String("0x") +
                        QStringLiteral("%1").arg(pid, 4, 16, QLatin1Char('0')).toUpper());
}

void VuraviSimulator::setFirmwareVersion(quint32 version)
{
    m_firmwareVersion = version & 0xFFFFFF;
    // The version takes three bytes behind a zero byte: 0x0159 is held as 00 59 01 00, while the
    // text line shows "159" without leading zeros.
    setIdentityRegister(KxReg::AppVersion, QByteArray(1, '\0') + le(m_firmwareVersion, 3));
    updateTextField(QStringLiteral("FW"), QString::number(m_firmwareVersion, 16).toUpper());
}

void VuraviSimulator::setSerialNumber(const QString& serial)
{
    setIdentityRegister(KxReg::SerialNumber, serial.toLatin1());
    // Has to follow setIdentityRegister(), which has just cleared the mark.
    m_registers[KxReg::SerialNumber].variableLength = true;
    updateTextField(QStringLiteral("SER#"), serial);
}

void VuraviSimulator::setCapabilities(quint32 capabilities)
{
    setIdentityRegister(KxReg::Capabilities, le(capabilities, 4));
}

void VuraviSimulator::setCapabilities2(quint32 capabilities)
{
    setIdentityRegister(KxReg::Capabilities2, le(capabilities, 4));
}

// Answers from the dictionary alone; whether the loaded table has the register is a separate
// question for hasRegister().
std::optional<quint16> VuraviSimulator::registerIdOf(const QString& name) const
{
    const auto def = m_dictionary.constFind(name);
    if (def == m_dictionary.constEnd())
        return std::nullopt;
    return def->id;
}

void VuraviSimulator::setUdfVersion(quint32 version)
{
    // Fourth byte 0xFE: the device runs its application, not the update
    // firmware.
    setIdentityRegister(KxReg::UdfVersion, le(version & 0xFFFFFF, 3) + char(0xFE));
}

// Leaves the dictionary, the rules and the stored settings in place; loadRegisters() replaces the
// last two itself.
void VuraviSimulator::resetTable()
{
    m_registers.clear();
    m_textFields.clear();
    m_description.clear();
}

QString VuraviSimulator::builtInDictionary()
{
    return QStringLiteral(":/vuravisim/kxregs.json");
}

QString VuraviSimulator::builtInTable()
{
    return QStringLiteral(":/vuravisim/registers-solar.json");
}

bool VuraviSimulator::loadDictionary(const QString& kxregsJsonPath)
{
    QFile file(kxregsJsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: %2").arg(kxregsJsonPath, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A document that failed to parse gives an empty object, so a syntax error and a missing array
    // both end in the branch below, which picks the message.
    const QJsonValue list = doc.object().value(QLatin1String("kxregs"));
    if (!list.isArray()) {
        m_error = QStringLiteral("%1: %2").arg(
            kxregsJsonPath,
            doc.isObject() ? QStringLiteral("no \"kxregs\" array") : parseError.errorString());
        return false;
    }

    // Filled apart from the member, so a file that is refused leaves the dictionary in use
    // unchanged.
    QHash<QString, Definition> dictionary;
    const QJsonArray definitions = list.toArray();
    for (const QJsonValue& entry : definitions) {
        const QJsonObject o = entry.toObject();
        const QString name = o.value(QLatin1String("name")).toString();
        if (name.isEmpty())
            continue; // nothing can refer to it
        Definition d;
        d.id = dictionaryId(o.value(QLatin1String("id")).toString());
        d.type = o.value(QLatin1String("type")).toString();
        // Only a JSON number is a scale ("100" as text is none), taken as an
        // unsigned 16-bit number, as the program takes it.
        const QJsonValue scale = o.value(QLatin1String("scale"));
        // Going through a 64-bit integer cuts a fraction off and then keeps the low 16 bits: 65536
        // becomes 0, which means no scale.
        d.scale = scale.isDouble() ? quint16(qint64(scale.toDouble())) : 0;
        d.translateFunction = o.value(QLatin1String("translate_function")).toString();
        const QJsonValue flags = o.value(QLatin1String("flags"));
        // A single text is accepted like a list of one. A missing key gives an entry whose text is
        // empty and matches nothing.
        const QJsonArray flagList = flags.isArray() ? flags.toArray() : QJsonArray{flags};
        for (const QJsonValue& flag : flagList) {
            if (flag.toString().compare(QLatin1String("readonly"), Qt::CaseInsensitive) == 0)
                d.readOnly = true;
        }
        // A name listed twice keeps its last definition.
        dictionary.insert(name, d);
    }
    if (dictionary.isEmpty()) {
        m_error = QStringLiteral("%1: no named register definitions").arg(kxregsJsonPath);
        return false;
    }
    m_dictionary = dictionary;
    m_dictionaryPath = kxregsJsonPath;
    m_error.clear();
    return true;
}

// A bound that is not given becomes the limit of the type: an unsigned byte with only a minimum of
// 5 gets 255 as its maximum, a signed one with only a maximum of 10 gets -128 as its minimum. The
// sign has to be set in the register before this call. The limits are signed 64-bit numbers, so an
// unsigned 64-bit register gets 2^63 - 1 as its default maximum.
void VuraviSimulator::setRange(Register* r, int width, const qint64* min, const qint64* max)
{
    r->hasRange = true;
    const int bits = 8 * width;
    r->min = min ? *min : (r->isSigned ? -(qint64(1) << (bits - 1)) : 0);
    r->max =
        max ? *max
            : (r->isSigned || bits == 64 ? (qint64(1) << (bits - 1)) - 1 : (qint64(1) << bits) - 1);
}

// Reads an entry that gives an id and describes itself, without the dictionary and without a
// scale. On failure the caller gets the reason and must not use what has been filled in so far.
bool VuraviSimulator::rawRegister(const QJsonObject& o, quint16* id, Register* r, QString* why)
{
    qint64 listedId = 0;
    if (!parseInteger(o.value(QLatin1String("id")), &listedId) || listedId < 0 ||
        listedId > 0xFFFF) {
        *why = QStringLiteral("register without a valid id or a name");
        return false;
    }
    *id = quint16(listedId);
    auto refuse = [why, id](const QString& text) {
        *why = QStringLiteral("register %1: %2").arg(hexId(*id), text);
        return false;
    };
    r->readOnly = o.value(QLatin1String("access")).toString() == QLatin1String("ro");
    if (!parseAnswerFlags(o, &r->flags))
        return refuse(QStringLiteral("bad flags"));
    const QString type = o.value(QLatin1String("type")).toString();
    // Bytes win over a type beside them. The register then has the length of these bytes as its
    // fixed width and no range.
    if (o.contains(QLatin1String("bytes"))) {
        if (!parseHexBytes(o.value(QLatin1String("bytes")), &r->value))
            return refuse(QStringLiteral("\"bytes\" is not pairs of hex digits"));
    } else if (type == QLatin1String("string")) {
        r->value = o.value(QLatin1String("value")).toString().toLatin1();
        r->variableLength = true;
    } else if (const TypeInfo* t = typeByName(type)) {
        // A missing "value" leaves 0, in the width of the type.
        qint64 value = 0;
        if (o.contains(QLatin1String("value")) &&
            !parseInteger(o.value(QLatin1String("value")), &value))
            return refuse(QStringLiteral("bad value"));
        r->value = le(quint64(value), t->width);
        r->isSigned = t->isSigned;
        qint64 min = 0;
        qint64 max = 0;
        // A missing key fails to parse, so these also tell whether a limit was given.
        const bool hasMin = parseInteger(o.value(QLatin1String("min")), &min);
        const bool hasMax = parseInteger(o.value(QLatin1String("max")), &max);
        if (hasMin || hasMax)
            setRange(r, t->width, hasMin ? &min : nullptr, hasMax ? &max : nullptr);
    } else {
        return refuse(QStringLiteral("unknown type \"%1\"").arg(type));
    }
    return true;
}

// Reads an entry that names its register: id, type, scale and the read-only mark come from the
// dictionary, while the table adds access, flags, value and limits. An entry that contradicts the
// dictionary is refused instead of one side winning in silence. setNamedValue() uses this too, so
// both ways of giving a value follow the same rules.
bool VuraviSimulator::namedRegister(const QJsonObject& o, quint16* id, Register* r,
                                    QString* why) const
{
    const QString name = o.value(QLatin1String("name")).toString();
    const auto def = m_dictionary.constFind(name);
    if (def == m_dictionary.constEnd()) {
        *why = QStringLiteral("register \"%1\" is not in the dictionary %2")
                   .arg(name, m_dictionaryPath);
        return false;
    }
    auto refuse = [why, &name](const QString& text) {
        *why = QStringLiteral("register \"%1\": %2").arg(name, text);
        return false;
    };
    // The program makes no definition of such a register, so no item ever
    // shows what the simulator would answer.
    if (!def->translateFunction.isEmpty() && def->scale)
        return refuse(QStringLiteral("the dictionary gives it both a translate function and a "
                                     "scale, which the program refuses"));
    if (o.contains(QLatin1String("type")))
        return refuse(QStringLiteral("its type comes from the dictionary (\"%1\"); drop \"type\"")
                          .arg(def->type));
    // An id beside the name only documents the table, but it has to agree.
    qint64 listedId = -1;
    if (o.contains(QLatin1String("id")) &&
        (!parseInteger(o.value(QLatin1String("id")), &listedId) || listedId != def->id))
        return refuse(QStringLiteral("the dictionary gives it id %1, the table %2")
                          .arg(hexId(def->id), o.value(QLatin1String("id")).toString()));
    *id = def->id;

    const QString access = o.value(QLatin1String("access")).toString();
    if (def->readOnly && access == QLatin1String("rw"))
        return refuse(QStringLiteral("the dictionary marks it read-only, the table \"rw\""));
    // Either side can make the register read-only; the table cannot lift the dictionary's mark.
    r->readOnly = def->readOnly || access == QLatin1String("ro");
    if (!parseAnswerFlags(o, &r->flags))
        return refuse(QStringLiteral("bad flags"));

    const bool hasValue = o.contains(QLatin1String("value"));
    const bool hasBytes = o.contains(QLatin1String("bytes"));
    if (hasValue && hasBytes)
        return refuse(QStringLiteral("give \"value\" or \"bytes\", not both"));
    const QJsonValue value = o.value(QLatin1String("value"));
    const QString& type = def->type;
    int width = 0; // fixed payload width; 0 for texts, byte arrays and opaque payloads
    bool isSigned = false;
    QString text;
    // A translate function decodes the payload in the program whatever the
    // type says, so only raw bytes can say what it gets.
    if (!def->translateFunction.isEmpty()) {
        // The width stays 0 on this path, so the length of the bytes is not checked against the
        // type.
        if (hasValue)
            return refuse(QStringLiteral("the program decodes it with \"%1\"; give the "
                                         "payload as \"bytes\"")
                              .arg(def->translateFunction));
    } else if (integerType(type, &width, &isSigned)) {
        r->isSigned = isSigned;
        // Without a value the register starts at 0 in its full width, which later writes have to
        // match.
        qint64 raw = 0;
        if (hasValue && !scaledInteger(value, def->scale, width, isSigned, type, &raw, &text))
            return refuse(text);
        r->value = le(quint64(raw), width);
        // The range is in the value's units too.
        qint64 limits[2] = {};
        // Limits are scaled like the value: a minimum of 12.8 with scale 100 is compared as 1280.
        // One that does not come out whole is refused as well.
        bool hasLimit[2] = {};
        const QLatin1String keys[2] = {QLatin1String("min"), QLatin1String("max")};
        for (int i = 0; i < 2; ++i) {
            hasLimit[i] = o.contains(keys[i]);
            if (hasLimit[i] && !scaledInteger(o.value(keys[i]), def->scale, width, isSigned, type,
                                              &limits[i], &text))
                return refuse(QStringLiteral("%1: %2").arg(keys[i], text));
        }
        if (hasLimit[0] || hasLimit[1])
            setRange(r, width, hasLimit[0] ? &limits[0] : nullptr,
                     hasLimit[1] ? &limits[1] : nullptr);
    } else if (type == QLatin1String("float")) {
        // The program ignores the scale of a float.
        width = 4;
        const double v = value.toDouble();
        // The size is checked before the conversion, because a double beyond FLT_MAX has no float
        // to become.
        if (hasValue && (!value.isDouble() || !std::isfinite(v) || std::abs(v) > FLT_MAX))
            return refuse(QStringLiteral("the value does not fit float"));
        const float f = float(v);
        quint32 bits = 0;
        // Copies the bit pattern instead of converting the number: 1.0 is 0x3F800000 and is sent
        // as 00 00 80 3F.
        std::memcpy(&bits, &f, sizeof bits);
        r->value = le(bits, 4);
    } else if (type.startsWith(QLatin1String("string"))) {
        // 6 is the length of "string"; what follows it is the limit.
        const int limit = typeByteLimit(type, 6);
        r->variableLength = true;
        r->maxLength = limit ? limit : kMaxTextValue;
        if (hasValue && !value.isString())
            return refuse(QStringLiteral("the value of a \"%1\" is a text").arg(type));
        r->value = value.toString().toUtf8();
    } else if (type.startsWith(QLatin1String("bytearray"))) {
        // 9 is the length of "bytearray". Without a number the limit is what fits the longest
        // frame.
        const int limit = typeByteLimit(type, 9);
        r->variableLength = true;
        r->maxLength = limit ? limit : kMaxByteArray;
        if (hasValue && !parseHexBytes(value, &r->value))
            return refuse(QStringLiteral("the value of a \"%1\" is pairs of hex digits").arg(type));
    } else if (hasValue) {
        return refuse(QStringLiteral("type \"%1\" has no value encoding; give the payload as "
                                     "\"bytes\"")
                          .arg(type));
    }

    if (hasBytes) {
        // Replaces the zero or empty value set above, and for a type of fixed width the length has
        // to match exactly.
        if (!parseHexBytes(o.value(QLatin1String("bytes")), &r->value))
            return refuse(QStringLiteral("\"bytes\" is not pairs of hex digits"));
        if (width && r->value.size() != width)
            return refuse(QStringLiteral("a payload of %1 bytes does not fit \"%2\"")
                              .arg(r->value.size())
                              .arg(type));
    }
    // Covers a value given as text or digits and one given as bytes, since both have been stored
    // by now.
    if (r->variableLength && r->value.size() > r->maxLength)
        return refuse(QStringLiteral("%1 bytes are more than a \"%2\" takes (%3)")
                          .arg(r->value.size())
                          .arg(type)
                          .arg(r->maxLength));
    return true;
}

// Replaces the whole table, with its rules, stored settings, text lines and identity. On failure
// it returns false with the reason in m_error and the device stays as it was.
bool VuraviSimulator::loadRegisters(const QString& jsonPath)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: %2").arg(jsonPath, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        m_error = QStringLiteral("%1: %2").arg(jsonPath, parseError.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    auto fail = [this, &jsonPath](const QString& why) {
        m_error = QStringLiteral("%1: %2").arg(jsonPath, why);
        return false;
    };

    // Parse everything first so a bad file leaves the current table alone.
    QMap<quint16, Register> registers;
    const QJsonArray regs = root.value(QLatin1String("registers")).toArray();
    for (const QJsonValue& entry : regs) {
        const QJsonObject o = entry.toObject();
        quint16 id = 0;
        Register r;
        QString why;
        // A name decides which reader is used; an id beside it is then only compared.
        const bool ok = o.contains(QLatin1String("name")) ? namedRegister(o, &id, &r, &why)
                                                          : rawRegister(o, &id, &r, &why);
        if (!ok)
            return fail(why);
        // Names that share an id in the dictionary would otherwise leave
        // only the last of them without a word.
        if (registers.contains(id))
            return fail(QStringLiteral("register %1 listed twice").arg(hexId(id)));
        registers.insert(id, r);
    }

    VuraviWriteRules rules;
    QString rulesWhy;
    // Rules and stored settings may refer to registers by name, and this looks them up in the
    // dictionary loaded now.
    const auto resolve = [this](const QString& name, quint16* id) {
        return registerId(name, id);
    };
    if (!rules.load(root, resolve, &rulesWhy))
        return fail(rulesWhy);
    VuraviStoredSettings stored;
    if (!stored.load(root, resolve, &rulesWhy))
        return fail(rulesWhy);

    // These defaults stay when a key is missing or cannot be read, because parseInteger() then
    // leaves its target alone.
    qint64 pid = 0xFFFF;
    qint64 firmware = 0;
    qint64 udf = 0;
    qint64 capabilities = 0;
    qint64 capabilities2 = 0;
    parseInteger(root.value(QLatin1String("productId")), &pid);
    parseInteger(root.value(QLatin1String("firmwareVersion")), &firmware);
    parseInteger(root.value(QLatin1String("udfVersion")), &udf);
    parseInteger(root.value(QLatin1String("capabilities")), &capabilities);
    parseInteger(root.value(QLatin1String("capabilities2")), &capabilities2);

    // Nothing after this point can fail, so the old table may go.
    resetTable();
    m_registers = registers;
    m_writeRules = rules;
    m_storedSettings = stored;
    m_description = root.value(QLatin1String("description")).toString();
    if (root.value(QLatin1String("textIdentity")).toBool(true)) {
        // Placeholders, filled in by the identity setters below.
        m_textFields.append({QStringLiteral("PID"), QString()});
        // The lines have to exist before the setters run, as updateTextField() adds none; being
        // first in the list, they also open the block.
        m_textFields.append({QStringLiteral("FW"), QString()});
        m_textFields.append({QStringLiteral("SER#"), QString()});
    }
    const QJsonArray text = root.value(QLatin1String("text")).toArray();
    for (const QJsonValue& entry : text) {
        const QJsonObject o = entry.toObject();
        // A label given twice keeps its first place and takes the last value. For the three
        // identity labels the setters below then overwrite it.
        setTextField(o.value(QLatin1String("label")).toString(),
                     o.value(QLatin1String("value")).toString());
    }
    // Identity keys win over registers of the same id in the list.
    setProductId(quint16(pid));
    setFirmwareVersion(quint32(firmware));
    setUdfVersion(quint32(udf));
    setSerialNumber(root.value(QLatin1String("serialNumber")).toString());
    setCapabilities(quint32(capabilities));
    setCapabilities2(quint32(capabilities2));
    // The registers were put in as a whole, without setRegister(), so the lines of the current
    // mode are still missing.
    syncAuxInputText();
    // Taken after the identity has been set, so registers it made read-only are not among the
    // settings. The stored settings start out equal to these defaults.
    m_defaults = writableValues();
    m_storedSettings.store(m_defaults);
    m_error.clear();
    return true;
}

// ---- boot loader ----------------------------------------------------------------

QByteArray VuraviSimulator::enterBootGuard()
{
    // Ten bytes: the same two-byte value five times over. onEnterBoot() compares the whole request
    // with them.
    QByteArray guard;
    for (int i = 0; i < 5; ++i)
        guard += le(kEnterBootGuard, 2);
    return guard;
}

// Used by the boot loader's handlers for a request that arrived whole but is not granted, unlike
// sendReceptionError(), which asks for it again.
void VuraviSimulator::refuse()
{
    sendHexFrame(kCmdError, le(kRefusedData, 2));
}

void VuraviSimulator::done(quint16 value)
{
    sendHexFrame(kCmdDone, le(value, 2));
}

// True means the line is gone and the caller has to return without an answer. The plan is used
// once.
bool VuraviSimulator::unplugFor(UnplugStep step)
{
    if (m_unplugStep != step || step == UnplugStep::None)
        return false;
    // The counter still excludes the request at hand, because onProgram() raises it after this
    // call: "program:0" pulls the line at the first block, "program:3" at the fourth.
    if (step == UnplugStep::Program && m_programRequests != m_unplugBlock)
        return false;
    // The writes before the counted one are taken as usual.
    if ((step == UnplugStep::Get || step == UnplugStep::Set || step == UnplugStep::SetTaken) &&
        m_unplugBlock > 0) {
        --m_unplugBlock;
        return false;
    }
    qCDebug(lcVuraviSim) << "pulling the line at" << step;
    // Cleared before the line goes, so the step does not strike again after the device is plugged
    // in anew.
    m_unplugStep = UnplugStep::None;
    unplug();
    return true;
}

bool VuraviSimulator::pingUnplugs()
{
    // Set by a restart from the boot loader, so only the first ping after it counts as the
    // verifying one. The mark is cleared whether or not a pull is planned.
    const bool verifying = m_verifyPending;
    m_verifyPending = false;
    return unplugFor(UnplugStep::Ping) || (verifying && unplugFor(UnplugStep::Verify));
}

// Replaces an earlier plan; a negative number is taken as 0, the first request of the step.
void VuraviSimulator::setUnplugAt(UnplugStep step, int block)
{
    m_unplugStep = step;
    m_unplugBlock = qMax(0, block);
}

// An occurrence of 0 spoils the next answer to that command, 1 the one after it. A later call
// replaces the plan.
void VuraviSimulator::setAnswerLost(quint8 command, int occurrence)
{
    m_lostAnswerCommand = command;
    m_lostAnswerSkip = qMax(0, occurrence);
}

// "program:3" gives the program step and 3, "set" gives the set step and 0; "program" alone and
// "ping:1" are refused. The outputs are written only on success.
bool VuraviSimulator::unplugStepFromName(const QString& name, UnplugStep* step, int* block)
{
    const QStringList parts = name.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return false;
    for (const UnplugName& row : kUnplugNames) {
        // Compares the part before the colon alone, without regard to letter case.
        if (parts.at(0).compare(QLatin1String(row.name), Qt::CaseInsensitive) != 0)
            continue;
        // The program step needs a block number; the set step may count
        // writes; no other step takes a number.
        const bool counted = row.step == UnplugStep::Get || row.step == UnplugStep::Set ||
                             row.step == UnplugStep::SetTaken;
        if (row.step == UnplugStep::Program ? parts.size() != 2 : parts.size() == 2 && !counted)
            return false;
        int n = 0;
        if (parts.size() == 2) {
            bool ok = false;
            n = parts.at(1).toInt(&ok);
            if (!ok || n < 0)
                return false;
        }
        *step = row.step;
        *block = n;
        return true;
    }
    return false;
}

QStringList VuraviSimulator::unplugStepNames()
{
    QStringList names;
    for (const UnplugName& row : kUnplugNames)
        names << (row.step == UnplugStep::Program    ? QStringLiteral("program:N")
                  : row.step == UnplugStep::Get      ? QStringLiteral("get[:N]")
                  : row.step == UnplugStep::Set      ? QStringLiteral("set[:N]")
                  : row.step == UnplugStep::SetTaken ? QStringLiteral("set-taken[:N]")
                                                     : QString::fromLatin1(row.name));
    return names;
}

void VuraviSimulator::setBootLoaderVersion(quint16 version)
{
    m_bootVersion = version;
}

// Takes effect when the application starts after an erase; a restart without one keeps the current
// version.
void VuraviSimulator::setNewFirmwareVersion(quint32 version)
{
    m_newFirmwareVersion = version & 0xFFFFFF;
    m_hasNewFirmwareVersion = true;
}

// Setting a value locks the boot loader again. An empty one means no unlocking is asked for, as
// onErase() and onProgram() test for that first.
void VuraviSimulator::setUnlockNonce(const QByteArray& nonce)
{
    m_unlockNonce = nonce;
    m_unlocked = false;
}

void VuraviSimulator::setBootBaudRegisters(quint8 br0, quint8 mctl, quint32 baud)
{
    // The first register is the low byte of the key and the second the high byte: 0x48 and 0x44
    // give 0x4448, which stands for 57600. A pair set again replaces its rate.
    m_bootBauds.insert(quint16(br0 | mctl << 8), baud);
}

// 0 for an unknown pair, which onBootBaud() turns into a refusal.
quint32 VuraviSimulator::bootBaudRate(quint8 br0, quint8 mctl) const
{
    return m_bootBauds.value(quint16(br0 | mctl << 8), 0);
}

// A copy of what the program may change. Read-only registers are left out, so measurements and
// identity survive a restore.
QMap<quint16, QByteArray> VuraviSimulator::writableValues() const
{
    QMap<quint16, QByteArray> values;
    for (auto it = m_registers.cbegin(); it != m_registers.cend(); ++it) {
        if (!it->readOnly)
            values.insert(it.key(), it->value);
    }
    return values;
}

// Each register that changes is reported, so a program that stays
// connected sees the device's values.
void VuraviSimulator::revertTo(const QMap<quint16, QByteArray>& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Registers that are gone or already hold the value are passed over, which keeps the
        // reports to real changes.
        const auto r = m_registers.find(it.key());
        if (r == m_registers.end() || r->value == it.value())
            continue;
        r->value = it.value();
        sendAsyncReport(it.key());
    }
}

// Brings back the saved settings and reports the changes; the line, the rate and the mode stay as
// they are. False when the loaded table has no stored settings.
bool VuraviSimulator::powerCycle()
{
    if (!m_storedSettings.enabled())
        return false;
    revertTo(m_storedSettings.stored());
    return true;
}

// Does the same as revertTo() with the defaults, but without reports. A register made read-only
// since the table was loaded keeps its value.
void VuraviSimulator::resetSettingsToDefaults()
{
    for (auto it = m_defaults.cbegin(); it != m_defaults.cend(); ++it) {
        const auto r = m_registers.find(it.key());
        if (r != m_registers.end() && !r->readOnly)
            r->value = it.value();
    }
}

// Entering again, as after a failed restart, also forgets the unlocking and the erase, so both
// have to be done anew before a block is taken. The flash contents stay until the next erase. The
// handlers are in place before modeChanged(), so a listener can replace them.
void VuraviSimulator::enterBootLoader()
{
    m_unlocked = false;
    m_erased = false;
    m_programRequests = 0;
    m_textTimer->stop();
    m_asyncTimer->stop();
    installBootLoaderHandlers();
    if (m_mode != Mode::BootLoader) {
        m_mode = Mode::BootLoader;
        emit modeChanged(m_mode);
    }
}

// The same command numbers get the boot loader's own meaning here. Reading the application version
// (3) and writing a register (8) have no handler and stay unanswered.
void VuraviSimulator::installBootLoaderHandlers()
{
    m_handlers.clear();
    m_handlers.insert(0x0, [this](const HexRequest& r) { onEnterBoot(r); });
    m_handlers.insert(0x1, [this](const HexRequest& r) { onBootPing(r); });
    m_handlers.insert(0x2, [this](const HexRequest& r) { onErase(r); });
    m_handlers.insert(0x4, [this](const HexRequest& r) { onProductId(r); });
    m_handlers.insert(0x5, [this](const HexRequest& r) { onProgram(r); });
    m_handlers.insert(0x6, [this](const HexRequest& r) { onBootRestart(r); });
    m_handlers.insert(0x7, [this](const HexRequest& r) { onBootGet(r); });
    m_handlers.insert(0x9, [this](const HexRequest& r) { onBootBaud(r); });
    m_handlers.insert(kCmdRandomValue, [this](const HexRequest& r) { onRandomValue(r); });
    m_handlers.insert(0xC, [this](const HexRequest& r) { onSetNonce(r); });
}

void VuraviSimulator::startApplication()
{
    // Firmware written since the application last ran is new firmware: its
    // version is the expected one and it starts from default settings.
    if (m_rewritten) {
        quint32 version = m_hasNewFirmwareVersion ? m_newFirmwareVersion : m_firmwareVersion;
        // Flips the lowest bit, so the version is sure to differ from the expected one: 0x0159
        // becomes 0x0158.
        if (faultApplies(Fault::WrongVersionAfterRestart))
            version ^= 0x01;
        setFirmwareVersion(version);
        resetSettingsToDefaults();
        m_rewritten = false;
    }
    // Has to come before modeChanged(): listeners that wrap a handler would otherwise wrap the
    // boot loader's, or have theirs cleared right after.
    restoreApplicationHandlers();
    if (m_mode != Mode::Application) {
        m_mode = Mode::Application;
        emit modeChanged(m_mode);
    }
    startPeriodicSends();
}

void VuraviSimulator::onEnterBoot(const HexRequest& request)
{
    if (unplugFor(UnplugStep::EnterBoot))
        return;
    // The bytes are compared first, so a request with a wrong guard does not use up the fault.
    if (request.bytes != enterBootGuard() || faultApplies(Fault::EnterBootRefused)) {
        refuse();
        return;
    }
    // Sent while the application still counts as running, so the fault that loses boot loader
    // answers does not touch this one.
    done(0);
    enterBootLoader();
}

void VuraviSimulator::onBootPing(const HexRequest& request)
{
    if (!request.bytes.isEmpty())
        return;
    if (pingUnplugs())
        return;
    sendHexFrame(kCmdPingAnswer, le(m_bootVersion, 2));
}

void VuraviSimulator::onErase(const HexRequest& request)
{
    if (unplugFor(UnplugStep::Erase))
        return;
    const quint16 area = quint16(fromLe(request.bytes.left(2)));
    // Without a nonce set there is nothing to unlock. With one, the right value has to come
    // through onSetNonce() first.
    const bool locked = !m_unlockNonce.isEmpty() && !m_unlocked;
    if (request.bytes.size() != 2 || area != kApplicationArea || locked ||
        faultApplies(Fault::EraseRefused)) {
        refuse();
        return;
    }
    m_flash.clear();
    m_programmed.clear();
    // The count of program requests starts over with each erase, so a planned pull at a block
    // refers to the current attempt.
    m_programRequests = 0;
    m_erased = true;
    // Stays set through restarts until the application starts, which is how startApplication()
    // knows that the firmware is new.
    m_rewritten = true;
    ++m_eraseCount;
    done(area);
    emit flashErased(area);
}

void VuraviSimulator::onProgram(const HexRequest& request)
{
    if (unplugFor(UnplugStep::Program))
        return;
    // Refused requests count too, so the number for a pull refers to requests and not to blocks
    // written.
    ++m_programRequests;
    // Flash takes data only where it was erased, and only once unlocked.
    const bool locked = !m_unlockNonce.isEmpty() && !m_unlocked;
    if (request.bytes.size() < 2 || !m_erased || locked || faultApplies(Fault::ProgramRefused)) {
        refuse();
        return;
    }
    const quint16 address = quint16(fromLe(request.bytes.left(2)));
    const QByteArray data = request.bytes.mid(2);
    // A block sent again to the same address replaces the old one here, while m_programmed keeps
    // each one in the order of arrival.
    m_flash.insert(address, data);
    m_programmed.append({address, data});
    done(address);
    emit blockProgrammed(address, data);
}

void VuraviSimulator::onBootRestart(const HexRequest& request)
{
    Q_UNUSED(request)
    if (unplugFor(UnplugStep::Restart))
        return;
    // No answer. An erased flash with nothing programmed has no application
    // to start.
    switchBaud(kDefaultBaud);
    // Tells pingUnplugs() that the next ping is the one that checks the result, in whichever mode
    // the device comes up.
    m_verifyPending = true;
    // A flash that was not erased still has its application, so a restart without an update leaves
    // the boot loader.
    const bool noApplication = m_rewritten && m_programmed.isEmpty();
    if (noApplication || faultApplies(Fault::StayInBoot))
        enterBootLoader();
    else
        startApplication();
    emit restartRequested();
}

void VuraviSimulator::onBootGet(const HexRequest& request)
{
    // The boot loader knows only who it is.
    const quint16 id = quint16(fromLe(request.bytes.left(2)));
    // A request too short to hold an id and flags passes on to onGet(), which answers it with a
    // reception error.
    if (request.bytes.size() >= 3 && id != KxReg::ProductId && id != KxReg::UdfVersion) {
        sendRegisterFrame(0x7, id, kFlagUnknownId, {});
        return;
    }
    onGet(request);
}

void VuraviSimulator::onBootBaud(const HexRequest& request)
{
    const quint32 baud = request.bytes.size() == 2 ? bootBaudRate(quint8(request.bytes.at(0)),
                                                                  quint8(request.bytes.at(1)))
                                                   : 0;
    // A wrong length and an unknown pair both arrive here as 0. They are tested before the fault,
    // so they do not use it up.
    if (!baud || faultApplies(Fault::BaudRefused)) {
        refuse();
        return;
    }
    // Sent before the switch, so the program reads it at the old rate and changes its own after
    // that.
    sendHexFrame(0x9, request.bytes);
    if (faultApplies(Fault::DropAroundSpeedChange))
        m_dropClock.start();
    switchBaud(baud);
}

void VuraviSimulator::onRandomValue(const HexRequest& request)
{
    Q_UNUSED(request)
    // Unlocking here goes by the nonce alone; a boot loader that hands out a
    // random value belongs to a scheme the program does not serve.
    if (!faultApplies(Fault::RandomValueGiven)) {
        refuse();
        return;
    }
    QByteArray value(kRandomValueLength, '\0');
    for (char& b : value)
        b = char(QRandomGenerator::global()->bounded(256));
    sendHexFrame(kCmdRandomValue, value);
}

void VuraviSimulator::onSetNonce(const HexRequest& request)
{
    // Recorded before it is checked, so a test can see a value that was refused.
    m_lastNonce = request.bytes;
    // The lead byte varies by file; only the unlock value behind it counts.
    if (request.bytes.size() != kNonceLength ||
        (!m_unlockNonce.isEmpty() && request.bytes.mid(1) != m_unlockNonce)) {
        // A wrong value locks a boot loader that was already unlocked. With no nonce set, anything
        // of the right length is accepted.
        m_unlocked = false;
        refuse();
        return;
    }
    m_unlocked = true;
    done(0);
}

// ---- pacing ---------------------------------------------------------------------

void VuraviSimulator::setBytePacing(bool on)
{
    m_pacer->setEnabled(on);
}

bool VuraviSimulator::bytePacing() const
{
    return m_pacer->isEnabled();
}

qint64 VuraviSimulator::wireTimeNs() const
{
    return m_pacer->wireTimeNs();
}
