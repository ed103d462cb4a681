#include "transport/kxdirect/engine/OwnThreadCalls.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <chrono>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcOwnThreadCalls, "kx.transport.hexengine.calls")

} // namespace

namespace kxdirect {

struct OwnThreadCalls::Call
{
    bool done = false;
    bool result = false;
    bool abandoned = false;
};

bool OwnThreadCalls::call(std::function<bool()> work)
{
    if (mShutdown.load())
        return false;
    if (QThread::currentThread() == mOwner.thread())
        return work();
    // The owner's thread may itself wait for a thread of the global pool (the
    // raster engine hands its fills there): a pool thread waiting here could
    // hold the very thread that thread waits for, and both would sit out the
    // time-out. Refused at once, so such a caller fails on every machine, not
    // only on one whose pool is full.
    if (QThreadPool::globalInstance()->contains(QThread::currentThread())) {
        qCCritical(lcOwnThreadCalls) << "a call from a thread of the global pool is refused";
        return false;
    }

    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        &mOwner,
        [this, call, work = std::move(work)] {
            {
                std::lock_guard<std::mutex> lock(mMutex);
                if (call->abandoned || mShutdown.load())
                    return;
            }
            const bool result = work();
            {
                std::lock_guard<std::mutex> lock(mMutex);
                call->done = true;
                call->result = result;
            }
            mDone.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(mMutex);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(mTimeoutMs.load());
    mDone.wait_until(lock, deadline, [&] { return call->done || mShutdown.load(); });
    if (!call->done) {
        call->abandoned = true;
        return false;
    }
    return call->result;
}

void OwnThreadCalls::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mShutdown.store(true);
    }
    mDone.notify_all();
}

} // namespace kxdirect
