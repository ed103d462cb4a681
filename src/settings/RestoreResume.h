#pragma once

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KxQItem;

// Waits for the device of a restore whose line was lost half-way, and tells
// once the same device is back: its service connected again and its serial
// number read afresh and equal to the one it had when the restore was
// committed. A device that answers with another serial number on that
// service (another unit plugged into the same port) ends the wait: nothing is
// ever written to it.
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

    explicit RestoreResume(KxQItem* root, QObject* parent = nullptr);
    ~RestoreResume() override;

    // The serial number of a connected device's service, empty when it does
    // not hold one: without it a device that comes back cannot be told from
    // another.
    static QString serialOf(KxQItem* service);

    // Writes the file's value to each of `lost` that the device does not hold
    // already (it may have taken one before the line went); the number of
    // writes. Nothing for a file that no longer fits the device.
    static int writeLost(KxQItem* service, const QHash<uint, QString>& templates,
                         const QString& filePath, const QStringList& lost,
                         const QHash<QString, QString>& itemTypes);

    // Starts waiting; false (and no wait) without a serial number or a service.
    bool arm(const Job& job);
    void cancel();
    bool armed() const { return mService != nullptr; }
    const Job& job() const { return mJob; }

signals:
    // The same device is back; the wait is over.
    void deviceBack();

private:
    void check();

    KxQItem* mRoot;
    QPointer<KxQItem> mService;
    QPointer<KxQItem> mSerial;
    QPointer<KxQItem> mConnected;
    Job mJob;
    // The serial number left the state it had at the report: the next one
    // read is the returning device's, not the one held from before.
    bool mLeft = false;
    QList<QMetaObject::Connection> mConnections;
};
