#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace ownerthread {

// How long a call waits for the owner's thread unless told otherwise.
constexpr std::chrono::milliseconds DefaultWait{10000};

// Carries calls over to the thread of the object that owns them (the GUI
// thread, mostly) and waits there for their result. The one rule for every
// such call in the program:
//  - directly when called on the owner's thread;
//  - refused at once from a thread of the global pool: the owner's thread
//    may itself wait for the pool (the raster engine hands its fills there),
//    and a pool thread waiting here could hold the very thread that the
//    owner waits for, so both would sit out the bound. Refused on every
//    machine, not only on one whose pool happens to be full;
//  - else queued and waited for at most the bound, because the owner's
//    thread may be waiting for the caller (joining it at quit);
//  - at once once shutdown() has begun, and calls waiting then return too.
// Work given up on is not carried out late; work already running when the
// time runs out ends on its own and its result is dropped, so `work` holds
// what it needs by value. The state the queued work touches is shared with
// it, so an OwnerThreadCalls may go before work it gave up on.
class OwnerThreadCalls
{
public:
    explicit OwnerThreadCalls(QObject& owner, std::chrono::milliseconds wait = DefaultWait)
        : mOwner(owner), mState(std::make_shared<State>(wait))
    {
    }
    OwnerThreadCalls(const OwnerThreadCalls&) = delete;
    OwnerThreadCalls& operator=(const OwnerThreadCalls&) = delete;

    // The result of `work` run on the owner's thread; empty when refused,
    // shut down or out of time.
    template <typename Work> std::optional<std::invoke_result_t<Work&>> call(Work work);

    // From now on every call fails at once; calls in progress return empty.
    void shutdown();
    bool isShutDown() const;
    void setWait(std::chrono::milliseconds wait);

private:
    struct State
    {
        explicit State(std::chrono::milliseconds w) : wait(w) {}
        std::mutex mutex;
        std::condition_variable done;
        bool shutdown = false;
        std::chrono::milliseconds wait;
    };
    // The caller's thread is one of the global pool's: logged, and refused.
    static bool refusedCaller();

    QObject& mOwner;
    std::shared_ptr<State> mState;
};

template <typename Work>
std::optional<std::invoke_result_t<Work&>> OwnerThreadCalls::call(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    std::chrono::milliseconds wait;
    {
        std::lock_guard<std::mutex> lock(mState->mutex);
        if (mState->shutdown)
            return std::nullopt;
        wait = mState->wait;
    }
    if (mOwner.thread() == QThread::currentThread())
        return work();
    if (refusedCaller())
        return std::nullopt;

    struct Call
    {
        std::optional<Result> result;
        bool abandoned = false;
    };
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        &mOwner,
        [state = mState, call, work = std::move(work)]() mutable {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                if (call->abandoned || state->shutdown)
                    return;
            }
            Result result = work();
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                call->result = std::move(result);
            }
            state->done.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(mState->mutex);
    mState->done.wait_for(lock, wait, [&] { return call->result.has_value() || mState->shutdown; });
    if (!call->result) {
        call->abandoned = true;
        return std::nullopt;
    }
    return std::move(call->result);
}

// One call under the same rule, for callers that have no shutdown of their
// own.
template <typename Work>
std::optional<std::invoke_result_t<Work&>> call(QObject& owner, Work work,
                                                std::chrono::milliseconds wait = DefaultWait)
{
    return OwnerThreadCalls(owner, wait).call(std::move(work));
}

} // namespace ownerthread
