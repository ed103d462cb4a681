#include "security/quickconnect/QuickConnectFromQR.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "platform/logcore/LogSecret.h"
#include "security/quickconnect/QuickConnectPayload.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaObject>
#include <QtCore/QSettings>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

Q_LOGGING_CATEGORY(lcQuickConnect, "kx.security.quickconnect")

namespace {

constexpr char kTag[] = "[QCFQR]";
constexpr char kPortalInterfacePrefix[] = "com.duraraverodiz.swinterface.mqtt_qpn_";

QString gShortLinkHost;

bool isKnown(const KxQItem* item)
{
    return item && item->state() == KxQItem::Synchronized;
}

QString knownText(const KxQItem* item)
{
    return isKnown(item) ? item->getLocalValue().toString() : QString();
}

QString valueText(KxQItem* item)
{
    return item ? item->getValue().toString() : QString();
}

} // namespace

QuickConnectFromQR* QuickConnectFromQR::getInstance()
{
    // Lives until the process ends, like the QML context that shows it.
    static auto* instance = new QuickConnectFromQR(gShortLinkHost);
    return instance;
}

void QuickConnectFromQR::setShortLinkHost(const QString& host)
{
    gShortLinkHost = host;
}

QuickConnectFromQR::QuickConnectFromQR(const QString& shortLinkHost, QObject* parent)
    : QObject(parent), mShortLinkHost(shortLinkHost.toLower()), mSignedIn([] { return false; })
{
    mTimeout.setSingleShot(true);
    connect(&mTimeout, &QTimer::timeout, this, &QuickConnectFromQR::onTimeout);
    connect(this, &QuickConnectFromQR::enqueueHandleUrl, this,
            &QuickConnectFromQR::internalHandleUrl, Qt::QueuedConnection);
    connect(this, &QuickConnectFromQR::startDiscovery, this, &QuickConnectFromQR::deviceScanStart);
    connect(this, &QuickConnectFromQR::endDiscovery, this, &QuickConnectFromQR::deviceScanStop);
}

QuickConnectFromQR::~QuickConnectFromQR() = default;

void QuickConnectFromQR::handleUrl(const QString& url)
{
    emit enqueueHandleUrl(url);
}

QString QuickConnectFromQR::linkForLog(const QString& url)
{
    QUrl parsed(url, QUrl::TolerantMode);
    QUrlQuery query(parsed);
    if (!query.hasQueryItem(QStringLiteral("e")))
        return url;
    const qsizetype length = query.queryItemValue(QStringLiteral("e")).size();
    query.removeAllQueryItems(QStringLiteral("e"));
    query.addQueryItem(QStringLiteral("e"), QStringLiteral("<%1 chars>").arg(length));
    parsed.setQuery(query);
    return parsed.toString();
}

bool QuickConnectFromQR::internalHandleUrl(const QString& url)
{
    resetUrl();
    mRemoteTimeout = false;
    if (url.size() > kMaxLinkLength) {
        qCWarning(lcQuickConnect).noquote()
            << kTag << "ERROR: INVALID URL: a link of" << url.size() << "characters";
        return false;
    }

    const QUrl parsed(url, QUrl::TolerantMode);
    const QUrlQuery query(parsed);
    qCWarning(lcQuickConnect).noquote() << kTag << "internalHandleUrl" << linkForLog(url);

    const QString scheme = parsed.scheme().toLower();
    const bool remote =
        (scheme == QLatin1String("tamselo-connect") &&
         parsed.host(QUrl::FullyDecoded).toLower() == QLatin1String("remote-product")) ||
        (scheme == QLatin1String("https") &&
         parsed.path(QUrl::FullyDecoded).toLower().contains(QLatin1String("tcrp")) &&
         !mShortLinkHost.isEmpty() && parsed.host().toLower() == mShortLinkHost);
    return remote ? handleRemoteProduct(url, query) : handleQrLink(url, query);
}

bool QuickConnectFromQR::handleRemoteProduct(const QString& url, const QUrlQuery& query)
{
    qCWarning(lcQuickConnect).noquote() << kTag << "internalHandleUrl remote-product";
    const QString installation = query.queryItemValue(QStringLiteral("installation"));
    const QString productIdText = query.queryItemValue(QStringLiteral("productid"));
    const QString serial = query.queryItemValue(QStringLiteral("serial"));
    if (installation.isEmpty()) {
        const QUrl parsed(url, QUrl::TolerantMode);
        qCWarning(lcQuickConnect).noquote()
            << kTag << "ERROR: INVALID URL" << linkForLog(url) << parsed.scheme() << parsed.host();
        return false;
    }
    qCWarning(lcQuickConnect).noquote() << kTag << "INSTALLATION -->" << installation;
    qCWarning(lcQuickConnect).noquote() << kTag << "SERIAL NUMBER -->" << serial << serial.size();
    qCWarning(lcQuickConnect).noquote()
        << kTag << "PRODUCT ID -->" << productIdText << productIdText.size();

    if (!mSignedIn()) {
        emit notSignedIntoQpn();
        return false;
    }
    setRemoteInstallationId(installation);
    setProductId(QuickConnectPayload::productIdFromHex(productIdText));
    setSerialNumber(serial);
    emit startDiscovery();
    mRemoteTimeout = true;
    mTimeout.start(kRemoteTimeoutMs);
    return true;
}

bool QuickConnectFromQR::handleQrLink(const QString& url, const QUrlQuery& query)
{
    using namespace QuickConnectPayload;
    const QString forLog = linkForLog(url);
    qCWarning(lcQuickConnect).noquote() << kTag << "RECEIVED URL -->" << forLog;
    const QString part = query.queryItemValue(QStringLiteral("n"));
    const QString serial = query.queryItemValue(QStringLiteral("s"));
    const QString encrypted = query.queryItemValue(QStringLiteral("e"));
    if (part.isEmpty() || serial.isEmpty() || encrypted.isEmpty()) {
        qCWarning(lcQuickConnect).noquote() << kTag << "ERROR: INVALID URL" << forLog;
        return false;
    }
    qCWarning(lcQuickConnect).noquote() << kTag << "SERIAL NUMBER -->" << serial << serial.size();
    qCWarning(lcQuickConnect).noquote() << kTag << "PART NUMBER -->" << part << part.size();

    const QByteArray key = QSettings()
                               .value(QLatin1String(kKeySetting), QLatin1String(kDefaultKey))
                               .toString()
                               .toUtf8();
    QString text;
    const Error error = decrypt(key, nonceFor(serial), encrypted, &text);
    if (error != Error::None) {
        switch (error) {
        case Error::NoTag:
            qCWarning(lcQuickConnect).noquote() << kTag << "Unsupported MIC size";
            break;
        case Error::TagMismatch:
            qCWarning(lcQuickConnect).noquote() << kTag << "MIC mismatch";
            break;
        case Error::ShortNonce:
            qCWarning(lcQuickConnect).noquote() << kTag << "serial number too short for a nonce";
            break;
        case Error::ShortKey:
            qCWarning(lcQuickConnect).noquote() << kTag << "quick-connect key too short";
            break;
        case Error::TooLong:
        case Error::NotText:
        case Error::None:
            break;
        }
        qCWarning(lcQuickConnect).noquote()
            << kTag << "ERROR DECRYPTING DATA -->" << kxlog::secret(encrypted);
        resetUrl();
        return false;
    }

    const Fields fields = parseFields(text);
    if (!fields.valid) {
        qCWarning(lcQuickConnect).noquote() << kTag << "ERROR: INVALID DECRYPTED DATA -->";
        resetUrl();
        return false;
    }
    setProductId(fields.productId);
    setBlePincode(fields.blePincode);
    setBleMacAddress(fields.bleMacAddress);
    setWifiSsid(fields.wifiSsid);
    setWifiPassword(fields.wifiPassword);
    setQpnId(fields.qpnId);
    setPayload(fields.payload);
    setPartNumber(part);
    setSerialNumber(serial);
    emit startDiscovery();
    mTimeout.start(kQrTimeoutMs);
    return true;
}

void QuickConnectFromQR::onTimeout()
{
    const bool remote = mRemoteTimeout;
    mRemoteTimeout = false;
    resetUrl();
    if (remote)
        emit remoteInstallationNotFound();
}

void QuickConnectFromQR::resetUrl()
{
    qCWarning(lcQuickConnect).noquote() << kTag << "resetUrl";
    setSerialNumber(QString());
    setPartNumber(QString());
    setPayload(QString());
    setProductId(QString());
    setInstallationProductId(QString());
    setBleMacAddress(QString());
    setBlePincode(QString());
    setQpnId(QString());
    setWifiSsid(QString());
    setWifiPassword(QString());
    setDeviceUniqueId(QString());
    setDeviceFound(false);
    setDeviceConnectable(false);
    setInstallationFound(false);
    setRemoteInstallation(QString());
    setRemoteInstallationId(QString());
    mTimeout.stop();
    emit endDiscovery();
}

// ---- search ----

void QuickConnectFromQR::deviceScanStart()
{
    mSearching = true;
    if (mPassPending)
        return;
    mPassPending = true;
    QMetaObject::invokeMethod(this, "deviceScanWork", Qt::QueuedConnection);
}

void QuickConnectFromQR::watch(KxQItem* item, bool values)
{
    if (!item)
        return;
    if (values) {
        connect(item, &KxQItem::valueChanged, this, &QuickConnectFromQR::deviceScanStart,
                Qt::UniqueConnection);
        return;
    }
    connect(item, &KxQItem::childAdded, this, &QuickConnectFromQR::deviceScanStart,
            Qt::UniqueConnection);
    connect(item, &KxQItem::stateChanged, this, &QuickConnectFromQR::deviceScanStart,
            Qt::UniqueConnection);
}

void QuickConnectFromQR::unwatch(KxQItem* item)
{
    if (item)
        disconnect(item, nullptr, this, nullptr);
}

void QuickConnectFromQR::deviceScanStop()
{
    mPassPending = false;
    if (!mSearching)
        return;
    mSearching = false;
    qCWarning(lcQuickConnect).noquote() << kTag << "QuickConnectFromQR::deviceScanStop()";
    KxQItem* root = KxQItems::getRoot();
    if (!root)
        return;
    unwatch(root);
    static const char* const kWatched[] = {"QpnId",       "Serial",    "CustomName",
                                           "Connectable", "ProductId", "Mgmt/Connection"};
    for (KxQItem* service : root->itemChildren()) {
        unwatch(service);
        for (const char* path : kWatched)
            unwatch(service->itemGet(QLatin1String(path)));
    }
}

void QuickConnectFromQR::deviceScanWork()
{
    // A stop after the pass was scheduled leaves nothing to do.
    if (!mPassPending)
        return;
    mPassPending = false;
    ++mPassesRun;
    const bool remote = !mRemoteInstallationId.isEmpty();
    if (!remote && mSerialNumber.isEmpty()) {
        setDeviceUniqueId(QString());
        setDeviceFound(false);
        setDeviceConnectable(false);
        return;
    }
    KxQItem* root = KxQItems::getRoot();
    if (!root) {
        qCWarning(lcQuickConnect).noquote() << kTag << "No root item";
        return;
    }
    connect(root, &KxQItem::childAdded, this, &QuickConnectFromQR::deviceScanStart,
            Qt::UniqueConnection);
    connect(root, &KxQItem::childAboutToBeRemoved, this, &QuickConnectFromQR::deviceScanStart,
            Qt::UniqueConnection);

    // A copy: nothing below changes the root's children, but the list is
    // taken once all the same.
    const std::vector<KxQItem*> services = root->itemChildren();
    for (KxQItem* service : services) {
        if (scanService(service, remote))
            return;
    }
    if (remote) {
        setDeviceFound(false);
        setDeviceConnectable(false);
    } else {
        setDeviceUniqueId(QString());
        setDeviceFound(true);
        setDeviceConnectable(false);
    }
}

bool QuickConnectFromQR::scanService(KxQItem* service, bool remote)
{
    const KxQItem* parentDevice = service->itemGet(QStringLiteral("Interfaces/ParentDevice"));
    const bool portal = parentDevice && parentDevice->getLocalValue().toString().startsWith(
                                            QLatin1String(kPortalInterfacePrefix));
    if (portal) {
        KxQItem* qpnIdItem = service->itemGetOrCreate(QStringLiteral("QpnId"), true, false);
        QString portalId;
        if (isKnown(qpnIdItem)) {
            portalId = qpnIdItem->getLocalValue().toString();
        } else if (qpnIdItem) {
            watch(qpnIdItem, true);
            qpnIdItem->getValue();
        }
        if (!remote || portalId != mRemoteInstallationId || mInstallationFound)
            return false;
        KxQItem* productItem = service->itemGet(QStringLiteral("ProductId"));
        qCWarning(lcQuickConnect).noquote()
            << kTag << "QuickConnectFromQR::deviceScanEvent FOUND QPN REMOTE INSTALLATION"
            << service->uniqueId() << valueText(productItem);
        setInstallationProductId(
            QString::number(productItem ? productItem->getValue().toInt() : 0));
        setRemoteInstallation(service->uniqueId());
        setInstallationFound(true);
        if (mSerialNumber.isEmpty())
            return true;
    }

    watch(service, false);

    if (remote) {
        KxQItem* serialItem = service->itemGet(QStringLiteral("Serial"));
        if (!serialItem)
            return false;
        const QString serial = valueText(serialItem).toLower();
        const QString wanted = mSerialNumber.toLower();
        if (!serial.isEmpty() && !wanted.isEmpty() &&
            (serial.contains(wanted) || wanted.contains(serial))) {
            KxQItem* productItem = service->itemGet(QStringLiteral("ProductId"));
            const QString product = valueText(productItem);
            if (mDeviceUniqueId.isEmpty())
                qCWarning(lcQuickConnect).noquote()
                    << kTag << "QuickConnectFromQR::deviceScanEvent -->FOUND QPN REMOTE DEVICE"
                    << mSerialNumber << service->uniqueId() << (portal ? "true" : "false")
                    << product;
            setProductId(product);
            setDeviceUniqueId(service->uniqueId());
            return true;
        }
        watch(serialItem, true);
        return false;
    }

    KxQItem* nameItem = service->itemGet(QStringLiteral("CustomName"));
    if (!nameItem)
        return false;
    watch(nameItem, true);
    const QString name = valueText(nameItem);
    if (portal || !name.toLower().contains(mSerialNumber.toLower()))
        return false;

    KxQItem* connectableItem = service->itemGet(QStringLiteral("Connectable"));
    watch(connectableItem, true);
    const bool connectable = isKnown(connectableItem) && connectableItem->getLocalValue().toBool();
    KxQItem* connectionItem = service->itemGet(QStringLiteral("Mgmt/Connection"));
    watch(connectionItem, true);
    const bool bluetooth = knownText(connectionItem).toLower().contains(QLatin1String("bluetooth"));
    KxQItem* productItem = service->itemGet(QStringLiteral("ProductId"));
    watch(productItem, true);
    const QString product = knownText(productItem);

    if (!bluetooth)
        return false;
    if (connectable) {
        if (!mDeviceFound)
            qCWarning(lcQuickConnect).noquote()
                << kTag << "QuickConnectFromQR::deviceScanEvent DEVICE QR FOUND " << name
                << mSerialNumber;
        if (!product.isEmpty() && product != mProductId) {
            qCWarning(lcQuickConnect).noquote()
                << kTag
                << "QuickConnectFromQR::deviceScanEvent DEVICE QR FOUND NOT MATCH productId "
                   "changed "
                << mProductId << product;
            setProductId(product);
        }
    } else if (!mDeviceFound) {
        qCWarning(lcQuickConnect).noquote()
            << kTag << " QuickConnectFromQR::deviceScanEvent DEVICE FOUND BUT NOT CONNECTABLE "
            << nameItem->uniqueId() << name << mSerialNumber;
    }
    setDeviceUniqueId(service->uniqueId());
    setDeviceFound(true);
    setDeviceConnectable(connectable);
    return true;
}

// ---- properties ----

namespace {

// Every setter compares first: a change signal means a change.
template <typename T>
void assign(QuickConnectFromQR* object, T& member, const T& value,
            void (QuickConnectFromQR::*changed)())
{
    if (member == value)
        return;
    member = value;
    emit(object->*changed)();
}

} // namespace

void QuickConnectFromQR::setSerialNumber(const QString& value)
{
    assign(this, mSerialNumber, value, &QuickConnectFromQR::serialNumberChanged);
}

void QuickConnectFromQR::setPartNumber(const QString& value)
{
    assign(this, mPartNumber, value, &QuickConnectFromQR::partNumberChanged);
}

void QuickConnectFromQR::setProductId(const QString& value)
{
    assign(this, mProductId, value, &QuickConnectFromQR::productIdChanged);
}

void QuickConnectFromQR::setInstallationProductId(const QString& value)
{
    assign(this, mInstallationProductId, value, &QuickConnectFromQR::installationProductIdChanged);
}

void QuickConnectFromQR::setBleMacAddress(const QString& value)
{
    assign(this, mBleMacAddress, value, &QuickConnectFromQR::bleMacAddressChanged);
}

void QuickConnectFromQR::setBlePincode(const QString& value)
{
    assign(this, mBlePincode, value, &QuickConnectFromQR::blePincodeChanged);
}

void QuickConnectFromQR::setQpnId(const QString& value)
{
    assign(this, mQpnId, value, &QuickConnectFromQR::qpnIdChanged);
}

void QuickConnectFromQR::setWifiSsid(const QString& value)
{
    assign(this, mWifiSsid, value, &QuickConnectFromQR::wifiSsidChanged);
}

void QuickConnectFromQR::setWifiPassword(const QString& value)
{
    assign(this, mWifiPassword, value, &QuickConnectFromQR::wifiPasswordChanged);
}

void QuickConnectFromQR::setPayload(const QString& value)
{
    assign(this, mPayload, value, &QuickConnectFromQR::payloadChanged);
}

void QuickConnectFromQR::setDeviceFound(bool value)
{
    assign(this, mDeviceFound, value, &QuickConnectFromQR::deviceFoundChanged);
}

void QuickConnectFromQR::setRemoteInstallationId(const QString& value)
{
    assign(this, mRemoteInstallationId, value, &QuickConnectFromQR::remoteInstallationIdChanged);
}

void QuickConnectFromQR::setRemoteInstallation(const QString& value)
{
    assign(this, mRemoteInstallation, value, &QuickConnectFromQR::remoteInstallationChanged);
}

void QuickConnectFromQR::setInstallationFound(bool value)
{
    assign(this, mInstallationFound, value, &QuickConnectFromQR::installationFoundChanged);
}

void QuickConnectFromQR::setDeviceConnectable(bool value)
{
    assign(this, mDeviceConnectable, value, &QuickConnectFromQR::deviceConnectableChanged);
}

void QuickConnectFromQR::setDeviceUniqueId(const QString& value)
{
    assign(this, mDeviceUniqueId, value, &QuickConnectFromQR::deviceUniqueIdChanged);
}
