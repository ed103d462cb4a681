#pragma once

#include "settings/RestoreResume.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KxQItem;

// The interrupted restores, at most one per device: each waits for its own
// device whatever the user does on another's page, and ends by telling the
// user (resumed(), abandoned()) unless a new file for the same device
// replaces it. Devices that come back together are resumed one after the
// other, in the order they came back: the reader serves one at a time.
class RestoreWaits : public QObject
{
    Q_OBJECT

public:
    RestoreWaits(KxQItem* root, RestoreResume::Reader& reader);
    ~RestoreWaits() override;

    // The wait of an interrupted restore on `service`, null when none.
    RestoreResume* of(const QString& service) const;
    // The wait whose device is back and read now through `service`'s fetch.
    RestoreResume* serving(const QString& service) const;
    // Replaces the device's wait with one for `job`; false (and no wait)
    // when there is nothing to wait for.
    bool arm(const RestoreResume::Job& job);
    // A wait's device is back and being read or written.
    bool reading() const;
    // The service of the device whose rest is being read or written now;
    // empty while none is.
    const QString& resuming() const { return mResuming; }
    // Ends a wait without a word.
    void drop(RestoreResume* wait);
    // A new file for `service`: its wait ends, and abandoned() tells the
    // user why.
    void replace(const QString& service);
    // See RestoreResume::forget(); empty when no restore waited for `service`.
    QStringList forget(const QString& service);

signals:
    // The wait ended, and is off the list already: a listener may start the
    // next job at once.
    void resumed(const QString& service, const QStringList& written, const QStringList& notWritten);
    void abandoned(const QString& service, RestoreResume::Abandoned why,
                   const QStringList& notWritten);
    // resuming() changed; a resume that ends says so before its end is told.
    void resumingChanged();

private:
    // Starts the first wait whose device is back, once none is reading.
    void nextTurn();
    const RestoreResume* readingWait() const;
    void updateResuming();

    KxQItem* mRoot;
    RestoreResume::Reader& mReader;
    QList<RestoreResume*> mWaits;
    // Their devices are back, first come first.
    QList<RestoreResume*> mTurns;
    QString mResuming;
};
