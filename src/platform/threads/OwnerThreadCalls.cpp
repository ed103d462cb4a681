/*
 * Keeps a shutdown flag and a wait time under one mutex, and tells callers on the global pool's
 * threads apart.
 */
#include "platform/threads/OwnerThreadCalls.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QThreadPool>

namespace {

Q_LOGGING_CATEGORY(lcOwnerThreadCalls, "kx.platform.threads")

} // namespace

namespace ownerthread {

bool OwnerThreadCalls::refusedCaller()
{
    // Threads of other QThreadPool instances pass.
    if (!QThreadPool::globalInstance()->contains(QThread::currentThread()))
        return false;
    qCCritical(lcOwnerThreadCalls) << "a call from a thread of the global pool is refused";
    return true;
}

void OwnerThreadCalls::shutdown()
{
    {
        // Set under the mutex, so a waiter on `done` cannot miss it between its check and its
        // sleep.
        std::lock_guard<std::mutex> lock(mState->mutex);
        mState->shutdown = true;
    }
    mState->done.notify_all();
}

bool OwnerThreadCalls::isShutDown() const
{
    std::lock_guard<std::mutex> lock(mState->mutex);
    // A false may be outdated once the mutex is released.
    return mState->shutdown;
}

void OwnerThreadCalls::setWait(std::chrono::milliseconds wait)
{
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->wait = wait;
}

} // namespace ownerthread
