#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <vector>

class KxQItemProducer;

// One node of the item tree: a value with a state, a text form of the value,
// named properties ("min", "max", "resolution", ...) and children kept in the
// order of their ids. Everything runs on the thread that owns the tree (the GUI
// thread); nothing here locks.
//
// Ownership: an item joins the tree through itemAddChild() or the
// itemGetOrCreate() family; from then on its parent item owns it (also as its
// QObject parent, so findChildren<T>() walks a subtree). A child that is
// removed with itemRemoveChild() is unlinked at once and deleted later
// (deleteLater), so a pointer held by a model or a binding stays valid until
// the event loop runs again; observers drop it on childAboutToBeRemoved() (list
// models) or removedFromTree() (bindings), never on QObject::destroyed.
// KxQItem* travels in a QVariant like any QObject pointer
// (QVariant::fromValue / value<KxQItem*>()).
class KXQITEMS_EXPORT KxQItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString uniqueId READ uniqueId CONSTANT)
    Q_PROPERTY(QVariant value READ getLocalValue NOTIFY valueChanged)
    Q_PROPERTY(QString text READ getText NOTIFY textChanged)
    Q_PROPERTY(KxQItem::State state READ state NOTIFY stateChanged)

public:
    // Numbers are fixed: they travel as integers through models and QML.
    enum State {
        Idle = 0,         // no value asked for yet, or asked to be fetched again
        Offline = 1,      // the value cannot be had (device gone, path unknown)
        Requested = 2,    // a read is on its way
        Storing = 3,      // a write is on its way
        Synchronized = 4, // the value is the device's current one
        Preview = 5,      // a value staged by a loader, not yet written
    };
    Q_ENUM(State)

    explicit KxQItem(KxQItemProducer* producer = nullptr);
    ~KxQItem() override;

    // Identity and place in the tree.
    QString id() const { return m_id; }
    // The root has an empty uid; a child of the root has its id as uid (a
    // device service's uid); deeper items "<service uid>/<path>".
    // Computed from the current place: an item taken out of the tree reports
    // it relative to the top of its removed subtree.
    QString uniqueId() const;
    // Path below an ancestor with a leading "/" ("/Dc/0/Voltage"); empty for
    // the ancestor itself; a null string when `ancestor` is not an ancestor.
    QString getRelId(const KxQItem* ancestor) const;
    KxQItem* itemParent() const { return m_parent; }
    int itemChildCount() const { return static_cast<int>(m_children.size()); }
    // i-th child in the order of the children's ids (plain string order).
    KxQItem* itemChild(int i) const;
    // Own position among the parent's children; -1 without a parent.
    int index() const;
    // The children in id order (stable for as long as no child is added or
    // removed).
    const std::vector<KxQItem*>& itemChildren() const { return m_children; }
    // Set for items created as leaves (value-holding items); see itemGetOrCreate().
    bool isLeaf() const { return m_leaf; }
    // True from the moment the item (or an ancestor) was taken out of the tree.
    bool isRemoved() const { return m_removed; }

    KxQItemProducer* producer() const { return m_producer; }

    // Descendant at a relative path ("a/b", a leading "/" and empty segments
    // are ignored; the empty path is the item itself), or null. Never creates.
    KxQItem* itemGet(const QString& path) const;
    // Descendant at a path, created with every missing level. New items are made
    // by the producer of the item they are created under (createItem()), so a
    // device's items get the device's item class.
    // `leaf`: the last item of the path, when created here, is marked as a leaf
    //   (a value-holding item); levels created on the way never are.
    // `request`: when the last item is created here, ask for its value once
    //   (getValue()), so its producer fetches it; false creates quietly, for
    //   callers that only watch local values.
    // Null only when a producer refuses to create an item.
    KxQItem* itemGetOrCreate(const QString& path, bool leaf = true, bool request = true);
    // Gets or creates the item at `path` and produces `value` with state
    // Synchronized, as if the producer had reported it. childAdded() of a new
    // item comes before its valueChanged().
    KxQItem* itemGetOrCreateAndProduce(const QString& path, const QVariant& value);
    // Adds `item` as the child `id`; the tree owns it from then on (it also
    // becomes the item's QObject parent). Refused (false, ownership stays with
    // the caller) when `id` is empty or holds a "/", when a child of that id
    // exists, when `item` is already in a tree or is this item or an ancestor.
    bool itemAddChild(const QString& id, KxQItem* item);
    // Takes a direct child out of the tree: childAboutToBeRemoved() while it is
    // still counted, unlink, childRemoved(), removedFromTree() on the child and
    // every descendant (parents first), then deleteLater().
    bool itemRemoveChild(KxQItem* child);

    // Values.
    // Value for a reader that wants it current: an Idle item asks its producer
    // (KxQItemProducer::requestItemValue) and, if still Idle, becomes Requested.
    virtual QVariant getValue();
    // getValue() when `request`, else getLocalValue().
    virtual QVariant getValue(bool request);
    // Who waits for a value: the user, whose reads go with the user's own
    // writes (a file's preview before it is made), or a page before it
    // shows, whose reads follow those and the rows on screen.
    enum class Waiter { User, Page };
    // Somebody waits for the value before going on: asks for it as
    // getValue() does, and while it is still on its way tells the producer
    // (KxQItemProducer::itemAwaited), whose device can then read it before
    // anything nobody waits for.
    void awaitValue(Waiter waiter);
    // The held value; asks nobody.
    virtual QVariant getLocalValue() const { return m_value; }
    // Text form of the value: a text produced with produceText(), else the value
    // converted to text.
    virtual QString getText() const;
    virtual QString getText(bool request);
    // A write: goes to the producer (KxQItemProducer::writeItemValue) and
    // returns its result (0 taken). The item takes the value only when somebody
    // produces it.
    virtual int setValue(const QVariant& value);
    // Sets value and state and notifies: valueChanged() (and textChanged() while
    // the text follows the value) when the value differs or `forceChange`, then
    // stateChanged() when the state differs. Both fields are set before the
    // first signal, so a handler sees the new pair.
    virtual void produceValue(const QVariant& value, State state = Synchronized,
                              bool forceChange = false);
    // Gives the item a text of its own (a null text returns to the value's
    // text) and a state.
    virtual void produceText(const QString& text, State state = Synchronized);

    State state() const { return m_state; }
    void setState(State state);
    // When the item last entered Synchronized or Offline (a value or the lack
    // of one arrived), in ms since the epoch; -1 before that. Tells a value
    // read after a reader appeared from one an earlier reader left in the
    // tree. Taken on the change of state only: a value refreshed in place
    // keeps the time, and the hot path of value updates pays no clock.
    qint64 fetchedAt() const { return m_fetchedAt; }

    // Named properties. itemProperty() is invalid when absent. A property
    // produced with an invalid value or with state Offline is removed.
    // propertyChanged() follows every change.
    virtual QVariant itemProperty(const char* name) const;
    virtual void itemProduceProperty(const char* name, const QVariant& value,
                                     State state = Synchronized);

    // Watched: true while something observes the item (a bound quick item, a
    // model row). Counted, so several observers may come and go.
    bool isWatched() const { return m_watchers > 0; }
    void addWatcher();
    void removeWatcher();

    // Shown: true while a row on screen shows the item's value, a narrower
    // claim than watched (a page's data set watches every item its pages may
    // show). Counted like the watchers; the first viewer tells the producer
    // (KxQItemProducer::itemShown), whose device can then read the value
    // before what nobody looks at.
    bool isShown() const { return m_viewers > 0; }
    void addViewer();
    void removeViewer();

    // Cached value: the last valid value the item held while Synchronized. It
    // survives the value going invalid (a device disconnecting) and is replaced
    // by the next valid Synchronized value.
    bool hasCachedValue() const { return m_hasCachedValue; }
    QVariant cachedValue() const { return m_cachedValue; }
    void setCachedValue(const QVariant& value);
    void clearCachedValue();

signals:
    // Before a child is linked: its id is set, it is not counted yet.
    void childAboutToBeAdded(KxQItem* child);
    // The child is in place and counted; its afterAdd() has run.
    void childAdded(KxQItem* child);
    // The child is about to be taken out; it is still counted.
    void childAboutToBeRemoved(KxQItem* child);
    // The child is out; it is deleted when the event loop runs again.
    void childRemoved(KxQItem* child);
    // This item left the tree (alone or with an ancestor).
    void removedFromTree();
    void valueChanged(const QVariant& value);
    void stateChanged(KxQItem::State state);
    void textChanged(const QString& text);
    void propertyChanged(const QByteArray& name);

protected:
    // Called once the item has joined the tree (id, parent and producer set),
    // before childAdded() is emitted.
    virtual void afterAdd() {}

private:
    KxQItem* findChildById(QStringView id) const;
    void linkChild(const QString& id, KxQItem* child);
    void unlinkChild(KxQItem* child);
    void markRemoved();
    void noteFetched();

    QString m_id;
    KxQItem* m_parent = nullptr;
    KxQItemProducer* m_producer = nullptr;
    std::vector<KxQItem*> m_children;
    QVariant m_value;
    QString m_text; // null: the text follows the value
    QVariant m_cachedValue;
    QHash<QByteArray, QVariant> m_properties;
    int m_watchers = 0;
    int m_viewers = 0;
    qint64 m_fetchedAt = -1;
    State m_state = Idle;
    bool m_leaf = false;
    bool m_removed = false;
    bool m_hasCachedValue = false;
};
