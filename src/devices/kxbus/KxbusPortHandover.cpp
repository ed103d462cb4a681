#include "devices/kxbus/KxbusPortHandover.h"

#include "devices/kxbus/KxbusLog.h"
#include "kxbus_common/KxbusVersionNumber.h"
#include "kxbus_system/KxbusSystemConfig.h"
#include "kxbusupdater/KxbusUpdater.h"
#include "platform/kxqitems/KxQItem.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>

namespace {

constexpr const char* HandoverTag = "[KXBUSIF]";

const QString UpdateStartPath = QStringLiteral("/Update/Start");
const QString UpdateProgressPath = QStringLiteral("/Update/Progress");
const QString UpdateResultPath = QStringLiteral("/Update/StartResult");
const QString UpdateUnitPath = QStringLiteral("/Update/Unit");
const QString UpdateUnitCountPath = QStringLiteral("/Update/UnitCount");
const QString UpdateToVersionPath = QStringLiteral("/Update/ToVersion");
const QString ForceDetectionPath = QStringLiteral("/Update/ForceDetection");
const QString HostBreakStatePath = QStringLiteral("/Update/HostBreakState");
const QString HostBreakContinuePath = QStringLiteral("/Update/HostBreakContinue");
const QString DetectedProductIdPath = QStringLiteral("/Update/DetectedProductId");
const QString FirmwareFilePath = QStringLiteral("/Devices/0/Update/FirmwareFile");
const QString ReleasePortPath = QStringLiteral("/DisconnectSerial");
// Made by the system configuration below the service.
const QString SystemConfigConnectPath = QStringLiteral("SystemConfig/Connect");

const QString UnitsProductPath = QStringLiteral("/ProductId");

// A product id the units told, or -1.
int productOf(const QVariant& value)
{
    bool ok = false;
    const int id = value.toInt(&ok);
    return ok && id > 0 && id < 0xFFFF ? id : -1;
}

// The result the update page reads as "still running".
constexpr int ResultPending = 0xFFFF;

} // namespace

KxbusPortHandover::KxbusPortHandover(const QString& firmwareFolder, QObject* parent)
    : QObject(parent), mFirmwareFolder(firmwareFolder)
{
}

KxbusPortHandover::~KxbusPortHandover()
{
    stopSystemConfig();
}

void KxbusPortHandover::attach(KxQItem* service, const QString& systemLocation)
{
    if (mProductItem)
        disconnect(mProductItem, nullptr, this, nullptr);
    mService = service;
    mSystemLocation = systemLocation;
    mProductItem = nullptr;
    if (!service)
        return;
    connectUpdater();
    // Whoever tells the units' product, the offer follows it. Units that
    // fall silent a while (during their update) are the same units.
    mProductItem = service->itemGetOrCreate(UnitsProductPath, true, false);
    if (mProductItem)
        connect(mProductItem, &KxQItem::valueChanged, this, [this](const QVariant& value) {
            if (productOf(value) >= 0)
                offerFirmwareFor(productOf(value));
        });
}

void KxbusPortHandover::produce(KxQItem* service, const QString& path, const QVariant& value)
{
    if (!service)
        return;
    if (KxQItem* item = service->itemGetOrCreate(path, true, false))
        item->produceValue(value, KxQItem::Synchronized);
}

void KxbusPortHandover::produce(const QString& path, const QVariant& value)
{
    produce(mService, path, value);
}

void KxbusPortHandover::publish()
{
    produce(UpdateStartPath, 0);
    produce(UpdateProgressPath, 0);
    produce(UpdateUnitPath, 0);
    produce(UpdateUnitCountPath, 0);
    produce(ForceDetectionPath, 0);
    produce(HostBreakStatePath, 0);
    mOfferedProduct = -1;
    offerFirmwareFor(mProductItem ? productOf(mProductItem->getLocalValue()) : -1);
}

void KxbusPortHandover::offerFirmwareFor(int productId)
{
    if (productId == mOfferedProduct || !mService)
        return;
    mOfferedProduct = productId;
    QString file;
    int version = -1;
    builtInFirmwareFile(productId, &file, &version);
    if (file.isEmpty()) {
        for (const QString& path : {FirmwareFilePath, UpdateToVersionPath})
            if (KxQItem* item = mService->itemGetOrCreate(path, true, false))
                item->produceValue(QVariant(), KxQItem::Offline);
        return;
    }
    qCInfo(lcKxbusInterface).noquote()
        << HandoverTag << "Offering" << file << "for product" << Qt::hex << productId;
    produce(FirmwareFilePath, file);
    produce(UpdateToVersionPath, version);
}

bool KxbusPortHandover::write(const QString& path, KxQItem* item, const QVariant& value,
                              int* result)
{
    if (path == UpdateStartPath)
        *result = value.toInt() == 1 ? startUpdate() : -1;
    else if (path == ForceDetectionPath)
        *result = forceDetection(value);
    else if (path == FirmwareFilePath) {
        // The page names the file to install; taken at once.
        item->produceValue(value, KxQItem::Synchronized, true);
        *result = 0;
    } else if (path == ReleasePortPath)
        *result = releasePort(item, value);
    else if (path == HostBreakContinuePath) {
        if (value.toInt() == 1)
            KxbusUpdater::instance().continueForcedDetection();
        *result = 0;
    } else
        return false;
    return true;
}

bool KxbusPortHandover::holdsPort() const
{
    return mPortReleased || mOperation != Operation::None || KxbusUpdater::instance().isBusy();
}

void KxbusPortHandover::connectUpdater()
{
    if (mUpdaterConnected)
        return;
    mUpdaterConnected = true;
    KxbusUpdater& updater = KxbusUpdater::instance();
    connect(&updater, &KxbusUpdater::updateProgressChanged, this,
            &KxbusPortHandover::updateProgress);
    connect(&updater, &KxbusUpdater::updateUnitChanged, this, &KxbusPortHandover::updateUnit);
    connect(&updater, &KxbusUpdater::updateResultChanged, this, &KxbusPortHandover::updateResult);
    connect(&updater, &KxbusUpdater::deviceDiscovered, this, &KxbusPortHandover::deviceDiscovered);
    connect(&updater, &KxbusUpdater::hostBreakStateChanged, this,
            [this](int state) { produce(HostBreakStatePath, state); });
}

int KxbusPortHandover::startUpdate()
{
    KxbusUpdater& updater = KxbusUpdater::instance();
    if (mOperation != Operation::None || updater.isBusy()) {
        qCWarning(lcKxbusInterface).noquote() << HandoverTag << "Update refused: the bus is busy";
        return -1;
    }
    QString file;
    if (KxQItem* item = mService->itemGet(FirmwareFilePath))
        file = item->getLocalValue().toString();
    if (file.startsWith(QLatin1String("file:")))
        file = QUrl(file).toLocalFile();
    if (file.isEmpty()) {
        qCWarning(lcKxbusInterface).noquote() << HandoverTag << "Update refused: no firmware file";
        return -1;
    }
    // The configuration holds the port while connected, and the poll
    // between its looks; the updater opens it itself.
    disconnectSystemConfig();
    emit pollMustStop();
    qCInfo(lcKxbusInterface).noquote()
        << HandoverTag << "Updating the bus units on" << mSystemLocation << "from" << file;
    mOperation = Operation::Update;
    produce(UpdateResultPath, ResultPending);
    produce(UpdateStartPath, 1);
    produce(UpdateProgressPath, 1);
    // A refused start reports its result through the signal, at once.
    if (!updater.startUpdate(mSystemLocation, {file})) {
        mOperation = Operation::None;
        produce(UpdateResultPath, int(KxbusUpdater::Refused));
        produce(UpdateProgressPath, 0);
        produce(UpdateStartPath, 0);
        emit pollMayStart();
        return -1;
    }
    return 0;
}

int KxbusPortHandover::forceDetection(const QVariant& value)
{
    KxbusUpdater& updater = KxbusUpdater::instance();
    if (value.toInt() == 0) {
        if (mOperation == Operation::Detection)
            updater.stopForcedDetection();
        return 0;
    }
    if (value.toInt() != 1 || mOperation != Operation::None || updater.isBusy())
        return -1;
    mOperation = Operation::Detection;
    emit pollMustStop();
    produce(DetectedProductIdPath, 0);
    produce(ForceDetectionPath, 1);
    if (!updater.startForcedDetection(mSystemLocation, false)) {
        mOperation = Operation::None;
        produce(ForceDetectionPath, 0);
        emit pollMayStart();
        return -1;
    }
    return 0;
}

void KxbusPortHandover::updateProgress(float progress)
{
    if (mOperation != Operation::Update)
        return;
    produce(UpdateProgressPath, qBound(1, qRound(progress), 100));
}

// The updater numbers the units from 1 and counts them; it ends with 0, 0
// before its result.
void KxbusPortHandover::updateUnit(int unit, int count)
{
    if (mOperation != Operation::Update)
        return;
    produce(UpdateUnitCountPath, count);
    produce(UpdateUnitPath, unit);
}

void KxbusPortHandover::updateResult(int result)
{
    const Operation done = mOperation;
    mOperation = Operation::None;
    if (done == Operation::Detection) {
        produce(ForceDetectionPath, 0);
        produce(HostBreakStatePath, 0);
        emit pollMayStart();
        return;
    }
    if (done != Operation::Update)
        return;
    emit pollMayStart();
    qCInfo(lcKxbusInterface).noquote() << HandoverTag << "Bus update ended with" << result;
    // The result comes before the progress returns to 0, as the page reads it.
    produce(UpdateResultPath, result);
    produce(UpdateProgressPath, 0);
    produce(UpdateStartPath, 0);
}

void KxbusPortHandover::deviceDiscovered(uint32_t versionNumber)
{
    if (mOperation != Operation::Detection)
        return;
    produce(DetectedProductIdPath, int(kxbusversion::productId(versionNumber)));
}

void KxbusPortHandover::startSystemConfig()
{
    if (mSystemConfig || !mService)
        return;
    mSystemConfig = std::make_unique<KxbusSystemConfig>(mSystemLocation, mService);
    if (KxQItem* connectItem = mService->itemGet(SystemConfigConnectPath))
        connect(connectItem, &KxQItem::valueChanged, this,
                &KxbusPortHandover::systemConfigConnectChanged);
}

void KxbusPortHandover::stopSystemConfig()
{
    if (!mSystemConfig)
        return;
    mSystemConfig->close();
    mSystemConfig.reset();
}

void KxbusPortHandover::disconnectSystemConfig()
{
    KxQItem* connectItem =
        mSystemConfig && mService ? mService->itemGet(SystemConfigConnectPath) : nullptr;
    if (connectItem && connectItem->getLocalValue().toInt() != 0)
        connectItem->setValue(0);
}

int KxbusPortHandover::releasePort(KxQItem* item, const QVariant& value)
{
    item->produceValue(value, KxQItem::Synchronized, true);
    if (value.toInt() != 1)
        return 0;
    // The configuration takes the port: a forced detection lets go of it,
    // and the interface shows itself disconnected until it is handed back.
    if (mOperation == Operation::Detection)
        KxbusUpdater::instance().stopForcedDetection();
    mPortReleased = true;
    emit pollMustStop();
    qCInfo(lcKxbusInterface).noquote()
        << HandoverTag << "Port" << mSystemLocation << "handed to the system configuration";
    emit configurationHoldsPort(true);
    return 0;
}

void KxbusPortHandover::systemConfigConnectChanged(const QVariant& value)
{
    if (value.toInt() != 0 || !mService)
        return;
    qCInfo(lcKxbusInterface).noquote()
        << HandoverTag << "Port" << mSystemLocation << "back from the system configuration";
    mPortReleased = false;
    emit pollMayStart();
    emit configurationHoldsPort(false);
}

void KxbusPortHandover::builtInFirmwareFile(int productId, QString* file, int* version) const
{
    if (mFirmwareFolder.isEmpty() || productId < 0)
        return;
    const QDir folder(mFirmwareFolder);
    const QStringList names = folder.entryList({QStringLiteral("*.vff")}, QDir::Files, QDir::Name);
    // Each file says what it is for: its name is no promise.
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        const QVariantMap info = KxbusUpdater::instance().firmwareInfo(path);
        bool ok = false;
        const int forProduct = info.value(QStringLiteral("prodIds")).toString().toInt(&ok);
        const int appVersion = info.value(QStringLiteral("appVersion"), -1).toInt();
        if (ok && forProduct == productId && appVersion > *version) {
            *file = path;
            *version = appVersion;
        }
    }
}
