/*
 * Copies a secret with a hint for clipboard managers and arms a one-shot timer to clear it again.
 * The static entry finds or creates one helper under the system clipboard, so successive copies
 * share its timer and digest. When the timer fires, the digest is compared with that of the text
 * then on the clipboard.
 */
#include "app/shell/SecretClipboard.h"

#include "app/shell/ShellLog.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace {

QByteArray digestOf(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

SecretClipboard::SecretClipboard(QClipboard* clipboard, int clearAfterMs)
    : QObject(clipboard), mClipboard(clipboard)
{
    mTimer.setSingleShot(true);
    mTimer.setInterval(clearAfterMs);
    connect(&mTimer, &QTimer::timeout, this, &SecretClipboard::clearIfUnchanged);
}

void SecretClipboard::copy(const QString& text)
{
    if (!mClipboard)
        return;
    auto* data = new QMimeData; // the clipboard takes it over
    data->setText(text);
    data->setData(QString::fromLatin1(kPasswordHintFormat), QByteArrayLiteral("secret"));
    mClipboard->setMimeData(data, QClipboard::Clipboard);
    mDigest = digestOf(text);
    // Starting a running timer restarts it: with the default delay, a second copy after 40 s still
    // gets its full 60 s.
    mTimer.start();
}

void SecretClipboard::clearIfUnchanged()
{
    // Other text copied since has a different digest and is left alone.
    if (mClipboard && !mDigest.isEmpty() &&
        digestOf(mClipboard->text(QClipboard::Clipboard)) == mDigest) {
        mClipboard->clear(QClipboard::Clipboard);
        qCInfo(lcShell) << "[PLTFRM] copied password taken off the clipboard";
    }
    mDigest.clear();
}

void SecretClipboard::copyToSystem(const QString& text)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        qCWarning(lcShell) << "[PLTFRM] no clipboard without a GUI application";
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* helper = clipboard->findChild<SecretClipboard*>(QString(), Qt::FindDirectChildrenOnly);
    if (!helper)
        helper = new SecretClipboard(clipboard); // owned by the clipboard
    helper->copy(text);
}
