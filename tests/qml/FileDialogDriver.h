#pragma once

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

// The file dialog a page opened, as a user meets it: a window of its own
// (Qt's widget dialog: no platform theme here), driven with key and mouse
// events. The replace question it asks runs a loop of its own inside the
// key press that asks it; it is answered from a timer with the answer set
// beforehand.
class FileDialogDriver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE bool shown() const { return dialog() != nullptr; }

    Q_INVOKABLE QString folder() const
    {
        QFileDialog* d = dialog();
        return d ? d->directory().absolutePath() : QString();
    }

    Q_INVOKABLE QString title() const
    {
        QFileDialog* d = dialog();
        return d ? d->windowTitle() : QString();
    }

    // The accept button's text, without its shortcut mark.
    Q_INVOKABLE QString acceptText() const
    {
        QFileDialog* d = dialog();
        auto* box = d ? d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
        if (!box)
            return QString();
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return button->text().remove(QLatin1Char('&'));
        return QString();
    }

    Q_INVOKABLE QStringList nameFilters() const
    {
        QFileDialog* d = dialog();
        return d ? d->nameFilters() : QStringList();
    }

    // The text of the name field.
    Q_INVOKABLE QString name() const
    {
        QLineEdit* edit = nameEdit();
        return edit ? edit->text() : QString();
    }

    // The names the dialog lists in its folder, once it has read it.
    Q_INVOKABLE QStringList listed() const
    {
        QAbstractItemView* view = listView();
        if (!view)
            return {};
        QStringList names;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
        return names;
    }

    // Types `text` into the name field, a key at a time; letters that no key
    // of the test's keyboard gives arrive as an input method sends them.
    Q_INVOKABLE bool type(const QString& text)
    {
        QLineEdit* edit = nameEdit();
        if (!edit)
            return false;
        // At a typist's pace: the dialog follows the text as it grows.
        constexpr int keyDelayMs = 5;
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, char(c.unicode()), Qt::NoModifier, keyDelayMs);
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier,
                                    keyDelayMs);
        }
        return true;
    }

    // Clicks the listed entry `name`.
    Q_INVOKABLE bool click(const QString& name)
    {
        QAbstractItemView* view = listView();
        if (!view)
            return false;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex index = view->model()->index(row, 0, root);
            if (index.data().toString() != name)
                continue;
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(index).center());
            return true;
        }
        return false;
    }

    // Return in the name field; a replace question it raises gets `replace`.
    Q_INVOKABLE bool pressReturn(bool replace = false)
    {
        QLineEdit* edit = nameEdit();
        if (!edit)
            return false;
        m_question.clear();
        m_replace = replace;
        m_polls = 0;
        QTimer::singleShot(0, this, &FileDialogDriver::answerQuestion);
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }

    Q_INVOKABLE bool pressEscape()
    {
        QLineEdit* edit = nameEdit();
        if (!edit)
            return false;
        QTest::keyClick(edit, Qt::Key_Escape);
        return true;
    }

    // The replace question the last Return raised; empty when none.
    Q_INVOKABLE QString question() const { return m_question; }

    // The files and folders in `folder`, hidden ones too.
    Q_INVOKABLE QStringList filesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    Q_INVOKABLE bool copy(const QString& from, const QUrl& to)
    {
        const QString path = to.toLocalFile();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        return QFile::copy(from, path) &&
               QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The program's setting `key` as a restarted program reads it: from a
    // copy of the settings file on disk, past the cache this process keeps.
    Q_INVOKABLE QVariant storedSetting(const QString& key) const
    {
        QSettings settings;
        settings.sync();
        const QString copy = settings.fileName() + QStringLiteral(".readback");
        QFile::remove(copy);
        if (!QFile::copy(settings.fileName(), copy))
            return QVariant();
        const QVariant value = QSettings(copy, QSettings::IniFormat).value(key);
        QFile::remove(copy);
        return value;
    }

private:
    static QFileDialog* dialog()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(window); d && d->isVisible())
                return d;
        return nullptr;
    }

    static QLineEdit* nameEdit()
    {
        QFileDialog* d = dialog();
        return d ? d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    }

    // The list or the detail view, whichever the dialog shows.
    static QAbstractItemView* listView()
    {
        QFileDialog* d = dialog();
        if (!d)
            return nullptr;
        for (const char* name : {"treeView", "listView"})
            if (auto* view = d->findChild<QAbstractItemView*>(QLatin1String(name));
                view && view->isVisible())
                return view;
        return nullptr;
    }

    // Polls while the question's own loop runs; gives up with the dialog.
    void answerQuestion()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (dialog() && ++m_polls < 150)
                QTimer::singleShot(20, this, &FileDialogDriver::answerQuestion);
            return;
        }
        m_question = box->text();
        QAbstractButton* button = box->button(m_replace ? QMessageBox::Yes : QMessageBox::No);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString m_question;
    bool m_replace = false;
    int m_polls = 0;
};
