#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtQml/QJSValue>

class QQuickItem;

// The one place where the pages and a few back-end services ask the
// operating system for things that differ between platforms. The same pages
// run on phones and desktops, so every operation any platform needs is here;
// on the desktop most are fixed answers (see PlatformHelperDefault).
class PlatformHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool keepScreenOn READ keepScreenOn WRITE setKeepScreenOn NOTIFY keepScreenOnChanged)
    Q_PROPERTY(
        bool showStatusBar READ showStatusBar WRITE setShowStatusBar NOTIFY showStatusBarChanged)
    Q_PROPERTY(QString writeableLocation READ getWriteableLocation NOTIFY writeableLocationChanged)
    Q_PROPERTY(bool isDebugBuild READ isDebugBuild CONSTANT)
    Q_PROPERTY(bool isBetaBuild READ isBetaBuild CONSTANT)
    Q_PROPERTY(int androidSdkVersion READ androidSdkVersion CONSTANT)
    Q_PROPERTY(bool bondingInProgress READ bondingInProgress NOTIFY bondingInProgressChanged)
    Q_PROPERTY(bool bluetoothEnabled READ bluetoothEnabled NOTIFY bluetoothEnabledChanged)
    Q_PROPERTY(bool bluetoothPermissionsGranted READ bluetoothPermissionsGranted NOTIFY
                   bluetoothPermissionsGrantedChanged)
    Q_PROPERTY(bool localNetworkPermissions READ localNetworkPermissions NOTIFY
                   localNetworkPermissionsChanged)
    Q_PROPERTY(bool locationEnabled READ locationEnabled NOTIFY locationEnabledChanged)
    Q_PROPERTY(bool waitingForPinCode READ waitingForPinCode NOTIFY waitingForBlePinChanged)

public:
    // Created on first use, lives until the process ends.
    static PlatformHelper* instance();

    bool keepScreenOn() const { return mKeepScreenOn; }
    void setKeepScreenOn(bool keepOn);
    bool showStatusBar() const { return mShowStatusBar; }
    void setShowStatusBar(bool show);
    bool isDebugBuild() const { return mDebugBuild; }
    // For tests of the debug-only paths; call before any page reads it.
    void setDebugBuild(bool debug) { mDebugBuild = debug; }
    bool isBetaBuild() const { return false; }
    int androidSdkVersion() const { return -1; }
    bool bondingInProgress() const { return false; }
    bool bluetoothEnabled() const { return mBluetoothEnabled; }
    bool bluetoothPermissionsGranted() const { return mBluetoothPermissionsGranted; }
    bool localNetworkPermissions() const { return mLocalNetworkPermissions; }
    bool locationEnabled() const { return mLocationEnabled; }
    bool waitingForPinCode() const { return mWaitingForPinCode; }

    Q_INVOKABLE int getStatusBarHeight() const;
    Q_INVOKABLE bool isScreenLarge() const;
    Q_INVOKABLE void shareFile(const QString& url);
    Q_INVOKABLE void shareText(const QString& text);
    // A password: marked as secret for clipboard managers and taken off the
    // clipboard again after a minute (see SecretClipboard).
    Q_INVOKABLE void shareSecret(const QString& text);
    Q_INVOKABLE void attachWebBridge(const QString& url);
    Q_INVOKABLE void copyText(const QString& text);
    Q_INVOKABLE void copyImage(const QImage& image);
    Q_INVOKABLE bool explainOrRequestBluetoothPermissions(bool alreadyExplained);
    Q_INVOKABLE void setFullScreen(bool fullScreen);
    Q_INVOKABLE bool checkBluetoothPermissionsGranted() const;
    Q_INVOKABLE bool backgroundNotificationsEnabled() const { return false; }
    Q_INVOKABLE void setBackgroundNotificationsEnabled(bool enabled);
    Q_INVOKABLE void requestNotificationPermission() {}
    Q_INVOKABLE bool checkLocationServicesEnabled() const;
    Q_INVOKABLE bool checkBluetoothEnabled() const;
    Q_INVOKABLE void checkLocalNetworkPermissions() {}
    Q_INVOKABLE void openBluetoothSettings() {}
    Q_INVOKABLE void openManageBluetoothPermissions() {}
    Q_INVOKABLE void openLocationSettings() {}
    Q_INVOKABLE void openManageLocalNetworkPermissions() {}
    Q_INVOKABLE int getStringUtf8Len(const QString& string) const;
    Q_INVOKABLE float getMajorOsVersion() const;
    Q_INVOKABLE float getMinorOsVersion() const;
    Q_INVOKABLE float getMicroOsVersion() const;
    Q_INVOKABLE QString getOsVersionString() const;
    Q_INVOKABLE void openUrlOnSystemWebView(const QString& url);
    Q_INVOKABLE void dismissSystemWebView() {}
    Q_INVOKABLE void openUrlOnSystemWebAuthMethod(const QString& url);
    Q_INVOKABLE void quitApp() {}
    Q_INVOKABLE void notifyQtFinishedLoading() {}
    // The hook through which the service run would hand read-out records to
    // the system; static so that the read-out cache needs no instance.
    Q_INVOKABLE static void instantReadoutDeviceChanged(const QString& uid,
                                                        const QJsonObject& device);
    Q_INVOKABLE void assignBlePinToMac(const QString& mac, const QString& pin);
    Q_INVOKABLE void grabWebViewToImage(QQuickItem* item, const QJSValue& callback);
    Q_INVOKABLE void provideBlePin(const QString& pin);
    Q_INVOKABLE void cancelBlePinRequest() {}
    Q_INVOKABLE bool canPreloadWebContent() const;

    static QString getProductName();
    static QString getWriteableLocation();
    static quint64 totalMemoryBytes();
    static quint64 availableMemoryBytes();

    // The parts below the facade, open so that they can be fed other inputs
    // than the running system's.

    // Part `index` (0-based) of a dotted version text as a number; 0 when the
    // part is missing or not a number.
    static float osVersionPart(const QString& version, int index);
    // The value of the line of a meminfo file that begins with `key`, in
    // bytes; 0 when the file, the key or the number is missing.
    static quint64 meminfoValue(const QString& path, const QByteArray& key);
    // The web views are kept loaded only on machines with room for them; a
    // figure of 0 means "unknown" and does not stand in the way.
    static bool canPreloadWebContent(quint64 totalBytes, quint64 availableBytes);

signals:
    void keepScreenOnChanged();
    void writeableLocationChanged();
    void showStatusBarChanged();
    void bondingInProgressChanged();
    void bluetoothEnabledChanged();
    void bluetoothPermissionsGrantedChanged();
    void localNetworkEnabledChanged();
    void localNetworkPermissionsChanged();
    void locationEnabledChanged();
    void requestBlePin();
    void waitingForBlePinChanged();

private slots:
    void pinCodeRequested(const QString& address);

private:
    PlatformHelper();

    void onBluetoothStateChanged() {}
    void onBluetoothPermissionsChanged() {}

    bool mBluetoothEnabled;
    bool mBluetoothPermissionsGranted;
    bool mLocalNetworkPermissions = false;
    bool mLocationEnabled;
    bool mWaitingForPinCode = false;
    // Process-wide flags; with a single instance they live here.
    bool mKeepScreenOn = false;
#ifdef QT_DEBUG
    bool mDebugBuild = true;
#else
    bool mDebugBuild = false;
#endif
    bool mShowStatusBar = true;
};
