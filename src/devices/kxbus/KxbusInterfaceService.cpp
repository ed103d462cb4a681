#include "devices/kxbus/KxbusInterfaceService.h"

#include "devices/kxbus/KxbusLog.h"
#include "kxbus_common/KxbusVersionNumber.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItemProducer.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QtAlgorithms>

#include <algorithm>

namespace {

constexpr const char* Tag = "[KXBUSIF]";

// The items of the service, by path, so the names live in one place.
const QString ConnectionPath = QStringLiteral("/Mgmt/Connection");
const QString ConnectPath = QStringLiteral("/Connect");
const QString DisconnectSerialPath = QStringLiteral("/SystemConfig/DisconnectSerial");
const QString RecoveringPrefix = QStringLiteral("/RecoveringSettings/");
// What a look at the bus tells.
const QString JdxNotRespondingPath = QStringLiteral("/JdxNotResponding");
// The device page's link: connected once units answer, asked anew by
// writing 1 to /Connect, let go (progress 0) by writing 0.
const QString ConnectedPath = QStringLiteral("/Connected");
const QString ConnectionProgressPath = QStringLiteral("/ConnectionProgress");
const QString ProductIdPath = QStringLiteral("/ProductId");
const QString FirmwareVersionPath = QStringLiteral("/FirmwareVersion");
const QString ShortIdsPath = QStringLiteral("/ShortIds");
const QString NumberOfUnitsPath = QStringLiteral("/Devices/NumberOfDorvas");
// The products of the units, decimal and comma separated: the firmware
// library lists the files of each.
const QString UnitProductIdsPath = QStringLiteral("/Devices/ProductIds");
const QString KxbusErrorPath = QStringLiteral("/KxbusError");
const QString NumberOfPhasesPath = QStringLiteral("/Ac/NumberOfPhases");
const QString BmsVersionPath = QStringLiteral("/Devices/Bms/Version");
const QString FyrVersionPath = QStringLiteral("/Devices/Fyr/Version");
// No frame of ours changes these: the pages read them to offer the controls.
const QString ModeIsAdjustablePath = QStringLiteral("/ModeIsAdjustable");
const QString CurrentLimitIsAdjustablePath =
    QStringLiteral("/Ac/ActiveIn/CurrentLimitIsAdjustable");

class BusProducer : public KxQItemProducer
{
public:
    explicit BusProducer(KxbusInterfaceService* service) : mService(service) {}

    // Plain items: a write goes to the layer, which decides what the item
    // shows afterwards.
    KxQItem* createItem() override { return new KxQItem(this); }

    // Nothing is fetched: a value the layer has not produced cannot be had.
    void requestItemValue(KxQItem* item) override
    {
        if (item->state() == KxQItem::Idle)
            item->setState(KxQItem::Offline);
    }

    int writeItemValue(KxQItem* item, const QVariant& value) override
    {
        return mService->write(item, value);
    }

private:
    KxbusInterfaceService* mService;
};

} // namespace

KxbusInterfaceService::KxbusInterfaceService(KxQItem* root, const QString& firmwareFolder,
                                             QObject* parent)
    : QObject(parent), mRoot(root), mProducer(std::make_unique<BusProducer>(this)),
      mHandover(firmwareFolder)
{
    connect(&mHandover, &KxbusPortHandover::pollMustStop, this, &KxbusInterfaceService::stopPoll);
    connect(&mHandover, &KxbusPortHandover::pollMayStart, this, &KxbusInterfaceService::startPoll);
    connect(&mHandover, &KxbusPortHandover::configurationHoldsPort, this, [this](bool holds) {
        // Disconnected while the configuration holds the port; handed back,
        // a change the device list sees even when /Connect already showed 1.
        if (holds)
            produce(ConnectPath, 0);
        else if (KxQItem* item =
                     mService ? mService->itemGetOrCreate(ConnectPath, true, false) : nullptr)
            item->produceValue(1, KxQItem::Synchronized, true);
    });
    mPollTimer.setSingleShot(true);
    mPollTimer.setInterval(PollIntervalMs);
    connect(&mPollTimer, &QTimer::timeout, this, &KxbusInterfaceService::startPoll);
    connect(&mPoll, &KxbusBusPoll::finished, this, &KxbusInterfaceService::publishPoll);
}

KxbusInterfaceService::~KxbusInterfaceService()
{
    close();
}

std::unique_ptr<KxbusInterfaceService> KxbusInterfaceService::create(KxQItem* root,
                                                                     const QString& firmwareFolder)
{
    auto layer = std::make_unique<KxbusInterfaceService>(root, firmwareFolder);
    const QString scenario = qEnvironmentVariable(ScenarioVariable);
    QString error;
    if (!scenario.isEmpty() && !layer->enterScenario(scenario, &error))
        qCCritical(lcKxbusInterface).noquote()
            << Tag << "Bus scenario" << scenario << "not usable:" << error;
    return layer;
}

QString KxbusInterfaceService::serviceUid(const QString& systemLocation)
{
    QString name = QFileInfo(systemLocation).fileName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("port");
    return QStringLiteral("com.duraraverodiz.inverter.kxbus.jd3_") + name;
}

KxQItem* KxbusInterfaceService::service() const
{
    return mService.data();
}

QString KxbusInterfaceService::uid() const
{
    return mService ? mService->id() : QString();
}

bool KxbusInterfaceService::enterScenario(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A scenario is a small file; anything larger is not one.
    constexpr qint64 MaxScenarioBytes = 1 << 20;
    if (file.size() > MaxScenarioBytes) {
        if (error)
            *error = QStringLiteral("file too large");
        return false;
    }
    KxbusScenario scenario;
    if (!scenario.load(file.readAll(), error))
        return false;
    mScenario = std::move(scenario);
    mScenarioActive = true;
    qCWarning(lcKxbusInterface).noquote()
        << Tag << "***** The bus interface serves a SIMULATED scenario from" << fileName
        << "- no bus unit is asked for its values *****";
    if (mService)
        publish();
    return true;
}

void KxbusInterfaceService::setSerial(const QString& systemLocation)
{
    mSystemLocation = systemLocation;
}

void KxbusInterfaceService::close()
{
    mOpenFailure = {};
    stopPoll();
    mPollTimer.stop();
    if (!mService)
        return;
    mHandover.stopSystemConfig();
    mHandover.attach(nullptr, {});
    KxQItem* service = mService;
    mService = nullptr;
    if (KxQItem* parent = service->itemParent())
        parent->itemRemoveChild(service);
}

void KxbusInterfaceService::start()
{
    if (mSystemLocation.isEmpty() || !mRoot)
        return;
    const QString id = serviceUid(mSystemLocation);
    if (mService && mService->id() != id)
        close();
    if (!mService) {
        auto* service = new KxQItemLocal(mProducer.get());
        if (!mRoot->itemAddChild(id, service)) {
            delete service;
            qCWarning(lcKxbusInterface).noquote() << Tag << "Service" << id << "already exists";
            return;
        }
        mProducer->setServices(service);
        mService = service;
        qCInfo(lcKxbusInterface).noquote()
            << Tag << "Bus interface on" << mSystemLocation << "published as" << id
            << (mScenarioActive ? "(scenario)" : "(update items only)");
    }
    mHandover.attach(mService, mSystemLocation);
    publish();
    if (!mScenarioActive)
        mHandover.startSystemConfig();
    startPoll();
    // The device lists show a service once it is synchronized: the bus row
    // is there from the moment the interface is found, before any unit answers.
    mService->setState(KxQItem::Synchronized);
}

void KxbusInterfaceService::produce(const QString& path, const QVariant& value)
{
    KxbusPortHandover::produce(mService, path, value);
}

void KxbusInterfaceService::publish()
{
    produce(ConnectionPath, QStringLiteral("ZI.Var"));
    produce(ConnectPath, 1);
    mHandover.publish();
    if (!mScenarioActive) {
        produce(ModeIsAdjustablePath, 0);
        produce(CurrentLimitIsAdjustablePath, 0);
        return;
    }
    if (mScenario.answerDelayMs() > 0)
        QTimer::singleShot(mScenario.answerDelayMs(), this,
                           &KxbusInterfaceService::publishScenario);
    else
        publishScenario();
}

void KxbusInterfaceService::publishScenario()
{
    if (!mService || !mScenarioActive)
        return;
    for (auto it = mScenario.items().cbegin(); it != mScenario.items().cend(); ++it)
        produce(it.key(), it.value());
    for (auto it = mScenario.settings().cbegin(); it != mScenario.settings().cend(); ++it) {
        produce(it.key(), it->value);
        KxQItem* item = mService ? mService->itemGet(it.key()) : nullptr;
        if (!item)
            continue;
        item->itemProduceProperty("min", it->min);
        item->itemProduceProperty("max", it->max);
        item->itemProduceProperty("default", it->defaultValue);
    }
}

bool KxbusInterfaceService::isLocalPath(const QString& path)
{
    // What the pages keep on the service for themselves, and what the
    // interface takes without a bus: taken at once.
    return path == ConnectPath || path == DisconnectSerialPath || path.startsWith(RecoveringPrefix);
}

int KxbusInterfaceService::write(KxQItem* item, const QVariant& value)
{
    if (!mService || !item)
        return -1;
    const QString path = item->getRelId(mService);
    int result = 0;
    if (mHandover.write(path, item, value, &result))
        return result;
    if (isLocalPath(path)) {
        item->produceValue(value, KxQItem::Synchronized, true);
        // The pages ask the bus anew by writing 1, and let go with 0.
        if (path == ConnectPath && !mScenarioActive) {
            if (value.toInt() == 0)
                produce(ConnectionProgressPath, 0);
            else if (!mPoll.isRunning())
                startPoll();
        }
        return 0;
    }
    if (!mScenarioActive) {
        // No frame of ours carries a unit's settings: a write that cannot
        // reach them is refused and the item keeps what it showed.
        qCInfo(lcKxbusInterface).noquote()
            << Tag << "Write of" << path << "not taken: no bus frame carries it";
        item->produceValue(
            item->getLocalValue(),
            item->getLocalValue().isValid() ? KxQItem::Synchronized : KxQItem::Offline, true);
        return -1;
    }
    if (!mScenario.accepts(path, value)) {
        qCInfo(lcKxbusInterface).noquote()
            << Tag << "Scenario refuses" << value << "for" << path << "(out of range)";
        item->produceValue(item->getLocalValue(), KxQItem::Synchronized, true);
        return -1;
    }
    // The unit takes its time: the item stays storing until the echo.
    item->setState(KxQItem::Storing);
    QPointer<KxQItem> target(item);
    QTimer::singleShot(mScenario.echoDelayMs(), this, [target, value] {
        if (target && !target->isRemoved())
            target->produceValue(value, KxQItem::Synchronized);
    });
    return 0;
}

void KxbusInterfaceService::startPoll()
{
    if (mScenarioActive || !mService || mSystemLocation.isEmpty())
        return;
    // Someone else holds the port: asked again once it is handed back.
    if (mHandover.holdsPort())
        return;
    mPollTimer.stop();
    mPoll.start(mSystemLocation);
}

void KxbusInterfaceService::stopPoll()
{
    mPoll.stop();
    mPollTimer.stop();
}

int KxbusInterfaceService::busError(const QList<KxbusBusPoll::Unit>& units)
{
    if (units.isEmpty())
        return NoError;
    const KxbusBusPoll::Unit* master = nullptr;
    quint32 present = 0;
    for (const KxbusBusPoll::Unit& unit : units) {
        if (unit.shortAddress == 0 && !master)
            master = &unit;
        if (unit.shortAddress < 32)
            present |= 1u << unit.shortAddress;
    }
    if (!master)
        return PhaseMasterMissing;
    const auto found = units.size();
    // A configuration names the short ids its system has, one bit each.
    if ((master->expectedIds & ~1u) != 0 && found == 1)
        return NoOtherDevice;
    // Each unit knows which units the system has; one that disagrees with
    // the bus is as wrong as the master. Units sharing a short id (as
    // shipped, each the master of a system of its own) are more units
    // than any configuration names.
    for (const KxbusBusPoll::Unit& unit : units)
        if (unit.expectedIds != present || qsizetype(qPopulationCount(unit.expectedIds)) != found)
            return ExpectedDevicesError;
    return NoError;
}

void KxbusInterfaceService::publishPoll(const KxbusBusPoll::Result& result)
{
    mOpenFailure = result.openFailure;
    if (!mService)
        return;
    mPollTimer.start();
    const auto unset = [this](const QString& path) {
        if (KxQItem* item = mService->itemGetOrCreate(path, true, false))
            item->produceValue(QVariant(), KxQItem::Offline);
    };
    const auto produceOrUnset = [this, &unset](const QString& path, quint32 value) {
        if (value)
            produce(path, value);
        else
            unset(path);
    };
    produce(JdxNotRespondingPath, result.interfaceAnswered ? 0 : 1);
    const bool unitsAnswer = !result.units.isEmpty();
    produce(ConnectedPath, unitsAnswer ? 1 : 0);
    produce(ConnectionProgressPath, unitsAnswer ? 1 : 0);
    QList<KxbusBusPoll::Unit> units = result.units;
    // The unit the service speaks for: the phase master, else the lowest.
    std::sort(units.begin(), units.end(), [](const auto& a, const auto& b) {
        return a.shortAddress != b.shortAddress ? a.shortAddress < b.shortAddress : a.id < b.id;
    });
    if (units.isEmpty()) {
        for (const QString& path : {ProductIdPath, FirmwareVersionPath, ShortIdsPath,
                                    KxbusErrorPath, NumberOfPhasesPath, UnitProductIdsPath})
            unset(path);
        // A silent interface tells nothing of the units behind it.
        if (result.interfaceAnswered)
            produce(NumberOfUnitsPath, 0);
        else
            unset(NumberOfUnitsPath);
    } else {
        const quint32 v = units.constFirst().versionNumber;
        produce(ProductIdPath, int(kxbusversion::productId(v)));
        produce(FirmwareVersionPath, int(kxbusversion::firmwareVersion(v)));
        quint32 shortIds = 0;
        QList<quint8> phases;
        QStringList productIds;
        bool allConfigs = true;
        for (const KxbusBusPoll::Unit& unit : std::as_const(units)) {
            const QString id = QString::number(kxbusversion::productId(unit.versionNumber));
            if (!productIds.contains(id))
                productIds.append(id);
            if (unit.shortAddress < 32)
                shortIds |= 1u << unit.shortAddress;
            allConfigs = allConfigs && unit.configRead;
            if (!phases.contains(unit.relativePhase))
                phases.append(unit.relativePhase);
        }
        produce(ShortIdsPath, shortIds);
        produce(NumberOfUnitsPath, int(units.size()));
        produce(UnitProductIdsPath, productIds.join(QLatin1Char(',')));
        // Without every configuration the error is not known.
        if (allConfigs) {
            produce(KxbusErrorPath, busError(units));
            produce(NumberOfPhasesPath, int(phases.size()));
        } else {
            unset(KxbusErrorPath);
            unset(NumberOfPhasesPath);
        }
    }
    produceOrUnset(BmsVersionPath, result.bmsWord);
    produceOrUnset(FyrVersionPath, result.fyrWord);
    qCInfo(lcKxbusInterface).noquote()
        << Tag << "Bus on" << mSystemLocation << ":"
        << (result.interfaceAnswered ? "interface answers," : "interface silent,") << units.size()
        << "unit(s)";
}
