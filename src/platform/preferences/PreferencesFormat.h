#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <atomic>
#include <memory>

// The program's preferences (language, remembered folders, the portal
// account, certificate pins, the pages' QML Settings) are kept in one file.
// Qt 6.4 writes a QSettings file through a buffered QSaveFile and renames it
// over the old one even when the last write fell short, so a nearly full
// disk leaves a cut file and a status of NoError. This format keeps Qt's own
// text, so files of earlier versions read as before and later ones stay
// readable by Qt, but a file is replaced only when every byte reached the
// disk: otherwise the old file stays, the change is kept in memory for the
// next try, and the user is told once.
// Qt also gives up before the format's writer runs (a read-only file or
// folder, no byte free for its lock file) and then only sets the status of
// the QSettings that tried, wherever that was; the change then waits in the
// memory the file's QSettings share. So when the GUI thread goes idle after
// some work, at most every kLookEveryMs, the format compares the text of
// what that memory holds with the text this process last read or wrote: only
// when they differ (a change is waiting) does a QSettings of its own sync,
// which tries the change again and tells a refusal the same way. Nothing
// waiting, the program makes no file call for it (a sync with nothing to
// write still looks at the file's size and time, and at each fallback's).
class PreferencesFormat : public QObject
{
    Q_OBJECT

public:
    static PreferencesFormat* instance();

    // Registers the format under the native file's name and makes it the
    // default of QSettings, before anything reads a preference. The watch for
    // refused changes starts with the application object's event loop.
    static void install();
    static QSettings::Format format();

signals:
    // A change could not be written to `file` (with the system's reason);
    // said once until a write succeeds again. Always delivered through the
    // event loop: the writer runs inside QSettings, which must not be entered
    // again.
    void notKept(const QString& reason, const QString& file);

private:
    static constexpr int kLookEveryMs = 250;

    PreferencesFormat();
    ~PreferencesFormat() override;
    void written(bool kept, const QString& reason, const QString& file);
    void watch();
    void idle();
    void lookForRefusal();
    bool changeWaiting();
    // `placed`: the file holds `text`; else the writer wrote it and Qt has
    // yet to put it in the file's place.
    void known(const QString& file, const QByteArray& text, bool placed);

    static bool read(QIODevice& device, QSettings::SettingsMap& map);
    static bool write(QIODevice& device, const QSettings::SettingsMap& map);

    std::atomic<bool> mTold{false};
    bool mWatching = false;
    // Made on the GUI thread, which it syncs on; a new QSettings syncs too.
    std::unique_ptr<QSettings> mProbe;
    QElapsedTimer mSinceLook;
    // A look that waits for kLookEveryMs to pass; the pass of the event loop
    // that ran it did nothing else that needs a look, and must not start
    // another, or the program would wake itself every kLookEveryMs.
    QTimer mLater;
    bool mLaterRan = false;
    // Each file's text as this process last read or wrote it.
    QMutex mKnownLock;
    QHash<QString, QByteArray> mKnown;
    QHash<QString, QByteArray> mWritten;
};
