#include "kxbusupdater/KxbusUpdater.h"

#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusFrames.h"
#include "kxbus_common/SerialQt.h"
#include "kxbusupdater/Jd3Update.h"
#include "kxbusupdater/KxbusUpdaterLog.h"
#include "kxbusupdater/UnitUpdate.h"
#include "kxbusupdater/VffFile.h"
#include "kxbusupdater/VffUpdateFinder.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <memory>

bool KxbusUpdater::initDone = false;

namespace {

// The hook record through which the object drives the machine that runs.
struct KbdupCi
{
    int connectType;
    bool (*busyHook)();
    void (*tickHook)();
    void (*noResponseHook)();
};

KbdupCi kbdupCi;
UnitUpdateFile vffFiles[KxbusUpdater::MaxFiles];
int nFiles = 0;
// The file in use.
VffFile dataBuf;
uint8_t delayedExecTimer = 0;
void (*delayedExecCb)() = nullptr;
// One entry per unit being updated: the line count of its file.
QList<int> unitLines;
// The result of the last machine that ran, or of a refused start.
int machineResult = 0;
bool kxBusBms1146Detected = false;
int keptResult = 0;
// Bus BMS info, as its alive check reads it.
struct BmsInfo
{
    bool valid;
    uint8_t lastSeenSeconds;
    uint8_t flags;
};
BmsInfo bmsInfo;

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

void unitDone(int failed)
{
    kbdupUpdateDone(failed);
    machineResult = p18knUpdateError();
}

void kbdupProgressIndicationCallback(int progress)
{
    // A run reports 0 to 3 before it lists its units: the previous run's
    // list goes then. Not at 5: the targets are reported selected at 5, and
    // so is every line sent while under 1 % of all is done, the first four
    // lines of a 400-line update, which would empty the list just made and
    // leave no unit shown for any file of more than 93 lines.
    if (progress < 5)
        unitLines.clear();
    KxbusUpdater::instance().setUpdateProgress(progress);
}

void addUnit(int lines)
{
    unitLines.append(lines);
}

void deviceDiscovered(uint32_t versionNumber)
{
    emit KxbusUpdater::instance().deviceDiscovered(versionNumber);
}

void bmsDetected()
{
    kxBusBms1146Detected = true;
}

// The targets being written, kept in the program's own data folder where
// no other user can plant a link in their place.
QString pendingTargetsPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/p18knUpdPending.upd");
}

UnitUpdateSetup unitSetup()
{
    UnitUpdateSetup setup;
    setup.host.resultCallback = unitDone;
    setup.host.progress = kbdupProgressIndicationCallback;
    setup.host.addUnit = addUnit;
    setup.host.deviceDiscovered = deviceDiscovered;
    setup.host.bmsDetected = bmsDetected;
    return setup;
}

void installUnitHooks()
{
    kbdupCi.busyHook = p18knUpdateBusy;
    kbdupCi.tickHook = p18knFirmwareTick;
    kbdupCi.noResponseHook = p18knNoResponseCallback;
}

int jd3GetKxbusBmsInfoDone(int event, uint8_t* f)
{
    if (event != Jd2FrameReceived || f[1] != 0xFF || f[0] <= 3 || f[2] != 'E' || f[3] != 'B' ||
        f[4] != 'I')
        return 1;
    if (f[0] == 4) {
        logI("jd3", "---- No ZI.Var BMS info frame data available ----");
        bmsInfo.valid = false;
        return 0;
    }
    bmsInfo.lastSeenSeconds = f[5];
    bmsInfo.flags = uint8_t(f[6] ^ 0x1C);
    logI("jd3", "---- ZI.Var BMS info frame data received (bmsFlags = 0x%x) ----", bmsInfo.flags);
    bmsInfo.valid = true;
    return 0;
}

int connectTypeOfPart(const VffFile& file, int part)
{
    QByteArray info;
    if (file.parameter(part, "ConnectInfo", 15, &info) <= 0)
        return VffFile::None;
    return VffFile::connectTypeOf(info);
}

} // namespace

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
    if (!SerialQt::openPort(jd2port, port.toLatin1().constData(), jd2RxByteStub))
        return false;
    if (!initDone) {
        initDone = true;
        startTimer(50, Qt::CoarseTimer);
    } else {
        resetStatus();
    }
    return true;
}

namespace {

// The units' update: the first file's main part (or the unit part after a
// connection-board part) with its companion parts.
void startUnitUpdate(int main, int rebooter)
{
    int connectionBoard = -1;
    if (kbdupCi.connectType == VffFile::Jd2 || kbdupCi.connectType == VffFile::Cnb) {
        const int next = dataBuf.findPart("Main", main + 1);
        if (next < 0 || connectTypeOfPart(dataBuf, next) != VffFile::P18k) {
            logE("kbdup", "No bus unit main code part found.");
            return;
        }
        connectionBoard = main;
        main = next;
    } else if (kbdupCi.connectType != VffFile::None && kbdupCi.connectType != VffFile::P18k) {
        logE("kbdup", "Kxbus device update failed, device type %d not supported",
             kbdupCi.connectType);
        return;
    }
    int version = 0;
    if (!dataBuf.intParameter(main, "Version", version)) {
        logE("kbdup", "No version info found in Main code part");
        return;
    }
    if (version / 100000 == 19 || version / 100000 == 20) {
        logE("kbdup", "Dorva model %d not supported", version / 100000);
        return;
    }
    if (connectionBoard < 0) {
        const int next = dataBuf.findPart("Main", main + 1);
        if (next >= 0 && connectTypeOfPart(dataBuf, next) != VffFile::Cnb) {
            logE("kbdup", "Unsupported main code part found. (%d)", int(VffFile::Cnb));
            return;
        }
        connectionBoard = next;
    }
    logI("kbdup", "Start bus unit firmware update");
    installUnitHooks();
    machineResult = 0;
    UnitUpdateSetup setup = unitSetup();
    setup.file = &dataBuf;
    setup.files = vffFiles;
    setup.fileCount = nFiles;
    setup.mainPart = main;
    setup.rebooterPart = rebooter;
    setup.connectionBoardPart = connectionBoard;
    setup.pendingTargetsPath = pendingTargetsPath();
    unitUpdateStart(setup);
}

} // namespace

bool KxbusUpdater::startForcedDetection(const QString& port, bool hostBreakFirst)
{
    if (mBusy) {
        tcWarning(lcKxbusUpdater) << "An update or detection is running; start refused";
        return false;
    }
    kxBusBms1146Detected = false;
    logLevel = 1;
    // A port kept from us would look like a bus whose units are off.
    if (!startSerial(port))
        return false;
    keptResult = 0;
    setBusy(true);
    taskInit();
    logI("kbdup", "Start Kxbus device discovery, with host break when switched off");
    kbdupCi = KbdupCi{};
    installUnitHooks();
    machineResult = 0;
    UnitUpdateSetup setup = unitSetup();
    setup.discoveryOnly = true;
    setup.hostBreakAllowed = true;
    setup.hostBreakFirst = hostBreakFirst;
    unitUpdateStart(setup);
    delayedExecTimer = 4;
    delayedExecCb = jd3CheckUpdateStatus;
    return true;
}

void KxbusUpdater::stopForcedDetection()
{
    p18knStopDetection();
}

void KxbusUpdater::continueForcedDetection()
{
    p18knContinueDetection();
}

void KxbusUpdater::checkBmsAlive()
{
    Jd2TxFrame* f = jd2FhTakeFrame();
    if (!f) {
        // Nothing can be sent: the operation still ends, with what it had.
        getBmsInfoDoneCb();
        return;
    }
    f->data[0] = 4;
    f->data[1] = 0xFF;
    f->data[2] = 'E';
    f->data[3] = 'B';
    f->data[4] = 'I';
    f->addChecksum = 1;
    f->attempts = 5;
    f->mayFollowOn = 1;
    f->handler = jd3GetKxbusBmsInfoDone;
    f->done = getBmsInfoDoneCb;
    f->result = &bmsInfo;
    logI("jd3", "---- Get ZI.Var BMS info ----");
    jd2FhQueueFrame(f);
}

void KxbusUpdater::getBmsInfoDoneCb()
{
    logI("kbdup", "BMS last seen %d seconds ago", bmsInfo.lastSeenSeconds);
    KxbusUpdater& self = instance();
    if (bmsInfo.lastSeenSeconds > 3)
        emit self.deviceDiscovered(1146000);
    kxBusBms1146Detected = false;
    self.setBusy(false);
    self.setUpdateResult(keptResult);
    self.setUpdateProgress(100);
    if (jd2port.handle && jd2port.close && jd2port.close(&jd2port))
        jd2port.open = 0;
}

bool KxbusUpdater::startUpdate(const QString& port, const QStringList& files)
{
    // One operation at a time: the machinery below is shared and static.
    if (mBusy) {
        tcWarning(lcKxbusUpdater) << "An update or detection is running; start refused";
        return false;
    }
    if (files.isEmpty() || files.size() > MaxFiles) {
        tcWarning(lcKxbusUpdater) << "Between 1 and" << MaxFiles << "files can be given, not"
                                  << files.size();
        finishUpdate(Refused);
        return true;
    }
    if (!startSerial(port)) {
        finishUpdate(Refused);
        return true;
    }
    logLevel = 1;
    int firstType = -1;
    // Every file is read and checked whole before anything is sent.
    for (int i = 0; i < files.size(); ++i) {
        vffFiles[i].path = VffUpdateFinder::processFileLocation(files.at(i));
        if (const int result = dataBuf.read(vffFiles[i].path)) {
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
    if (const int result = dataBuf.read(vffFiles[0].path)) {
        finishUpdate(result);
        return true;
    }
    setBusy(true);
    taskInit();
    tcInfo(lcKxbusUpdater) << "Initializing ZI.Var update";
    kbdupCi = KbdupCi{};
    machineResult = UnsupportedTarget;
    const int main = dataBuf.findPart("Main");
    const int rebooter = dataBuf.findPart("Bootblock");
    kbdupCi.connectType = connectTypeOfPart(dataBuf, main);
    if (kbdupCi.connectType == VffFile::Jd3) {
        logI("kbdup", "Start JD3 firmware update");
        kbdupCi.busyHook = jd3UpdateBusy;
        kbdupCi.tickHook = jd3FirmwareTick;
        machineResult = 0;
        jd3UpdateStart({jd3Done, &dataBuf, main, rebooter}, Jd3StartFromApplication);
    } else {
        startUnitUpdate(main, rebooter);
    }
    delayedExecTimer = 4;
    delayedExecCb = jd3CheckUpdateStatus;
    return true;
}

void KxbusUpdater::finishUpdate(int code)
{
    dataBuf = VffFile();
    for (int i = 0; i < nFiles; ++i)
        vffFiles[i] = UnitUpdateFile{};
    nFiles = 0;
    if (code != 0)
        tcWarning(lcKxbusUpdater) << "Update finished with code =" << code;
    if (mHostBreakState != 0) {
        mHostBreakState = 0;
        emit hostBreakStateChanged(0);
    }
    unitLines.clear();
    setUpdateUnit(0, 0);
    keptResult = code;
    if (kxBusBms1146Detected) {
        // A bus BMS met during discovery: is it still alive?
        delayedExecTimer = 40;
        delayedExecCb = checkBmsAlive;
        return;
    }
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
    const bool unitMachine = kbdupCi.busyHook == p18knUpdateBusy;
    const int state = unitMachine ? p18knState() : 0;
    const int hostBreakState = state == 2 ? 1 : state == 3 ? 2 : 0;
    if (hostBreakState != mHostBreakState) {
        mHostBreakState = hostBreakState;
        emit hostBreakStateChanged(hostBreakState);
    }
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
    // Only a running machine takes it over; after it (the bus BMS check)
    // the operation ends here.
    if (kbdupCi.noResponseHook && kbdupCi.busyHook && kbdupCi.busyHook()) {
        kbdupCi.noResponseHook();
        return;
    }
    logE("task_kbdup", "communication failure");
    kxBusBms1146Detected = false;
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
    return VffUpdateFinder::firmwareInfo(file);
}
