#include "app/shell/DesktopColorScheme.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QVariant>

#ifdef TC_HAVE_DBUS
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>
#endif

namespace {
const char* const kPortalService = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kPortalInterface = "org.freedesktop.portal.Settings";
const char* const kAppearance = "org.freedesktop.appearance";
const char* const kColorSchemeKey = "color-scheme";

#ifdef TC_HAVE_DBUS
// Read() wraps the value in one variant more than the setting's own type.
QVariant unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() &&
           value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}
#endif
} // namespace

DesktopColorScheme::DesktopColorScheme(bool followDesktop, QObject* parent) : QObject(parent)
{
    if (!followDesktop)
        return;
    mScheme = readGtk();
    followPortal();
}

void DesktopColorScheme::setColorScheme(Scheme scheme)
{
    if (scheme == mScheme)
        return;
    mScheme = scheme;
    emit colorSchemeChanged();
}

DesktopColorScheme::Scheme DesktopColorScheme::fromPortalValue(uint value)
{
    switch (value) {
    case 1:
        return Dark;
    case 2:
        return Light;
    default:
        return Unknown;
    }
}

DesktopColorScheme::Scheme DesktopColorScheme::fromGtkThemeName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return Unknown;
    return name.contains(QLatin1String("dark"), Qt::CaseInsensitive) ? Dark : Light;
}

DesktopColorScheme::Scheme DesktopColorScheme::fromGtkSettingsFile(const QString& path)
{
    if (!QFile::exists(path))
        return Unknown;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Settings"));
    const QString prefer =
        ini.value(QStringLiteral("gtk-application-prefer-dark-theme")).toString().trimmed();
    if (prefer == QLatin1String("1") ||
        prefer.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return Dark;
    return fromGtkThemeName(ini.value(QStringLiteral("gtk-theme-name")).toString());
}

DesktopColorScheme::Scheme DesktopColorScheme::readGtk() const
{
    // GTK_THEME overrides the settings file for the whole session.
    const Scheme fromEnv = fromGtkThemeName(qEnvironmentVariable("GTK_THEME"));
    if (fromEnv != Unknown)
        return fromEnv;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return Unknown;
    return fromGtkSettingsFile(QDir(config).filePath(QStringLiteral("gtk-3.0/settings.ini")));
}

void DesktopColorScheme::followPortal()
{
#ifdef TC_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                QString::fromLatin1(kPortalInterface), QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString, QString, QVariant)));

    // Asked without waiting: start-up must not stall on a slow or absent portal.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
        QString::fromLatin1(kPortalInterface), QStringLiteral("Read"));
    call << QString::fromLatin1(kAppearance) << QString::fromLatin1(kColorSchemeKey);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QVariant> reply = *w;
        // No portal, or one without the setting: the GTK guess stands.
        if (!reply.isError()) {
            bool ok = false;
            const uint value = unwrap(reply.value()).toUInt(&ok);
            if (ok)
                setColorScheme(fromPortalValue(value));
        }
        w->deleteLater();
    });
#endif
}

void DesktopColorScheme::onPortalSettingChanged(const QString& ns, const QString& key,
                                                const QVariant& value)
{
#ifdef TC_HAVE_DBUS
    if (ns != QLatin1String(kAppearance) || key != QLatin1String(kColorSchemeKey))
        return;
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    if (ok)
        setColorScheme(fromPortalValue(scheme));
#else
    Q_UNUSED(ns)
    Q_UNUSED(key)
    Q_UNUSED(value)
#endif
}
