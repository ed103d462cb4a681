#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// Tells the style singleton whether the desktop asks for a dark look. This Qt
// has no colour-scheme hint of its own, so the scheme is read from the
// desktop portal's appearance setting (followed live), else guessed once from
// the GTK theme; anything unknown counts as light. Tests write the scheme.
class DesktopColorScheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Scheme colorScheme READ colorScheme WRITE setColorScheme NOTIFY colorSchemeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY colorSchemeChanged)

public:
    enum Scheme { Unknown, Light, Dark };
    Q_ENUM(Scheme)

    // With followDesktop false the scheme stays Unknown until written, so a
    // test run does not depend on the desktop of the machine it runs on.
    explicit DesktopColorScheme(bool followDesktop, QObject* parent = nullptr);

    Scheme colorScheme() const { return mScheme; }
    void setColorScheme(Scheme scheme);
    bool dark() const { return mScheme == Dark; }

    // The portal's "color-scheme" value: 1 prefers dark, 2 prefers light,
    // 0 and anything else give no preference.
    static Scheme fromPortalValue(uint value);
    // GTK themes carry no flag of their own; dark variants say so in the name.
    static Scheme fromGtkThemeName(const QString& name);
    // The GTK 3 settings file: an explicit dark preference, else the theme
    // name; Unknown when the file says neither.
    static Scheme fromGtkSettingsFile(const QString& path);

signals:
    void colorSchemeChanged();

private slots:
    void onPortalSettingChanged(const QString& ns, const QString& key, const QVariant& value);

private:
    void followPortal();
    Scheme readGtk() const;

    Scheme mScheme = Unknown;
};
