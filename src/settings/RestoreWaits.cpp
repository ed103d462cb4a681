#include "settings/RestoreWaits.h"

#include "settings/SettingsLog.h"

#include <algorithm>

RestoreWaits::RestoreWaits(KxQItem* root, RestoreResume::Reader& reader)
    : mRoot(root), mReader(reader)
{
}

RestoreWaits::~RestoreWaits() = default;

RestoreResume* RestoreWaits::of(const QString& service) const
{
    const auto it = std::find_if(mWaits.cbegin(), mWaits.cend(), [&](const RestoreResume* wait) {
        return wait->service() == service;
    });
    return it == mWaits.cend() ? nullptr : *it;
}

RestoreResume* RestoreWaits::serving(const QString& service) const
{
    RestoreResume* wait = of(service);
    return wait && wait->serves(service) ? wait : nullptr;
}

bool RestoreWaits::arm(const RestoreResume::Job& job)
{
    drop(of(job.service));
    auto* wait = new RestoreResume(mRoot, mReader, this);
    // Out of the list before the user hears the end: a page that hears it
    // may start the next job at once.
    connect(wait, &RestoreResume::finished, this,
            [this, wait](const QString& service, const QStringList& written,
                         const QStringList& notWritten) {
                drop(wait);
                emit resumed(service, written, notWritten);
            });
    connect(wait, &RestoreResume::abandoned, this,
            [this, wait](const QString& service, RestoreResume::Abandoned why,
                         const QStringList& notWritten) {
                drop(wait);
                emit abandoned(service, why, notWritten);
            });
    connect(wait, &RestoreResume::back, this, [this, wait] {
        if (reading())
            tcInfo(lcSettings) << wait->service() << "is back and waits for the resume under way";
        mTurns.append(wait);
        nextTurn();
    });
    if (!wait->arm(job)) {
        drop(wait);
        return false;
    }
    mWaits.append(wait);
    return true;
}

void RestoreWaits::drop(RestoreResume* wait)
{
    if (!wait)
        return;
    mWaits.removeAll(wait);
    mTurns.removeAll(wait);
    wait->cancel();
    updateResuming();
    // It may be the one whose signal is being delivered.
    wait->deleteLater();
    // Queued: whoever hears the end of this one may start a job of the
    // user's first, which then goes before the next resume.
    QMetaObject::invokeMethod(this, &RestoreWaits::nextTurn, Qt::QueuedConnection);
}

void RestoreWaits::nextTurn()
{
    if (mTurns.isEmpty() || reading())
        return;
    mTurns.takeFirst()->start();
    updateResuming();
}

void RestoreWaits::updateResuming()
{
    const RestoreResume* wait = readingWait();
    const QString service = wait ? wait->service() : QString();
    if (service == mResuming)
        return;
    mResuming = service;
    emit resumingChanged();
}

const RestoreResume* RestoreWaits::readingWait() const
{
    const auto it = std::find_if(mWaits.cbegin(), mWaits.cend(),
                                 [](const RestoreResume* wait) { return wait->reading(); });
    return it == mWaits.cend() ? nullptr : *it;
}

bool RestoreWaits::reading() const
{
    return readingWait() != nullptr;
}

QStringList RestoreWaits::forget(const QString& service)
{
    RestoreResume* wait = of(service);
    return wait ? wait->forget(service) : QStringList();
}

void RestoreWaits::replace(const QString& service)
{
    if (RestoreResume* wait = of(service))
        wait->replace(service);
    // One with nothing left to tell goes without a word.
    drop(of(service));
}
