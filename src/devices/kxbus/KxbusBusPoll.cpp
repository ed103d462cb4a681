#include "devices/kxbus/KxbusBusPoll.h"

#include "devices/kxbus/KxbusLog.h"
#include "kxbus_common/KxbusCheckByte.h"

#include "platform/serialport/KxSerialLine.h"

#include <utility>

namespace {

constexpr const char* PollTag = "[KXBUSIF]";

// The interface commands start with 0xFF and a letter; a bus frame starts
// with 0x21 and its replies with 0x20.
constexpr char InterfaceMark = '\xFF';
constexpr char BusFrameMark = '\x21';
constexpr char BusReplyMark = '\x20';
constexpr quint8 IdentRequest = 0x00;
constexpr quint8 IdentBehaviour = 0x01;
constexpr quint8 ReadConfig = 0x05;
constexpr quint8 FyrPresence = 0x80;
constexpr quint8 BmsPresence = 0x83;
constexpr quint32 AllDevices = 0;
constexpr quint32 Broadcast = 0xFFFFFFFFu;
// A frame the interface passes on and nobody answers takes it this long.
constexpr int SendOnlyGapMs = 50;
// Each unit found is silenced, so a bus of more than this is not one.
constexpr int MaxUnits = 32;

quint8 sum(const QByteArray& bytes)
{
    quint8 s = 0;
    for (const char c : bytes)
        s = quint8(s + quint8(c));
    return s;
}

QByteArray le32(quint32 v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

quint32 fromLe32(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

} // namespace

KxbusBusPoll::KxbusBusPoll(QObject* parent) : QObject(parent)
{
    mReplyTimer.setSingleShot(true);
    mReplyTimer.setInterval(ReplyTimeoutMs);
    connect(&mReplyTimer, &QTimer::timeout, this, &KxbusBusPoll::timedOut);
}

KxbusBusPoll::~KxbusBusPoll()
{
    stop();
}

QByteArray KxbusBusPoll::interfaceCommand(const QByteArray& payload)
{
    QByteArray frame;
    frame.append(char(payload.size()));
    frame += payload;
    frame.append(char(quint8(0x100 - sum(frame))));
    return frame;
}

QByteArray KxbusBusPoll::busFrame(quint32 id, const QByteArray& command)
{
    QByteArray frame;
    frame.append(char(5 + command.size()));
    frame.append(BusFrameMark);
    frame += le32(id);
    frame += command;
    frame.append(char(kxbusframe::busCheckByte(reinterpret_cast<const uint8_t*>(frame.data()))));
    return frame;
}

bool KxbusBusPoll::start(const QString& port)
{
    if (mRunning)
        return false;
    mRunning = true;
    mResult = Result{};
    mBuffer.clear();
    mPort = std::make_unique<KxSerialLine>(port);
    mPort->setBaudRate(2400);
    const KxSerialOpenFailure failure = mOpener.open(*mPort);
    if (failure.kind != KxSerialOpenFailure::None) {
        // Each look fails alike: told once, until the port opens.
        if (failure.describe() != std::exchange(mLoggedFailure, failure.describe()))
            qCWarning(lcKxbusInterface).noquote()
                << PollTag << "Port" << port << "not opened:" << failure.describe();
        mResult.openFailure = failure;
        finish();
        return true;
    }
    mLoggedFailure.clear();
    connect(mPort.get(), &KxSerialLine::readyRead, this, &KxbusBusPoll::readBytes);
    askVersion();
    return true;
}

void KxbusBusPoll::stop()
{
    mReplyTimer.stop();
    mPending.reset();
    if (mPort) {
        mPort->disconnect(this);
        mPort->close();
        mPort.reset();
    }
    mRunning = false;
}

void KxbusBusPoll::finish()
{
    const Result result = mResult;
    stop();
    emit finished(result);
}

void KxbusBusPoll::send(Request request)
{
    mPending = std::make_unique<Request>(std::move(request));
    transmit();
}

void KxbusBusPoll::transmit()
{
    if (!mPending || !mPort)
        return;
    mPort->write(mPending->frame);
    if (mPending->reply) {
        mReplyTimer.start();
        return;
    }
    // Nothing comes back: the next step follows once the frame is out.
    QTimer::singleShot(SendOnlyGapMs, this, [this] {
        if (!mPending || mPending->reply)
            return;
        const std::unique_ptr<Request> done = std::move(mPending);
        done->next(true);
    });
}

void KxbusBusPoll::readBytes()
{
    if (!mPort)
        return;
    mBuffer += mPort->readAll();
    // Frames: a length byte n (its top bit a flag), n bytes and a check
    // byte that makes the frame sum to 0. Anything else is dropped a byte
    // at a time until a frame lines up again.
    while (!mBuffer.isEmpty()) {
        const int n = quint8(mBuffer[0]) & 0x7F;
        if (n == 0 || n > kxbusframe::MaxLength) {
            mBuffer.remove(0, 1);
            continue;
        }
        if (mBuffer.size() < n + 2)
            return;
        const QByteArray frame = mBuffer.left(n + 2);
        if (sum(frame) != 0) {
            mBuffer.remove(0, 1);
            continue;
        }
        mBuffer.remove(0, n + 2);
        const QByteArray payload = frame.mid(1, n);
        if (!mPending || !mPending->reply || !mPending->reply(payload))
            continue;
        mReplyTimer.stop();
        const std::unique_ptr<Request> done = std::move(mPending);
        done->next(true);
        if (!mPort)
            return;
    }
}

void KxbusBusPoll::timedOut()
{
    if (!mPending)
        return;
    if (--mPending->attemptsLeft > 0) {
        transmit();
        return;
    }
    const std::unique_ptr<Request> done = std::move(mPending);
    done->next(false);
}

void KxbusBusPoll::askVersion()
{
    Request request;
    request.frame = interfaceCommand(QByteArray(1, InterfaceMark) + 'V');
    request.reply = [this](const QByteArray& p) {
        if (p.size() < 6 || p[0] != InterfaceMark || p[1] != 'V')
            return false;
        mResult.interfaceVersion = fromLe32(p, 2);
        return true;
    };
    request.next = [this](bool answered) {
        mResult.interfaceAnswered = answered;
        if (!answered) {
            finish();
            return;
        }
        discover();
    };
    send(std::move(request));
}

void KxbusBusPoll::discover()
{
    // Every unit answers ident requests again, then one at a time.
    Request request;
    request.frame = busFrame(AllDevices, QByteArray(1, char(IdentBehaviour)) + '\0');
    request.next = [this](bool) {
        identRequest(1);
    };
    send(std::move(request));
}

void KxbusBusPoll::identRequest(int retries)
{
    Request request;
    request.frame = busFrame(AllDevices, QByteArray(1, char(IdentRequest)));
    request.attemptsLeft = 1;
    request.reply = [this](const QByteArray& p) {
        if (p.size() < 11 || p[0] != BusReplyMark || (quint8(p[5]) & ~0x10) != 0x01)
            return false;
        Unit unit;
        unit.id = fromLe32(p, 1);
        unit.shortAddress = quint8(p[6]);
        unit.versionNumber = fromLe32(p, 7);
        for (const Unit& known : std::as_const(mResult.units))
            if (known.id == unit.id)
                return true;
        mResult.units.append(unit);
        return true;
    };
    request.next = [this, retries](bool answered) {
        if (!answered) {
            if (retries > 0) {
                identRequest(retries - 1);
                return;
            }
            // All found: let them answer again, as the bus libraries expect.
            Request release;
            release.frame = busFrame(AllDevices, QByteArray(1, char(IdentBehaviour)) + '\0');
            release.next = [this](bool) {
                readConfig(0);
            };
            send(std::move(release));
            return;
        }
        if (mResult.units.size() >= MaxUnits) {
            readConfig(0);
            return;
        }
        // The one found keeps quiet, so the next lowest answers.
        Request silence;
        silence.frame =
            busFrame(mResult.units.constLast().id, QByteArray(1, char(IdentBehaviour)) + '\1');
        silence.next = [this](bool) {
            identRequest(1);
        };
        send(std::move(silence));
    };
    send(std::move(request));
}

void KxbusBusPoll::readConfig(int index)
{
    if (index >= mResult.units.size()) {
        checkPresence(BmsPresence, &mResult.bmsWord, [this] {
            checkPresence(FyrPresence, &mResult.fyrWord, [this] { finish(); });
        });
        return;
    }
    const quint32 id = mResult.units.at(index).id;
    Request request;
    request.frame = busFrame(id, QByteArray(1, char(ReadConfig)));
    // The type byte and nine bytes: invert and charge redundancy, the
    // expected units' short ids (a mask of four bytes), relative phase,
    // multi-phase flag and short id.
    request.reply = [this, index, id](const QByteArray& p) {
        if (p.size() < 15 || p[0] != BusReplyMark || fromLe32(p, 1) != id)
            return false;
        Unit& unit = mResult.units[index];
        unit.configRead = true;
        unit.expectedIds = fromLe32(p, 8);
        unit.relativePhase = quint8(p[12]);
        return true;
    };
    request.next = [this, index](bool) {
        readConfig(index + 1);
    };
    send(std::move(request));
}

void KxbusBusPoll::checkPresence(quint8 command, quint32* word, std::function<void()> next)
{
    Request request;
    request.frame = busFrame(Broadcast, QByteArray(1, char(command)));
    request.attemptsLeft = 1;
    request.reply = [command, word](const QByteArray& p) {
        if (p.size() < 10 || p[0] != BusReplyMark || fromLe32(p, 1) != Broadcast ||
            quint8(p[5]) != command)
            return false;
        *word = fromLe32(p, 6);
        return true;
    };
    request.next = [next = std::move(next)](bool) {
        next();
    };
    send(std::move(request));
}
