#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace kxdirect {

// Hands received messages from the receive path (GUI thread) to one waiting
// engine thread, by copy.
template <typename T> class concurrent_queue
{
public:
    void push(const T& value)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mItems.push_back(value);
        }
        mCondition.notify_all();
    }

    // Takes the front element into out; false when the deadline passed first.
    bool waitAndPop(T& out, std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mCondition.wait_until(lock, deadline, [this] { return !mItems.empty(); }))
            return false;
        out = mItems.front();
        mItems.pop_front();
        return true;
    }

    bool empty() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mItems.empty();
    }

private:
    mutable std::mutex mMutex;
    std::condition_variable mCondition;
    std::deque<T> mItems;
};

} // namespace kxdirect
