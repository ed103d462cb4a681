#include "firmware/updaters/KxIfHttpUpdater.h"

#include "firmware/formats/FirmwareLog.h"
#include "firmware/updaters/HttpUpdater.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "registers/support/Cbor.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace R = UpdateRegister;
using KxIf::Address;
using KxIf::CtrlMessage;
using KxIf::Message;

namespace {

const QString FirmwarePath = QStringLiteral("/firmware.bin");
const QString ProbePath = QStringLiteral("/commonDataRead");

// Where the status arrays carry the station's address on each network.
constexpr int EthernetStatusLength = 7;
constexpr int EthernetAddressIndex = 3;
constexpr int WiFiStatusLength = 8;
constexpr int WiFiAddressIndex = 7;

const char* networkName(bool viaWiFi)
{
    return viaWiFi ? "WiFi" : "Ethernet";
}

// The station's product ids, as its web server names them.
bool isStationProductId(const QString& text)
{
    bool ok = false;
    const uint id = text.toUInt(&ok, 16);
    return ok && ((id >= 0xC023 && id <= 0xC027) || (id >= 0xC070 && id <= 0xC07F));
}

} // namespace

KxIfHttpUpdater::KxIfHttpUpdater(EvcsUpdateFinder* updateFinder, QObject* parent)
    : QObject(parent), finder(updateFinder)
{
    probeTimer.setInterval(ProbeIntervalMs);
    connect(&probeTimer, &QTimer::timeout, this, &KxIfHttpUpdater::onCheckHttpServiceTimerTimeout,
            Qt::QueuedConnection);
}

KxIfHttpUpdater::~KxIfHttpUpdater() = default;

KxIfHttpUpdater::DeviceInfo* KxIfHttpUpdater::record(const Address& address) const
{
    const auto it = devices.constFind(address);
    return it == devices.cend() ? nullptr : it->get();
}

void KxIfHttpUpdater::passDown(const Message& message)
{
    if (mSubscriber)
        mSubscriber->notify(message);
}

QUrl KxIfHttpUpdater::url(const QString& host, const QString& path) const
{
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setHost(host, QUrl::DecodedMode);
    u.setPath(path, QUrl::DecodedMode);
    if (httpPort > 0)
        u.setPort(httpPort);
    return u;
}

void KxIfHttpUpdater::setUpdateContent(const Address& address, const QByteArray& content)
{
    if (DeviceInfo* info = record(address))
        info->updateContent = content;
    else
        tcDebug(lcHttpUploadStation)
            << "setUpdateContent"
            << "for unknown device" << address.interfaceId << address.deviceId;
}

// ---- register traffic ----------------------------------------------------------

void KxIfHttpUpdater::notify(const Message& message)
{
    DeviceInfo* info = record({message.interfaceId, message.deviceId});
    if (!info) {
        passDown(message);
        return;
    }
    const bool registerValue = message.data && message.length >= 1 && message.length <= 4;
    const quint32 value = registerValue ? UpdateChain::le32(message.data, message.length) : 0;
    switch (message.registerId) {
    case R::ProductId:
        if (registerValue) {
            const auto productId = quint16(value >> 8);
            if (!info->productIdKnown || productId != info->productId) {
                info->productId = productId;
                info->productIdKnown = true;
            }
        }
        break;
    case R::AppVersion:
        if (registerValue) {
            info->appVersion = value;
            info->appVersionKnown = true;
            checkUpdates(*info);
        }
        break;
    case R::EvcsEthernetStatus:
        networkStatus(*info, message, false);
        break;
    case R::EvcsNetworkStatus:
        networkStatus(*info, message, true);
        break;
    case R::UpdateAvailable:
        // The recomputation has just sent this updater's own offer instead.
        if (message.result == Message::Ok && info->isDataReady() && checkUpdates(*info))
            return;
        break;
    default:
        break;
    }
    passDown(message);
}

std::optional<QString> KxIfHttpUpdater::stationAddress(const QByteArray& payload, bool viaWiFi)
{
    QDataStream stream(payload);
    const Cbor item(stream);
    const int length = viaWiFi ? WiFiStatusLength : EthernetStatusLength;
    if (item.kind() != Cbor::Array || item.toArray().size() < length)
        return std::nullopt;
    QString text = item.toArray().at(viaWiFi ? WiFiAddressIndex : EthernetAddressIndex).toString();
    text.remove(QChar(0));
    return text;
}

std::optional<bool> KxIfHttpUpdater::stationAnswered(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    return isStationProductId(object.value(QLatin1String("pid")).toVariant().toString()) ||
           !object.value(QLatin1String("sn")).toVariant().toString().isEmpty();
}

void KxIfHttpUpdater::networkStatus(DeviceInfo& info, const Message& message, bool viaWiFi)
{
    const QByteArray payload(reinterpret_cast<const char*>(message.data),
                             message.data ? message.length : 0);
    const std::optional<QString> address = stationAddress(payload, viaWiFi);
    if (!address)
        return;
    const QString& text = *address;
    QString& stored = viaWiFi ? info.wifiAddress : info.ethernetAddress;
    bool& reachable = viaWiFi ? info.reachableViaWiFi : info.reachableViaEthernet;
    if (!text.isEmpty() && text != stored) {
        // Nobody has confirmed a station at the new address yet.
        reachable = false;
        stored = text;
    }
    if (!info.isDataReady())
        return;
    checkUpdates(info);
    if (!reachable && !stored.isEmpty())
        checkHttpService(info, viaWiFi);
}

bool KxIfHttpUpdater::checkUpdates(DeviceInfo& info)
{
    if (!finder)
        return false;
    const EvcsUpdateFinder::DeviceInfo device{kx::ProdId(info.productId),
                                              kx::AppVersion(info.appVersion >> 8)};
    EvcsUpdateFinder::UpdateInfo update;
    const bool found = finder->findUpdate(device, update);
    const quint16 flags = quint16(update.updateAvailable) | quint16(update.mandatory) << 1;
    info.offer = UpdateChain::offerRecord(flags, info.appVersion, update.appVersion.number() << 8);
    if (!found)
        return false;
    info.updateContent = finder->readFile(update.fileName);
    tcDebug(lcHttpUploadStation) << "checkUpdates"
                                 << "updateFound"
                                 << "| Valid?" << update.updateAvailable << "| Mandatory?"
                                 << update.mandatory << "| From" << (info.appVersion >> 8) << "| To"
                                 << update.appVersion.number() << "| File" << update.fileName
                                 << "| File size" << info.updateContent.size();
    UpdateChain::notifyDown(mSubscriber, info.address, R::UpdateAvailable, info.offer.data(),
                            quint16(info.offer.size()));
    return true;
}

bool KxIfHttpUpdater::publishRequest(const Message& message)
{
    if (message.registerId == R::UpdateAvailable) {
        DeviceInfo* info = record({message.interfaceId, message.deviceId});
        if (info && (info->offer[0] & 0x01)) {
            UpdateChain::notifyDown(mSubscriber, info->address, R::UpdateAvailable,
                                    info->offer.data(), quint16(info->offer.size()));
            return true;
        }
    }
    return mPublisher ? mPublisher->publishRequest(message) : false;
}

int KxIfHttpUpdater::read(Message& message)
{
    if (message.registerId == R::UpdateAvailable) {
        DeviceInfo* info = record({message.interfaceId, message.deviceId});
        if (info && (info->offer[0] & 0x01)) {
            if (!message.data)
                return 0;
            const int count = qMin(int(message.length), int(info->offer.size()));
            std::copy_n(info->offer.data(), count, const_cast<quint8*>(message.data));
            return count;
        }
    }
    return mPublisher ? mPublisher->read(message) : 0;
}

bool KxIfHttpUpdater::setRequest(const Message& message)
{
    if (message.registerId == R::UpdateStart) {
        DeviceInfo* info = record({message.interfaceId, message.deviceId});
        if (info && info->isDataReady() && !info->updateContent.isEmpty()) {
            // Taken, and nothing more, while the upload runs.
            if (!info->uploading)
                startUpdate(*info);
            return true;
        }
        // The file on offer could not be read when it was offered (gone,
        // or grown past the readers' bound since it was chosen): the start
        // ends as one whose file cannot be opened.
        if (info && info->isDataReady() && (info->offer[0] & 0x01) && !info->uploading) {
            UpdateChain::notifyStartStatus(mSubscriber, info->address, R::StartedStatus);
            updateError(info->address, FileNotRead);
            return true;
        }
    }
    return mPublisher ? mPublisher->setRequest(message) : false;
}

// ---- control messages --------------------------------------------------------

void KxIfHttpUpdater::notify(const CtrlMessage& message)
{
    const CtrlMessage::Opcode op = message.opcode;
    if (op != CtrlMessage::Added && op != CtrlMessage::Removed && op != CtrlMessage::Connected &&
        op != CtrlMessage::Disconnected)
        return;
    const Address address{message.interfaceId, message.deviceId};
    std::shared_ptr<DeviceInfo> info = devices.value(address);
    const bool fresh = !info;
    if (fresh) {
        info = std::make_shared<DeviceInfo>();
        info->address = address;
    }
    switch (op) {
    case CtrlMessage::Added:
        if (address.deviceId != 0 && fresh)
            devices.insert(address, info);
        return;
    case CtrlMessage::Removed:
        stopChecks();
        devices.remove(address);
        return;
    case CtrlMessage::Connected:
        if (!info->productIdKnown)
            UpdateChain::request(mPublisher, false, address, R::ProductId);
        current = info;
        return;
    case CtrlMessage::Disconnected:
        info->offer = UpdateChain::emptyOffer();
        stopChecks();
        return;
    default:
        return;
    }
}

// ---- reachability --------------------------------------------------------------

bool KxIfHttpUpdater::httpServiceCanBeReachedViaWiFi() const
{
    return current && current->reachableViaWiFi;
}

bool KxIfHttpUpdater::httpServiceCanBeReachedViaEthernet() const
{
    return current && current->reachableViaEthernet;
}

void KxIfHttpUpdater::setHttpServiceCanBeReachedViaWiFi(bool reachable)
{
    if (!current || current->reachableViaWiFi == reachable)
        return;
    current->reachableViaWiFi = reachable;
    emit httpServiceCanBeReachedViaWiFiChanged();
}

void KxIfHttpUpdater::setHttpServiceCanBeReachedViaEthernet(bool reachable)
{
    if (!current || current->reachableViaEthernet == reachable)
        return;
    current->reachableViaEthernet = reachable;
    emit httpServiceCanBeReachedViaEthernetChanged();
}

void KxIfHttpUpdater::stopChecks()
{
    setHttpServiceCanBeReachedViaWiFi(false);
    setHttpServiceCanBeReachedViaEthernet(false);
    probeTimer.stop();
    current.reset();
}

void KxIfHttpUpdater::checkHttpService(DeviceInfo& info, bool viaWiFi)
{
    if (current.get() != &info)
        return;
    const QString host = viaWiFi ? info.wifiAddress : info.ethernetAddress;
    if (host.isEmpty())
        return;
    QPointer<QNetworkReply>& pending = viaWiFi ? info.wifiProbe : info.ethernetProbe;
    if (pending && pending->isRunning())
        return;
    const QUrl probe = url(host, ProbePath);
    tcDebug(lcHttpUploadStation) << "Checking HTTP service via" << networkName(viaWiFi) << "at"
                                 << probe;
    QNetworkRequest request(probe);
    request.setTransferTimeout(ProbeTimeoutMs);
    QNetworkReply* reply = network.get(request);
    pending = reply;
    std::weak_ptr<DeviceInfo> probed = current;
    connect(reply, &QNetworkReply::finished, this, [this, reply, viaWiFi, probed, host] {
        reply->deleteLater();
        // Only the station at the address probed is confirmed by its answer.
        const std::shared_ptr<DeviceInfo> still = probed.lock();
        if (!current || current != still ||
            (viaWiFi ? still->wifiAddress : still->ethernetAddress) != host)
            return;
        probeAnswered(reply, viaWiFi);
    });
}

void KxIfHttpUpdater::probeAnswered(QNetworkReply* reply, bool viaWiFi)
{
    if (reply->error() != QNetworkReply::NoError)
        return;
    const std::optional<bool> answered = stationAnswered(reply->readAll());
    if (!answered)
        return;
    const bool reachable = *answered;
    tcDebug(lcHttpUploadStation) << "HTTP service via" << networkName(viaWiFi) << ":"
                                 << (reachable ? "Reachable" : "Not reachable");
    if (viaWiFi)
        setHttpServiceCanBeReachedViaWiFi(reachable);
    else
        setHttpServiceCanBeReachedViaEthernet(reachable);
    if (!probeTimer.isActive())
        probeTimer.start();
}

void KxIfHttpUpdater::onCheckHttpServiceTimerTimeout()
{
    if (!current) {
        probeTimer.stop();
        return;
    }
    if (!current->isDataReady())
        return;
    const std::shared_ptr<DeviceInfo> info = current;
    if (!info->wifiAddress.isEmpty())
        checkHttpService(*info, true);
    if (!info->ethernetAddress.isEmpty())
        checkHttpService(*info, false);
}

// ---- the upload ------------------------------------------------------------------

void KxIfHttpUpdater::startUpdate(DeviceInfo& info)
{
    const Address address = info.address;
    UpdateChain::notifyStartStatus(mSubscriber, address, R::StartedStatus);
    UpdateChain::notifyProgress(mSubscriber, address, 4);

    // Only an address where a station answered the probe gets the file:
    // a WiFi address nobody confirmed may belong to any other host.
    QString host;
    if (info.reachableViaEthernet && !info.ethernetAddress.isEmpty())
        host = info.ethernetAddress;
    else if (info.reachableViaWiFi && !info.wifiAddress.isEmpty())
        host = info.wifiAddress;
    if (host.isEmpty()) {
        tcDebug(lcHttpUploadStation)
            << "startUpdate"
            << "No station confirmed at" << info.ethernetAddress << info.wifiAddress;
        updateError(address, QNetworkReply::HostNotFoundError);
        return;
    }

    if (!info.uploader) {
        info.uploader = new HttpUpdater(this);
        if (uploadTimeoutMs > 0)
            info.uploader->setTransferTimeout(uploadTimeoutMs);
        connect(
            info.uploader, &HttpUpdater::progress, this,
            [this, address](int value) { updateProgress(address, value); }, Qt::QueuedConnection);
        connect(
            info.uploader, &HttpUpdater::uploadFinished, this,
            [this, address] { updateFinished(address); }, Qt::QueuedConnection);
        connect(
            info.uploader, &HttpUpdater::error, this,
            [this, address](int value) { updateError(address, value); }, Qt::QueuedConnection);
    }
    const QUrl target = url(host, FirmwarePath);
    tcDebug(lcHttpUploadStation) << "startUpdate"
                                 << "Starting update via HTTP at" << target << "for device"
                                 << address.interfaceId << address.deviceId
                                 << "| Update size:" << info.updateContent.size();
    info.progress = 0;
    info.uploading = true;
    info.uploader->uploadFileContent(target, info.updateContent);
}

void KxIfHttpUpdater::updateProgress(Address address, int progress)
{
    DeviceInfo* info = record(address);
    if (!info || progress <= info->progress || progress < 1 || progress > 99)
        return;
    info->progress = progress;
    UpdateChain::notifyProgress(mSubscriber, address, quint8(qMax(progress, 5)));
}

void KxIfHttpUpdater::updateError(Address address, int error)
{
    if (DeviceInfo* info = record(address))
        info->uploading = false;
    UpdateChain::notifyProgress(mSubscriber, address, 0xFF);
    UpdateChain::notifyStartStatus(mSubscriber, address,
                                   quint16(R::FailedStatusBase + (error & 0xFF)));
}

void KxIfHttpUpdater::updateFinished(Address address)
{
    tcDebug(lcHttpUploadStation).nospace()
        << " updateFinished std::pair(" << address.interfaceId << ", " << address.deviceId << ")";
    DeviceInfo* info = record(address);
    if (!info || info->progress > 99)
        return;
    info->uploading = false;
    info->offer = UpdateChain::emptyOffer();
    info->progress = 100;
    QTimer::singleShot(FinishDelayMs, Qt::CoarseTimer, this, [this, address] {
        UpdateChain::notifyProgress(mSubscriber, address, 100);
        UpdateChain::notifyStartStatus(mSubscriber, address, 0);
    });
}
