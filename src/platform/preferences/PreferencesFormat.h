#pragma once

#include <QtCore/QObject>
#include <QtCore/QSettings>
#include <QtCore/QString>

#include <atomic>

// The program's preferences (language, remembered folders, the portal
// account, certificate pins, the pages' QML Settings) are kept in one file.
// Qt 6.4 writes a QSettings file through a buffered QSaveFile and renames it
// over the old one even when the last write fell short, so a nearly full
// disk leaves a cut file and a status of NoError. This format keeps Qt's own
// text, so files of earlier versions read as before and later ones stay
// readable by Qt, but a file is replaced only when every byte reached the
// disk: otherwise the old file stays, the change is kept in memory for the
// next try, and the user is told once.
class PreferencesFormat : public QObject
{
    Q_OBJECT

public:
    static PreferencesFormat* instance();

    // Registers the format under the native file's name and makes it the
    // default of QSettings, before anything reads a preference.
    static void install();
    static QSettings::Format format();

signals:
    // A change could not be written (with the system's reason); said once
    // until a write succeeds again. Always delivered through the event loop:
    // the writer runs inside QSettings, which must not be entered again.
    void notKept(const QString& reason);

private:
    PreferencesFormat() = default;
    void written(bool kept, const QString& reason);

    static bool read(QIODevice& device, QSettings::SettingsMap& map);
    static bool write(QIODevice& device, const QSettings::SettingsMap& map);

    std::atomic<bool> mTold{false};
};
