#include "app/shell/PlatformHelper.h"

#include "app/shell/PlatformHelperDefault.h"
#include "app/shell/SecretClipboard.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QSysInfo>
#include <QtCore/QUrl>

namespace {

constexpr quint64 kPreloadMinTotal = 3ull * 1024 * 1024 * 1024;
constexpr quint64 kPreloadMinAvailable = 800ull * 1024 * 1024;
const QString kMeminfoPath = QStringLiteral("/proc/meminfo");

} // namespace

PlatformHelper* PlatformHelper::instance()
{
    // A function-local static: creation is thread-safe, destruction at exit.
    static PlatformHelper helper;
    return &helper;
}

PlatformHelper::PlatformHelper()
    : mBluetoothEnabled(PlatformHelperDefault::checkBluetoothEnabled()),
      mBluetoothPermissionsGranted(PlatformHelperDefault::checkBluetoothPermissionsGranted()),
      mLocationEnabled(PlatformHelperDefault::checkLocationServicesEnabled())
{
    PlatformHelperDefault::subscribeToBluetoothChanges([this] { onBluetoothStateChanged(); });
    PlatformHelperDefault::subscribeToBluetoothPermissionsChanges(
        [this] { onBluetoothPermissionsChanged(); });
}

void PlatformHelper::setKeepScreenOn(bool keepOn)
{
    PlatformHelperDefault::setKeepScreenOn(keepOn);
    mKeepScreenOn = keepOn;
    // Emitted even without a change: pages use it to re-assert the state.
    emit keepScreenOnChanged();
}

void PlatformHelper::setShowStatusBar(bool show)
{
    mShowStatusBar = show;
    emit showStatusBarChanged();
}

int PlatformHelper::getStatusBarHeight() const
{
    return PlatformHelperDefault::getStatusBarHeight();
}

bool PlatformHelper::isScreenLarge() const
{
    return PlatformHelperDefault::isScreenLarge();
}

void PlatformHelper::shareFile(const QString& url)
{
    // Pages pass plain paths as well as file URLs.
    PlatformHelperDefault::shareFile(QUrl(url, QUrl::TolerantMode));
}

void PlatformHelper::shareText(const QString& text)
{
    PlatformHelperDefault::shareText(text);
}

void PlatformHelper::shareSecret(const QString& text)
{
    SecretClipboard::copyToSystem(text);
}

void PlatformHelper::attachWebBridge(const QString& url)
{
    Q_UNUSED(url)
}

void PlatformHelper::copyText(const QString& text)
{
    PlatformHelperDefault::setClipboardText(text);
}

void PlatformHelper::copyImage(const QImage& image)
{
    PlatformHelperDefault::setClipboardImage(image);
}

bool PlatformHelper::explainOrRequestBluetoothPermissions(bool alreadyExplained)
{
    return PlatformHelperDefault::explainOrRequestBluetoothPermissions(alreadyExplained);
}

void PlatformHelper::setFullScreen(bool fullScreen)
{
    PlatformHelperDefault::setFullScreen(fullScreen);
}

bool PlatformHelper::checkBluetoothPermissionsGranted() const
{
    return PlatformHelperDefault::checkBluetoothPermissionsGranted();
}

void PlatformHelper::setBackgroundNotificationsEnabled(bool enabled)
{
    Q_UNUSED(enabled)
}

bool PlatformHelper::checkLocationServicesEnabled() const
{
    return PlatformHelperDefault::checkLocationServicesEnabled();
}

bool PlatformHelper::checkBluetoothEnabled() const
{
    return PlatformHelperDefault::checkBluetoothEnabled();
}

int PlatformHelper::getStringUtf8Len(const QString& string) const
{
    return int(string.toUtf8().size());
}

float PlatformHelper::getMajorOsVersion() const
{
    return osVersionPart(QSysInfo::productVersion(), 0);
}

float PlatformHelper::getMinorOsVersion() const
{
    return osVersionPart(QSysInfo::productVersion(), 1);
}

float PlatformHelper::getMicroOsVersion() const
{
    return osVersionPart(QSysInfo::productVersion(), 2);
}

QString PlatformHelper::getOsVersionString() const
{
    return QSysInfo::productVersion();
}

void PlatformHelper::openUrlOnSystemWebView(const QString& url)
{
    Q_UNUSED(url)
}

void PlatformHelper::openUrlOnSystemWebAuthMethod(const QString& url)
{
    openUrlOnSystemWebView(url);
}

void PlatformHelper::instantReadoutDeviceChanged(const QString& uid, const QJsonObject& device)
{
    Q_UNUSED(uid)
    Q_UNUSED(device)
}

void PlatformHelper::assignBlePinToMac(const QString& mac, const QString& pin)
{
    Q_UNUSED(mac)
    Q_UNUSED(pin)
}

void PlatformHelper::grabWebViewToImage(QQuickItem* item, const QJSValue& callback)
{
    Q_UNUSED(item)
    Q_UNUSED(callback)
}

void PlatformHelper::provideBlePin(const QString& pin)
{
    Q_UNUSED(pin)
}

bool PlatformHelper::canPreloadWebContent() const
{
    return canPreloadWebContent(totalMemoryBytes(), availableMemoryBytes());
}

QString PlatformHelper::getProductName()
{
    return PlatformHelperDefault::getProductName();
}

QString PlatformHelper::getWriteableLocation()
{
    return PlatformHelperDefault::getWriteableLocation();
}

quint64 PlatformHelper::totalMemoryBytes()
{
    return meminfoValue(kMeminfoPath, QByteArrayLiteral("MemTotal:"));
}

quint64 PlatformHelper::availableMemoryBytes()
{
    return meminfoValue(kMeminfoPath, QByteArrayLiteral("MemAvailable:"));
}

float PlatformHelper::osVersionPart(const QString& version, int index)
{
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (index < 0 || index >= parts.size())
        return 0;
    bool ok = false;
    const float value = parts.at(index).toFloat(&ok);
    return ok ? value : 0;
}

quint64 PlatformHelper::meminfoValue(const QString& path, const QByteArray& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // /proc files report a size of 0, which makes atEnd() true from the
    // start: read until a read gives nothing.
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
        if (!line.startsWith(key))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            return 0;
        bool ok = false;
        const quint64 kib = fields.at(1).toULongLong(&ok, 10);
        return ok ? kib * 1024 : 0;
    }
    return 0;
}

bool PlatformHelper::canPreloadWebContent(quint64 totalBytes, quint64 availableBytes)
{
    const bool totalOk = totalBytes == 0 || totalBytes >= kPreloadMinTotal;
    const bool availableOk = availableBytes == 0 || availableBytes >= kPreloadMinAvailable;
    return totalOk && availableOk;
}

void PlatformHelper::pinCodeRequested(const QString& address)
{
    Q_UNUSED(address)
    mWaitingForPinCode = true;
    emit waitingForBlePinChanged();
}
