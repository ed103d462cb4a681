#pragma once

#include "kxbusupdater/KxbusUpdaterExport.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <cstdint>

// The bus updater's driver: a host names the interface's serial port and
// hands over .vff files, then follows progress and the result through the
// signals. The procedural machinery below it is static, so there is one
// instance and one operation per process; a 50 ms timer drives it.
class KXBUSUPDATER_EXPORT KxbusUpdater : public QObject
{
    Q_OBJECT
public:
    // Results of this object beside the reader's and the machines'.
    enum Result : int {
        CommunicationFailure = -1,
        NoResponse = 22,
        NoMainPart = 81,
        MixedConnectTypes = 86,
        // The file's target kind is not one this library updates.
        UnsupportedTarget = 87,
        // More than 32 files, none, or a start while an operation runs.
        Refused = 88,
        // The JD3 interface update failed; its log tells why.
        InterfaceUpdateFailed = 89,
    };
    Q_ENUM(Result)

    static constexpr int MaxFiles = 32;

    static KxbusUpdater& instance();

    // Opens the bus port; false, with the reason in the log, when it did not.
    bool startSerial(const QString& port);
    // False, with nothing changed, when refused because an operation runs.
    bool startUpdate(const QString& port, const QStringList& files);
    // Finds the units, also those stuck in their bootloaders; with
    // `hostBreakFirst` the break is held at once until a unit is switched on.
    bool startForcedDetection(const QString& port, bool hostBreakFirst);
    // Both act only while the detection waits under the host break.
    void stopForcedDetection();
    void continueForcedDetection();
    void finishUpdate(int code);
    bool isBusy() const { return mBusy; }

    static void taskInit();
    static void taskTick();
    static void resetStatus();
    static void jd3CheckUpdateStatus();
    static void jd2NoResponseCallback();
    static void checkBmsAlive();
    static void getBmsInfoDoneCb();

    void setUpdateResult(int result);
    void setBusy(bool busy) { mBusy = busy; }
    void setUpdateProgress(int progress);
    void setUpdateUnit(int unit, int count);
    int unitForProgress(int progress) const;

    Q_INVOKABLE QVariantMap firmwareInfo(const QString& file);

    static bool initDone;

signals:
    void updateProgressChanged(float progress);
    void updateResultChanged(int result);
    void deviceDiscovered(uint32_t pid);
    void hostBreakStateChanged(int state);
    void updateUnitChanged(int unit, int count);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    KxbusUpdater();
    ~KxbusUpdater() override;

    bool mBusy = false;
    int mHostBreakState = 0;
    int mLastResult = 0;
    int mUpdateProgress = 0;
    int mUpdateUnit = 0;
    int mUpdateUnitCount = 0;
};
