#pragma once

#include "settings/RestoreReadBack.h"
#include "settings/SettingsTemplates.h"

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KxQItem;

// The rest of a restore whose line was lost half-way. It waits for the same
// device to be back: its service connected again and its serial number read
// afresh and equal to the one it had when the restore was committed. A
// device that answers with another serial number on that service (another
// unit plugged into the same port) ends the wait: nothing is ever written to
// it. Once the device is back, its settings are read, each setting the line
// lost that it does not already hold is written once, and the device is read
// back; finished() then tells what it holds of the file. The reader serves
// one resume at a time: a device that is back says so (back()), and its
// owner starts it when its turn comes.
class RestoreResume : public QObject
{
    Q_OBJECT

public:
    // What is left of the restore.
    struct Job
    {
        QString service;  // the full uid of the device's service
        QString filePath; // the settings file
        QString serial;   // the device's serial number at the commit
        QStringList lost; // paths below the service of the settings not written
        // Display names by path of every setting the restore changed.
        QHash<QString, QString> changed;
    };

    // The side that reads the device for the resume: one fetch of a service
    // at a time, which ends in readDone() and also waits for the paths that
    // waitedPaths() lists. It also says when it is busy with a job of the
    // user's, which then goes first.
    class Reader
    {
    public:
        virtual bool busyForResume() const = 0;
        virtual void readForResume(const QString& service) = 0;
        virtual const SettingsTemplates& resumeTemplates() const = 0;
        virtual const QHash<QString, QString>& resumeItemTypes() const = 0;

    protected:
        ~Reader() = default;
    };

    // Why a wait ended without the rest being written.
    enum class Abandoned {
        OtherDevice,   // another unit answered on the device's service
        Busy,          // the device came back while a job of the user's ran
        PageClosed,    // nobody looks at the device any more
        DeviceRemoved, // the device's service left the tree
        Replaced,      // the user loaded another file for the device
    };
    Q_ENUM(Abandoned)

    RestoreResume(KxQItem* root, Reader& reader, QObject* parent = nullptr);
    ~RestoreResume() override;

    // The serial number of a connected device's service, also while it is
    // read again; empty when it does not hold one: without it a device that
    // comes back cannot be told from another.
    static QString serialOf(KxQItem* service);

    // Starts waiting; false (and no wait) without a serial number, a service
    // or a setting to write.
    bool arm(const Job& job);
    // Ends the wait, or the resume under way: its reads that still come in
    // serve nothing.
    void cancel();
    // The page of `service` closed while its device is away: nobody would
    // see the resume happen. A resume already under way goes on. The
    // display names of the settings that are not written, as abandoned()
    // gives them.
    QStringList forget(const QString& service);
    // The user loaded another settings file for `service`: this one's rest
    // is never written, waiting or under way, and abandoned() says so.
    void replace(const QString& service);
    bool armed() const { return mService != nullptr; }
    // Its device is back and waits for its turn to be read.
    bool waitingTurn() const { return mBack; }
    // The device is back: its settings are read and the rest written, unless
    // a job of the user's runs or the device left the tree meanwhile.
    void start();
    // The device's service, while armed or resuming.
    const QString& service() const { return mJob.service; }
    // Its device is back and being read or written.
    bool reading() const { return mReadBack.active(); }
    // A read of `service` that ends now belongs to the resume.
    bool serves(const QString& service) const
    {
        return mReadBack.active() && service == mJob.service;
    }
    const QStringList& waitedPaths() const { return mReadBack.writtenPaths(); }
    // The reader's read of the device ended.
    void readDone();

signals:
    // The resumed restore is over: what the device holds of the file now.
    // Callers heard the failure already; this is the end of the story.
    void finished(const QString& service, const QStringList& written,
                  const QStringList& notWritten);
    // The wait ended and nothing more is written: the user was told the rest
    // would follow, and must hear that it will not, and what it is (by the
    // settings' display names).
    void abandoned(const QString& service, RestoreResume::Abandoned why,
                   const QStringList& notWritten);
    // The same device is back and no longer watched: start() when the
    // reader is free.
    void back();

private:
    QStringList abandon(Abandoned why);
    void check();
    void stopWaiting();
    // Writes the file's value to each lost setting that the device does not
    // hold already (it may have taken one before the line went); the number
    // of writes. Nothing for a file that no longer fits the device.
    int writeLost(KxQItem* service) const;
    void finish();

    KxQItem* mRoot;
    Reader& mReader;
    QPointer<KxQItem> mService;
    QPointer<KxQItem> mSerial;
    QPointer<KxQItem> mConnected;
    Job mJob;
    // The reads of the resume: first the device as it came back, then what
    // it holds after the writes.
    RestoreReadBack mReadBack;
    // The serial number left the state it had at the report: the next one
    // read is the returning device's, not the one held from before.
    bool mLeft = false;
    // Back, and not started yet.
    bool mBack = false;
    QList<QMetaObject::Connection> mConnections;
};
