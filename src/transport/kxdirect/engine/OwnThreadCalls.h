#pragma once

#include <QtCore/QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kxdirect {

// Carries the engine's driver calls over to the thread of the object that
// owns the line (the GUI thread) and waits there for their result. Every
// call is bounded: it gives up after the time-out, and at once once
// shutdown() has begun, so a GUI thread that waits for the engine to finish
// (at quit) never deadlocks with an engine that waits for the GUI thread.
// A call given up on is marked abandoned and is not carried out late. The
// caller runs on a thread of its own: a call from the global thread pool is
// refused (see call()).
class OwnThreadCalls
{
public:
    explicit OwnThreadCalls(QObject& owner) : mOwner(owner) {}
    OwnThreadCalls(const OwnThreadCalls&) = delete;
    OwnThreadCalls& operator=(const OwnThreadCalls&) = delete;

    // Runs work on the owner's thread (directly when called there) and
    // returns its result; false after shutdown or the time-out, and at once
    // from a thread of the global pool.
    bool call(std::function<bool()> work);

    // From now on every call fails at once; calls in progress return false.
    void shutdown();
    bool isShutDown() const { return mShutdown.load(); }
    void setTimeout(int ms) { mTimeoutMs.store(ms); }

private:
    struct Call;

    QObject& mOwner;
    std::atomic<bool> mShutdown{false};
    std::atomic<int> mTimeoutMs{10000};
    std::mutex mMutex;
    std::condition_variable mDone;
};

} // namespace kxdirect
