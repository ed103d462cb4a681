#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

// What the file dialogs hand back, turned into a file the program can open,
// and the folder each kind of dialog starts in. Dialogs answer in several
// forms: a "file:" URL, a plain absolute path without a scheme (Qt's own
// QML dialog when no platform theme is installed), or a document URI of the
// platform's picker; every dialog answer passes through here, and the
// writers take the same forms. Stateless but for the folders it keeps in the
// settings store; the context property "DialogFiles".
class DialogFiles : public QObject
{
    Q_OBJECT

public:
    explicit DialogFiles(QObject* parent = nullptr);

    // The local path of a dialog answer (a URL or its text); a "content:"
    // document URI stays as it is, since the platform's file layer opens it
    // by that name. Empty for anything else: a relative path would land in
    // the process's working folder, and a remote URL is no file of ours.
    static QString localPath(const QUrl& answer);
    static QString localPath(const QString& answer);
    // The answer as a URL that every receiver reads with toLocalFile();
    // empty when localPath() is.
    static QUrl localUrl(const QString& answer);

    Q_INVOKABLE static QString pathOf(const QVariant& answer);
    Q_INVOKABLE static QUrl urlOf(const QVariant& answer);
    // True when the answer names an existing file (a save would replace it).
    Q_INVOKABLE static bool fileExists(const QVariant& answer);
    // True when both answers reach one existing file, by its device and
    // inode (a link or a second name included).
    Q_INVOKABLE static bool sameFile(const QVariant& a, const QVariant& b);

    // Where a dialog of `kind` opens: the folder last chosen in one, while it
    // still exists; else the user's documents folder, or the home folder
    // when there is none. Never the working folder.
    Q_INVOKABLE static QUrl startFolder(const QString& kind);
    // Keeps the folder of a chosen file (or the chosen folder itself) for
    // the next dialog of `kind`.
    Q_INVOKABLE static void rememberFolder(const QString& kind, const QVariant& answer);
    // A dialog of `kind` answered with a file to read (`saving` false) or to
    // write. Its folder is kept once the file was read or written there: a
    // file to read at once when it can be opened, a file to write once it
    // is seen written (settleChoice(), also on every startFolder(), so a
    // write that comes later, or after a restart, still counts). A folder
    // that refused the write never becomes the next start.
    Q_INVOKABLE static void noteChoice(const QString& kind, const QVariant& answer, bool saving);
    Q_INVOKABLE static void settleChoice(const QString& kind);

    static QString settingsKey(const QString& kind);
    // Where a choice to write waits until the file is seen written.
    static QString pendingKey(const QString& kind);
};
