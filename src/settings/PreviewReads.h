#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class KxQItem;
class RestoreValues;

// The reads a settings file's preview waits for: a setting the device has
// not told its value of yet is no difference until it has, and a value it
// holds already as the file has it is none. Each such item is asked once;
// the preview is made when every one has answered or is known to be out of
// reach.
class PreviewReads
{
public:
    PreviewReads() = default;
    ~PreviewReads() { cancel(); }
    PreviewReads(const PreviewReads&) = delete;
    PreviewReads& operator=(const PreviewReads&) = delete;

    // Asks the items of `values` that hold no value of the device yet; true
    // when there were any, and then `done` runs once they have all
    // answered.
    bool start(const RestoreValues& values, std::function<void()> done);
    void cancel();
    bool waiting() const { return !mItems.isEmpty(); }

    // The item holds no value from the device yet: nothing read, or a read
    // or write still on its way.
    static bool unread(const KxQItem* item);

private:
    void check();

    QList<QPointer<KxQItem>> mItems;
    QList<QMetaObject::Connection> mWatches;
    std::function<void()> mDone;
};
