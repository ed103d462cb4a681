#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <optional>

class VuraviSimulator;

// The settings lock of a simulated device: the capability bit, a password
// set or removed through the Key register, an unlock through the Unlock
// register that lasts a while and then lapses, removal with the recovery
// code, and the Status and TimeStamp registers that show it. Over this
// (wired) link a removal needs no unlock, as on the real devices. Gets of the
// write-only registers answer with placeholders that reveal nothing.
class SettingsLockModel : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 kNoKey = 0xFFFFFFFF;

    explicit SettingsLockModel(VuraviSimulator& device, QObject* parent = nullptr);
    ~SettingsLockModel() override;

    // How long an accepted unlock lasts; the program re-sends well before.
    void setUnlockWindow(int ms);
    void setPuk(quint64 puk) { mPuk = puk; }
    // As if changed on the device itself or by another phone: the device is
    // locked afterwards (or free, for none), and the status is reported.
    void setKey(std::optional<quint32> key);

    std::optional<quint32> key() const { return mKey; }
    bool unlocked() const { return mUnlockTimer.isActive(); }
    quint8 status() const { return unlocked() ? 1 : 0; }
    int refusedUnlocks() const { return mRefusedUnlocks; }

signals:
    void lockChanged();

private:
    bool handleSet(quint16 id, const QByteArray& data, quint8* flags);
    bool handleGet(quint16 id);
    void report();

    VuraviSimulator& mDevice;
    std::optional<quint32> mKey;
    quint64 mPuk = 0x0123456789ABULL;
    quint32 mTimeStamp = kNoKey;
    QTimer mUnlockTimer;
    int mRefusedUnlocks = 0;
};
