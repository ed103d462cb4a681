#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>

class QClipboard;

// Puts a secret (a product password) on the clipboard so that clipboard
// managers that honour the hint do not keep it in their history, and takes
// it off again after a while unless something else was copied since. Only a
// digest of the secret is kept for that check, never the text.
class SecretClipboard : public QObject
{
    Q_OBJECT

public:
    static constexpr int kClearAfterMs = 60000;
    // The MIME type password managers and clipboard histories read.
    static constexpr const char* kPasswordHintFormat = "x-kde-passwordManagerHint";

    explicit SecretClipboard(QClipboard* clipboard, int clearAfterMs = kClearAfterMs);

    void copy(const QString& text);
    bool clearPending() const { return mTimer.isActive(); }

    // Through the system clipboard, with one helper that lives as long as the
    // clipboard does; nothing without a GUI application.
    static void copyToSystem(const QString& text);

private:
    void clearIfUnchanged();

    QPointer<QClipboard> mClipboard;
    QTimer mTimer;
    QByteArray mDigest;
};
