#include "app/shell/PlatformHelperDefault.h"

#include "app/shell/ShellLog.h"

#include <QtCore/QStandardPaths>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace {

QClipboard* systemClipboard()
{
    // QGuiApplication::clipboard() dereferences the GUI application; the
    // service run has only a core application and would crash there.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        qCWarning(lcShell) << "[PLTFRM] no clipboard without a GUI application";
        return nullptr;
    }
    return QGuiApplication::clipboard();
}

} // namespace

void PlatformHelperDefault::shareFile(const QUrl& url)
{
    Q_UNUSED(url)
}

void PlatformHelperDefault::shareText(const QString& text)
{
    setClipboardText(text);
}

void PlatformHelperDefault::setFullScreen(bool fullScreen)
{
    Q_UNUSED(fullScreen)
}

void PlatformHelperDefault::setKeepScreenOn(bool keepOn)
{
    Q_UNUSED(keepOn)
}

bool PlatformHelperDefault::explainOrRequestBluetoothPermissions(bool alreadyExplained)
{
    Q_UNUSED(alreadyExplained)
    return false;
}

void PlatformHelperDefault::subscribeToBluetoothChanges(std::function<void()> callback)
{
    Q_UNUSED(callback)
}

void PlatformHelperDefault::subscribeToBluetoothPermissionsChanges(std::function<void()> callback)
{
    Q_UNUSED(callback)
}

QString PlatformHelperDefault::getProductName()
{
    return QStringLiteral("Default");
}

QString PlatformHelperDefault::getWriteableLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

void PlatformHelperDefault::setClipboardText(const QString& text)
{
    if (QClipboard* clipboard = systemClipboard())
        clipboard->setText(text);
}

void PlatformHelperDefault::setClipboardImage(const QImage& image)
{
    if (QClipboard* clipboard = systemClipboard())
        clipboard->setImage(image);
}
