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

// Runs `work` on the thread of `owner` and returns its result: directly when
// called there, else queued to that thread and waited for at most `wait`.
// Empty when the time ran out (or the owner went before it ran). A wait for
// another thread is bounded because that thread may itself be waiting for
// the caller (joining it, or for a pool the caller holds a thread of). Work
// given up on is not carried out late; work already running when the time
// runs out ends on its own and its result is dropped, so `work` holds what
// it needs by value.
template <typename Work>
std::optional<std::invoke_result_t<Work&>> call(QObject& owner, Work work,
                                                std::chrono::milliseconds wait = DefaultWait)
{
    using Result = std::invoke_result_t<Work&>;
    if (owner.thread() == QThread::currentThread())
        return work();

    struct Call
    {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Result> result;
        bool abandoned = false;
    };
    auto shared = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        &owner,
        [shared, work = std::move(work)]() mutable {
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (shared->abandoned)
                    return;
            }
            Result result = work();
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->result = std::move(result);
            }
            shared->done.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!shared->done.wait_for(lock, wait, [&] { return shared->result.has_value(); })) {
        shared->abandoned = true;
        return std::nullopt;
    }
    return std::move(shared->result);
}

} // namespace ownerthread
