#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include <functional>

// The desktop back end of PlatformHelper: what a desktop Linux session can do
// for the facade, and fixed answers for the phone services it lacks. Other
// platforms bring their own back end with the same operation names.
class PlatformHelperDefault
{
public:
    PlatformHelperDefault() = delete;

    static int getStatusBarHeight() { return 0; }
    static bool isScreenLarge() { return true; }
    static void shareFile(const QUrl& url);
    // There is no share sheet here; the clipboard is the nearest equivalent.
    static void shareText(const QString& text);
    static void setFullScreen(bool fullScreen);
    static void setKeepScreenOn(bool keepOn);
    static bool explainOrRequestBluetoothPermissions(bool alreadyExplained);
    static bool checkBluetoothPermissionsGranted() { return true; }
    static bool checkBluetoothEnabled() { return true; }
    static bool checkLocationServicesEnabled() { return true; }
    // Radio and permission state never changes on the desktop: the callbacks
    // are accepted and dropped.
    static void subscribeToBluetoothChanges(std::function<void()> callback);
    static void subscribeToBluetoothPermissionsChanges(std::function<void()> callback);

    static QString getProductName();
    static QString getWriteableLocation();

    // Both do nothing in a process without a GUI application (the headless
    // service run), which has no clipboard to write to.
    static void setClipboardText(const QString& text);
    static void setClipboardImage(const QImage& image);
};
