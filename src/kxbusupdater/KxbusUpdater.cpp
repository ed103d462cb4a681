#include "kxbusupdater/KxbusUpdater.h"

#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusFrames.h"
#include "kxbus_common/SerialQt.h"
#include "kxbusupdater/Jd3Update.h"
#include "kxbusupdater/VffFile.h"
#include "kxbusupdater/VffUpdateFinder.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <memory>

bool KxbusUpdater::initDone = false;

namespace {

constexpr const char* UpdTag = "[KXBUSUPD]";

// The hook record through which the object drives the machine that runs.
struct KbdupCi
{
    int connectType;
    bool (*busyHook)();
    void (*tickHook)();
    void (*noResponseHook)();
};

struct VffFileEntry
{
    QString name;
    uint16_t hid = 0;
    uint16_t lineCount = 0;
};

KbdupCi kbdupCi;
VffFileEntry vffFiles[KxbusUpdater::MaxFiles];
int nFiles = 0;
// The file in use, and the copies of resource files, the updater's own.
VffFile dataBuf;
std::unique_ptr<QTemporaryDir> copies;
uint8_t delayedExecTimer = 0;
void (*delayedExecCb)() = nullptr;
// One entry per unit being updated: the line count of its file.
QList<int> unitLines;
// The result of the last machine that ran, or of a refused start.
int machineResult = 0;

void kbdupUpdateDone(int failed)
{
    if (failed == 0)
        logI("kbdup", "Update completed successfully");
    else
        logE("kbdup", "Update failed. See ERR. messages for details");
}

void jd3Done(int failed)
{
    kbdupUpdateDone(failed);
    machineResult = failed ? KxbusUpdater::InterfaceUpdateFailed : 0;
}

int connectTypeOfPart(const VffFile& file, int part)
{
    QByteArray info;
    if (file.parameter(part, "ConnectInfo", 15, &info) <= 0)
        return KxbusUpdater::None;
    return KxbusUpdater::connectTypeOf(info);
}

} // namespace

int KxbusUpdater::connectTypeOf(const QByteArray& connectInfo)
{
    if (connectInfo.isEmpty() || (connectInfo[0] != 'a' && connectInfo[0] != 'p'))
        return None;
    const QByteArray kind = connectInfo.mid(1);
    static const struct
    {
        const char* name;
        ConnectType type;
    } kinds[] = {
        {"JD2", Jd2}, {"JD3", Jd3}, {"P18K", P18k}, {"SWL", Swl}, {"OldFashioned", OldFashioned},
        {"CNB", Cnb}};
    for (const auto& k : kinds)
        if (kind == k.name)
            return k.type;
    return None;
}

KxbusUpdater::KxbusUpdater() = default;

KxbusUpdater::~KxbusUpdater()
{
    if (jd2port.handle && jd2port.close)
        jd2port.close(&jd2port);
    kxPortClear(jd2port);
}

KxbusUpdater& KxbusUpdater::instance()
{
    static KxbusUpdater updater;
    return updater;
}

bool KxbusUpdater::startSerial(const QString& port)
{
    SerialQt::openPort(jd2port, port.toLatin1().constData(), jd2RxByteStub);
    if (!initDone) {
        initDone = true;
        startTimer(50, Qt::CoarseTimer);
    } else {
        resetStatus();
    }
    return true;
}

bool KxbusUpdater::startUpdate(const QString& port, const QStringList& files)
{
    // One operation at a time: the machinery below is shared and static.
    if (mBusy) {
        qWarning() << UpdTag << "An update or detection is running; start refused";
        return false;
    }
    if (files.isEmpty() || files.size() > MaxFiles) {
        qWarning() << UpdTag << "Between 1 and" << MaxFiles << "files can be given, not"
                   << files.size();
        finishUpdate(Refused);
        return true;
    }
    startSerial(port);
    logLevel = 1;
    int firstType = -1;
    // Every file is read and checked whole before anything is sent.
    for (int i = 0; i < files.size(); ++i) {
        vffFiles[i].name = VffUpdateFinder::readablePath(files.at(i), copies);
        if (const int result = dataBuf.read(vffFiles[i].name)) {
            finishUpdate(result);
            return true;
        }
        const int main = dataBuf.findPart("Main");
        if (main < 0) {
            finishUpdate(NoMainPart);
            return true;
        }
        int version = 0;
        dataBuf.intParameter(main, "Version", version);
        vffFiles[i].hid = uint16_t(version / 1000);
        int lines = 0;
        for (int part = 0; part < dataBuf.partCount(); ++part) {
            int el = 0, cl = 0;
            dataBuf.intParameter(part, "EL", el);
            dataBuf.intParameter(part, "CL", cl);
            lines += el + cl;
        }
        vffFiles[i].lineCount = uint16_t(lines);
        // A part without a nonce cannot be set up on any bootloader.
        for (int part = 0; part < dataBuf.partCount(); ++part) {
            if (dataBuf.parameter(part, "Nonce", 120, nullptr) < 0) {
                logE("task_kbdup", "no Nonce found in VFF file");
                finishUpdate(3);
                return true;
            }
        }
        const int type = connectTypeOfPart(dataBuf, main);
        if (firstType < 0) {
            firstType = type;
        } else if (type != firstType) {
            logE("task_kbdup", "Vff files with different connect types cannot be combined");
            finishUpdate(MixedConnectTypes);
            return true;
        }
    }
    nFiles = int(files.size());
    if (const int result = dataBuf.read(vffFiles[0].name)) {
        finishUpdate(result);
        return true;
    }
    setBusy(true);
    taskInit();
    qInfo() << UpdTag << "Initializing ZI.Var update";
    kbdupCi = KbdupCi{};
    machineResult = UnsupportedTarget;
    const int main = dataBuf.findPart("Main");
    const int rebooter = dataBuf.findPart("Bootblock");
    kbdupCi.connectType = connectTypeOfPart(dataBuf, main);
    if (kbdupCi.connectType == Jd3) {
        logI("kbdup", "Start JD3 firmware update");
        kbdupCi.busyHook = jd3UpdateBusy;
        kbdupCi.tickHook = jd3FirmwareTick;
        machineResult = 0;
        jd3UpdateStart({jd3Done, &dataBuf, main, rebooter}, Jd3StartFromApplication);
    } else {
        // The bus units' own update is a machine this library does not carry.
        logE("kbdup", "Kxbus device update failed, device type %d not supported",
             kbdupCi.connectType);
    }
    delayedExecTimer = 4;
    delayedExecCb = jd3CheckUpdateStatus;
    return true;
}

void KxbusUpdater::finishUpdate(int code)
{
    dataBuf = VffFile();
    for (int i = 0; i < nFiles; ++i) {
        // Copies of resource files are the updater's; the host's files stay.
        if (copies && vffFiles[i].name.startsWith(copies->path()))
            QFile::remove(vffFiles[i].name);
        vffFiles[i] = VffFileEntry{};
    }
    nFiles = 0;
    if (code != 0)
        qWarning() << UpdTag << "Update finished with code =" << code;
    if (mHostBreakState != 0) {
        mHostBreakState = 0;
        emit hostBreakStateChanged(0);
    }
    unitLines.clear();
    setUpdateUnit(0, 0);
    setBusy(false);
    setUpdateProgress(100);
    setUpdateResult(code);
    if (jd2port.handle && jd2port.close && jd2port.close(&jd2port))
        jd2port.open = 0;
}

void KxbusUpdater::taskInit()
{
    delayedExecTimer = 0;
    kxbusDevicesInit();
    jd2FhInit();
    jd2NoResponse = jd2NoResponseCallback;
}

void KxbusUpdater::resetStatus()
{
    kxbusReleaseDevices(kxbusSystem);
    kxbusSystem = KxbusSystem{};
    jd2FhInit();
}

void KxbusUpdater::taskTick()
{
    jd2FhTick();
    if (kbdupCi.busyHook && kbdupCi.busyHook()) {
        if (kbdupCi.tickHook)
            kbdupCi.tickHook();
        return;
    }
    if (delayedExecTimer != 0 && --delayedExecTimer == 0 && delayedExecCb)
        delayedExecCb();
}

void KxbusUpdater::timerEvent(QTimerEvent*)
{
    if (!mBusy)
        return;
    taskTick();
    jd2FhHandleRxFrames();
}

void KxbusUpdater::jd3CheckUpdateStatus()
{
    if (kbdupCi.busyHook && kbdupCi.busyHook()) {
        delayedExecTimer = 4;
        delayedExecCb = jd3CheckUpdateStatus;
        return;
    }
    logI("task_kbdup", "Update done");
    kbdupCi = KbdupCi{};
    instance().finishUpdate(machineResult);
}

void KxbusUpdater::jd2NoResponseCallback()
{
    if (kbdupCi.noResponseHook) {
        kbdupCi.noResponseHook();
        return;
    }
    logE("task_kbdup", "communication failure");
    instance().finishUpdate(CommunicationFailure);
}

void KxbusUpdater::setUpdateResult(int result)
{
    mLastResult = result;
    emit updateResultChanged(result);
}

void KxbusUpdater::setUpdateProgress(int progress)
{
    if (mBusy && progress == 0)
        progress = 1;
    if (progress != mUpdateProgress) {
        mUpdateProgress = progress;
        emit updateProgressChanged(float(progress));
    }
    if (unitLines.size() > 1)
        setUpdateUnit(unitForProgress(progress), int(unitLines.size()));
}

void KxbusUpdater::setUpdateUnit(int unit, int count)
{
    if (unit != mUpdateUnit || count != mUpdateUnitCount) {
        mUpdateUnit = unit;
        mUpdateUnitCount = count;
        emit updateUnitChanged(unit, count);
    }
}

int KxbusUpdater::unitForProgress(int progress) const
{
    int total = 0;
    for (const int lines : std::as_const(unitLines))
        total += lines;
    if (unitLines.isEmpty())
        return 0;
    const int done = total * std::max(progress - 5, 0) / 93;
    int sum = 0;
    for (int unit = 0; unit < unitLines.size(); ++unit) {
        sum += unitLines.at(unit);
        if (sum > done)
            return unit + 1;
    }
    return int(unitLines.size());
}

QVariantMap KxbusUpdater::firmwareInfo(const QString& file)
{
    return VffUpdateFinder().firmwareInfo(file);
}
