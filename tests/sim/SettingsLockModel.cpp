/*
 * Plays the password lock of a simulated device by standing in front of its set and get commands:
 * requests for the lock's registers are answered here, the others go on to the handlers installed
 * before. The state is a key, which may be absent, and a single-shot timer; the device counts as
 * unlocked while that timer runs. Writes over the link and setKey() change this state, and
 * report() sends it unasked when the timer lapses or setKey() is called. The device's handlers
 * point to this model and the model to the device, so neither may be used once the other is gone.
 */
#include "tests/sim/SettingsLockModel.h"

#include "tests/sim/VuraviSimulator.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QDateTime>
#include <QtCore/QtEndian>

namespace {

// Command codes and reply flags of the hex protocol, as the simulator uses them.
constexpr quint8 kLockGet = 0x7;
constexpr quint8 kLockSet = 0x8;
constexpr quint8 kLockAsync = 0xA;
constexpr quint8 kLockFlagUnknownId = 0x01;
constexpr quint8 kLockFlagNotSupported = 0x02;
constexpr quint8 kLockFlagParameterError = 0x04;

QByteArray lockLe32(quint32 v)
{
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian(v, out.data());
    return out;
}

// The id goes low byte first, then one flag byte, then the data: id 0xEDF7, flags 0 and data 01
// give F7 ED 00 01.
QByteArray lockFrame(quint16 id, quint8 flags, const QByteArray& data)
{
    QByteArray out(2, Qt::Uninitialized);
    qToLittleEndian(id, out.data());
    return out + char(flags) + data;
}

} // namespace

SettingsLockModel::SettingsLockModel(VuraviSimulator& device, QObject* parent)
    : QObject(parent), mDevice(device)
{
    mUnlockTimer.setSingleShot(true);
    mUnlockTimer.setInterval(15000);
    // A single-shot timer is already inactive when it fires, so report() sends status 0 here.
    connect(&mUnlockTimer, &QTimer::timeout, this, [this] { report(); });

    const QByteArray caps = mDevice.registerValue(KxReg::CapabilitiesBle);
    // A stored value that is not four bytes long counts as no bits; otherwise the other
    // capabilities are kept.
    const quint32 bits = caps.size() == 4 ? qFromLittleEndian<quint32>(caps.constData()) : 0;
    mDevice.setRegister(KxReg::CapabilitiesBle, lockLe32(bits | KxReg::CapabilitySettingsLock));
    mDevice.setRegisterReadOnly(KxReg::CapabilitiesBle, true);

    // Fetched before the new handler goes in: fetched afterwards it would be that handler itself,
    // and passing a request on would never end.
    auto passSet = mDevice.commandHandler(kLockSet);
    mDevice.setCommandHandler(kLockSet, [this,
                                         passSet](const VuraviSimulator::HexRequest& request) {
        quint8 flags = 0;
        // A request is the id in two bytes, a flag byte, then the data. A shorter one never
        // reaches handleSet() and goes to the earlier handler.
        const quint16 id =
            request.bytes.size() >= 3 ? qFromLittleEndian<quint16>(request.bytes.constData()) : 0;
        const QByteArray data = request.bytes.mid(3);
        if (request.bytes.size() >= 3 && handleSet(id, data, &flags)) {
            // A refused write is answered as well, its data echoed with the flag set, but it is
            // not announced as written.
            mDevice.sendHexFrame(kLockSet, lockFrame(id, flags, data));
            if (!flags)
                emit mDevice.registerWritten(id, data);
            return;
        }
        if (passSet)
            passSet(request);
    });
    auto passGet = mDevice.commandHandler(kLockGet);
    mDevice.setCommandHandler(
        kLockGet, [this, passGet](const VuraviSimulator::HexRequest& request) {
            if (request.bytes.size() >= 3 &&
                handleGet(qFromLittleEndian<quint16>(request.bytes.constData())))
                return;
            if (passGet)
                passGet(request);
        });
}

SettingsLockModel::~SettingsLockModel() = default;

void SettingsLockModel::setUnlockWindow(int ms)
{
    // QTimer restarts a running timer when its interval changes, so an open window begins again at
    // the full new length.
    mUnlockTimer.setInterval(ms);
}

void SettingsLockModel::setKey(std::optional<quint32> key)
{
    mKey = key;
    mTimeStamp = quint32(QDateTime::currentSecsSinceEpoch());
    // Stopped before the report, which would otherwise still show the device as unlocked.
    mUnlockTimer.stop();
    report();
}

bool SettingsLockModel::handleGet(quint16 id)
{
    switch (id) {
    case KxReg::SettingsLockStatus:
        // No password: the register has no value.
        if (mKey)
            mDevice.sendHexFrame(kLockGet, lockFrame(id, 0, QByteArray(1, char(status()))));
        else
            mDevice.sendHexFrame(kLockGet, lockFrame(id, kLockFlagNotSupported, {}));
        return true;
    case KxReg::SettingsLockTimeStamp:
        mDevice.sendHexFrame(kLockGet, lockFrame(id, 0, lockLe32(mTimeStamp)));
        return true;
    case KxReg::SettingsLockKey:
        mDevice.sendHexFrame(kLockGet, lockFrame(id, 0, lockLe32(kNoKey) + lockLe32(0)));
        return true;
    case KxReg::SettingsLockUnlock:
        mDevice.sendHexFrame(kLockGet, lockFrame(id, 0, lockLe32(0)));
        return true;
    case KxReg::SettingsLockRecover:
        // Only the Bluetooth side offers recovery with the code.
        mDevice.sendHexFrame(kLockGet, lockFrame(id, kLockFlagUnknownId, {}));
        return true;
    default:
        return false;
    }
}

// True means the id belongs to the lock and the caller must reply, false that the write is passed
// on. An accepted write leaves *flags alone, so the caller has to start it at 0.
bool SettingsLockModel::handleSet(quint16 id, const QByteArray& data, quint8* flags)
{
    switch (id) {
    case KxReg::SettingsLockKey: {
        if (data.size() != 8) {
            *flags = kLockFlagParameterError;
            return true;
        }
        const quint32 key = qFromLittleEndian<quint32>(data.constData());
        // A new password needs the device open; the cable removes one always.
        if (key != kNoKey && mKey && !unlocked()) {
            *flags = kLockFlagParameterError;
            return true;
        }
        mKey = key == kNoKey ? std::nullopt : std::optional<quint32>(key);
        // The host supplies this stamp in the last four bytes; setKey() takes the current time
        // instead.
        mTimeStamp = qFromLittleEndian<quint32>(data.constData() + 4);
        // A password set over the link leaves the device open for one window, unlike one set
        // through setKey().
        if (mKey)
            mUnlockTimer.start();
        else
            mUnlockTimer.stop();
        emit lockChanged();
        return true;
    }
    case KxReg::SettingsLockUnlock: {
        if (data.size() != 4) {
            *flags = kLockFlagParameterError;
            return true;
        }
        // The test for a key comes first, so an empty one is never read. An unlock with no
        // password set counts as refused; one of the wrong length does not.
        if (!mKey || qFromLittleEndian<quint32>(data.constData()) != *mKey) {
            ++mRefusedUnlocks;
            *flags = kLockFlagParameterError;
            return true;
        }
        // Starting a running timer begins the window anew, so an unlock repeated in time keeps the
        // device open without a gap.
        mUnlockTimer.start();
        emit lockChanged();
        return true;
    }
    case KxReg::SettingsLockRecover:
        *flags = kLockFlagUnknownId;
        return true;
    case KxReg::SettingsLockStatus:
    case KxReg::SettingsLockTimeStamp:
        *flags = kLockFlagNotSupported;
        return true;
    default:
        return false;
    }
}

void SettingsLockModel::report()
{
    // Without a password there is no status to send, as in handleGet(); the time stamp goes out
    // either way, so a removal is announced too.
    if (mKey)
        mDevice.sendHexFrame(
            kLockAsync, lockFrame(KxReg::SettingsLockStatus, 0, QByteArray(1, char(status()))));
    mDevice.sendHexFrame(kLockAsync,
                         lockFrame(KxReg::SettingsLockTimeStamp, 0, lockLe32(mTimeStamp)));
    emit lockChanged();
}
