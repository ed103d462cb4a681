#include "app/shell/FileChooserDialog.h"

#include "app/shell/ShellLog.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtQml/qqml.h>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace {

// The window the dialog belongs to: the one of the item the chooser was
// declared in, else the one the user works in.
QWindow* ownerWindow(const QObject* chooser)
{
    for (const QObject* o = chooser->parent(); o; o = o->parent())
        if (const auto* item = qobject_cast<const QQuickItem*>(o); item && item->window())
            return item->window();
    return QGuiApplication::focusWindow();
}

QString folderPath(const QUrl& folder)
{
    const QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.toString();
    return path.startsWith(QLatin1Char('/')) ? path : QDir::homePath();
}

} // namespace

void FileChooserDialog::LaterDelete::operator()(QFileDialog* dialog) const
{
    // It may be answering at this moment.
    dialog->deleteLater();
}

FileChooserDialog::FileChooserDialog(QObject* parent) : QObject(parent) {}

FileChooserDialog::~FileChooserDialog() = default;

void FileChooserDialog::registerQmlType()
{
    qmlRegisterType<FileChooserDialog>("com.tamselo.tamselo_connect", 1, 0, "FileChooserDialog");
}

void FileChooserDialog::open()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qCWarning(lcShell) << "[FILES] A file dialog needs the widgets' application object";
        emit rejected();
        return;
    }
    close();
    mDialog.reset(new QFileDialog(nullptr, mTitle, folderPath(mFolder)));
    QFileDialog* dialog = mDialog.get();
    dialog->setAcceptMode(mSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(mSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!mNameFilters.isEmpty())
        dialog->setNameFilters(mNameFilters);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !mConfirmReplace);
    if (!mAcceptLabel.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, mAcceptLabel);
    // Modal to the program's window, above it.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->winId();
    if (QWindow* window = dialog->windowHandle())
        window->setTransientParent(ownerWindow(this));
    connect(dialog, &QDialog::finished, this,
            [this, dialog](int result) { finish(dialog, result); });
    dialog->show();
    emit openedChanged();
}

void FileChooserDialog::close()
{
    if (!mDialog)
        return;
    QFileDialog* dialog = mDialog.get();
    dialog->disconnect(this);
    dialog->reject();
    mDialog.reset();
    emit openedChanged();
}

void FileChooserDialog::finish(QFileDialog* dialog, int result)
{
    if (dialog != mDialog.get())
        return;
    const QStringList files = dialog->selectedFiles();
    mDialog.reset();
    emit openedChanged();
    if (result == QDialog::Accepted && !files.isEmpty())
        emit accepted(files.constFirst());
    else
        emit rejected();
}
