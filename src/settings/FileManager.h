#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

// The program's small file service: its folders, file checks and moves for
// the pages, a free name when a destination is taken, the joining of two
// files, and the intake of files opened with the program from outside. Holds
// no state; everything but the folder getters, the firmware-kind look-up and
// the intake is static, so other subsystems call it without an instance.
class FileManager : public QObject
{
    Q_OBJECT

public:
    enum FileType { FirmwareFile = 0, SettingsFile = 1 };
    Q_ENUM(FileType)

    explicit FileManager(QObject* parent = nullptr);

    Q_INVOKABLE QUrl getFirmwareLocation() const;
    Q_INVOKABLE QUrl getSettingsLocation() const;
    Q_INVOKABLE QUrl getTempLocation() const;
    Q_INVOKABLE static bool removeFile(const QUrl& path);
    // Removes a file only when its real path (links resolved) lies inside the
    // program's temporary folder, where the update pages keep the settings
    // they saved: an item's text names the file, and must not reach anything
    // else on the disk.
    Q_INVOKABLE static bool removeTempFile(const QUrl& path);
    Q_INVOKABLE static bool writeFile(const QByteArray& data, const QUrl& path);
    // As writeFile, for a page that tells the user: empty when the file is
    // whole on disk, else the system's reason ("No space left on device").
    Q_INVOKABLE static QString writeFileFailure(const QByteArray& data, const QUrl& path);
    // A plain path, a local-file URL or a "qrc" URL; true for regular files only.
    Q_INVOKABLE static bool fileExists(const QString& pathOrUrl);
    // The firmware readers' refusal of a file over their bound (a map with
    // `tooLarge` and `maxFileBytes`, as a finder answers), or an empty map.
    // The pages ask again right before they read a chosen file whole: it may
    // have been replaced or have grown since it was chosen.
    Q_INVOKABLE static QVariantMap firmwareSizeRefusal(const QString& pathOrUrl);
    // Moves a file to `dest`, or to a free name beside it; the URL it got, or
    // an empty URL when the move failed.
    Q_INVOKABLE static QUrl moveFile(const QUrl& orig, const QUrl& dest);

    static QUrl getDataLocation();
    static QString validateSuffix(const QString& suffix);
    // `dest` when nothing is there; otherwise the first free "name_N.suffix".
    static QUrl getUniqueFilePath(const QUrl& dest);
    // Creates the file's folder when missing (one level only).
    static void createDestDir(const QFileInfo& info);
    // A followed by B into `out` (plain paths); with `renameToMd5` the result is
    // renamed to its digest followed by out's name. Empty URL on failure.
    static QUrl mergeFiles(const QUrl& a, const QUrl& b, const QUrl& out, bool renameToMd5);
    static QString getFileMd5(const QUrl& url);
    // "dup", "bup" or "xup" for an XML firmware description, else empty.
    QString getFirmwareTypeExtension(const QUrl& url) const;

public slots:
    // A file opened with the program: firmware and settings files are copied
    // into the program's folders (the user's own copy stays where it is),
    // anything else is ignored.
    void handleURL(const QUrl& url);

signals:
    void incomingURL(const QString& path, int type);

private:
    static QUrl copyIn(const QString& source, const QString& folder, const QString& name);
};
