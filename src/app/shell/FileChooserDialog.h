#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <memory>

class QFileDialog;

// The file dialog behind every place that opens or saves a file: the
// widgets' QFileDialog, which shows the desktop's own dialog where a platform
// theme offers one and Qt's widget dialog elsewhere. A new dialog is made for
// each opening, so it starts in `folder` with an empty name field whatever
// the last one showed, and hands back the chosen file as a plain local path:
// a typed name stays exactly as typed ("#", "%" and "?" are letters of a
// file name here, not parts of a URL). A save asks before it replaces a file,
// unless the caller asks itself (`confirmReplace`).
// The QML type FileChooserDialog; it needs a QApplication.
class FileChooserDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER mTitle NOTIFY requestChanged)
    Q_PROPERTY(bool saving MEMBER mSaving NOTIFY requestChanged)
    Q_PROPERTY(QStringList nameFilters MEMBER mNameFilters NOTIFY requestChanged)
    // Whether a save asks before it replaces a file.
    Q_PROPERTY(bool confirmReplace MEMBER mConfirmReplace NOTIFY requestChanged)
    // Where the next opening starts (a file: URL or a local path).
    Q_PROPERTY(QUrl folder MEMBER mFolder NOTIFY requestChanged)
    // The accept button's text; the dialog's own when empty.
    Q_PROPERTY(QString acceptLabel MEMBER mAcceptLabel NOTIFY requestChanged)
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged)

public:
    explicit FileChooserDialog(QObject* parent = nullptr);
    ~FileChooserDialog() override;

    bool opened() const { return mDialog != nullptr; }

    // Shows a new dialog; one still open is closed first, unanswered.
    Q_INVOKABLE void open();
    Q_INVOKABLE void close();

    static void registerQmlType();

signals:
    void requestChanged();
    void openedChanged();
    void accepted(const QString& path);
    void rejected();

private:
    struct LaterDelete
    {
        void operator()(QFileDialog* dialog) const;
    };

    void finish(QFileDialog* dialog, int result);

    QString mTitle;
    bool mSaving = false;
    QStringList mNameFilters;
    bool mConfirmReplace = true;
    QUrl mFolder;
    QString mAcceptLabel;
    std::unique_ptr<QFileDialog, LaterDelete> mDialog;
};
