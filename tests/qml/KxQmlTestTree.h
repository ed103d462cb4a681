#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <memory>
#include <vector>

class KxQItemProducer;

// Test-only handle on the item tree for QML tests: makes services and items
// and produces values as a device would. Exposed as the context property
// "TestTree".
class KxQmlTestTree : public QObject
{
    Q_OBJECT
    // A device that refuses writes: each is recorded, the item keeps its
    // value and comes back synchronized, and the write reports a failure.
    Q_PROPERTY(bool refuseWrites MEMBER m_refuseWrites)
    // A device that takes its time: a write leaves the item storing for this
    // many milliseconds before it comes back with the written value; below
    // zero it never comes back (a write the device does not confirm). 0: at once.
    Q_PROPERTY(int echoDelayMs MEMBER m_echoDelayMs)
    // A device that answers every read on the next event-loop turn: an item
    // it was never given goes offline, as a real device's unknown register
    // does, so that a settings fetch comes to its end.
    Q_PROPERTY(bool answerReads MEMBER m_answerReads)

public:
    explicit KxQmlTestTree(QObject* parent = nullptr);
    ~KxQmlTestTree() override;

    // A service under the root (its items are plain local items).
    Q_INVOKABLE void addService(const QString& uid);
    // Gets or creates the item at a full uid and gives it a value and state.
    // `reported` announces the value even when it is the one held, as a
    // device's report of an unchanged register reaches the items.
    Q_INVOKABLE void produce(const QString& uid, const QVariant& value, int state = 4,
                             bool reported = false);
    Q_INVOKABLE void setState(const QString& uid, int state);
    Q_INVOKABLE void produceProperty(const QString& uid, const QString& name,
                                     const QVariant& value);
    Q_INVOKABLE bool isWatched(const QString& uid) const;
    Q_INVOKABLE void remove(const QString& uid);
    // Takes every service out of the tree (between test functions).
    Q_INVOKABLE void clear();
    // Every write to an item of the services, in the order made: one
    // {"uid", "value"} record each. Cleared with clearWrites() and clear(),
    // which also end refusing and delaying.
    Q_INVOKABLE QVariantList writes() const { return m_writes; }
    Q_INVOKABLE void clearWrites() { m_writes.clear(); }
    void recordWrite(const QString& uid, const QVariant& value);
    bool refusesWrites() const { return m_refuseWrites; }
    int echoDelayMs() const { return m_echoDelayMs; }
    bool answersReads() const { return m_answerReads; }

private:
    std::vector<std::unique_ptr<KxQItemProducer>> m_producers;
    QVariantList m_writes;
    bool m_refuseWrites = false;
    int m_echoDelayMs = 0;
    bool m_answerReads = false;
};
