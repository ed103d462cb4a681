#include "platform/kxqitems/KxQItem.h"

#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItemProducer.h"

#include <QtCore/QDateTime>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaMethod>

#include <algorithm>

Q_LOGGING_CATEGORY(lcKxQItem, "kx.qitems.item")

namespace {

bool idLess(const KxQItem* item, QStringView id)
{
    return QStringView(item->id()) < id;
}

// Calls `fn(segment, last)` for each non-empty segment of a slash path,
// stopping when it returns false. Returns false when stopped.
template <typename Fn> bool forEachSegment(QStringView path, Fn fn)
{
    QStringView pending;
    qsizetype start = 0;
    const qsizetype n = path.size();
    while (start < n) {
        qsizetype end = path.indexOf(u'/', start);
        if (end < 0)
            end = n;
        if (end > start) {
            if (!pending.isEmpty() && !fn(pending, false))
                return false;
            pending = path.mid(start, end - start);
        }
        start = end + 1;
    }
    return pending.isEmpty() || fn(pending, true);
}

} // namespace

KxQItem::KxQItem(KxQItemProducer* producer) : m_producer(producer) {}

KxQItem::~KxQItem()
{
    // A directly deleted item leaves the tree with the same protocol as one
    // taken out with itemRemoveChild(), so models and bindings let go of it.
    if (m_parent)
        m_parent->unlinkChild(this);
    if (!m_removed)
        markRemoved();
    // The children are deleted by QObject; they must not call back into this
    // half-destroyed item.
    for (KxQItem* child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
}

QString KxQItem::uniqueId() const
{
    if (!m_parent)
        return QString();
    if (!m_parent->m_parent)
        return m_id;
    return m_parent->uniqueId() + u'/' + m_id;
}

QString KxQItem::getRelId(const KxQItem* ancestor) const
{
    if (!ancestor)
        return QString();
    QStringList parts;
    const KxQItem* item = this;
    while (item && item != ancestor) {
        parts.prepend(item->m_id);
        item = item->m_parent;
    }
    if (!item)
        return QString();
    if (parts.isEmpty())
        return QStringLiteral("");
    return u'/' + parts.join(u'/');
}

KxQItem* KxQItem::itemChild(int i) const
{
    if (i < 0 || i >= itemChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(i)];
}

int KxQItem::index() const
{
    if (!m_parent)
        return -1;
    const auto& siblings = m_parent->m_children;
    const auto it = std::lower_bound(siblings.begin(), siblings.end(), QStringView(m_id), idLess);
    return static_cast<int>(it - siblings.begin());
}

KxQItem* KxQItem::findChildById(QStringView id) const
{
    const auto it = std::lower_bound(m_children.begin(), m_children.end(), id, idLess);
    if (it != m_children.end() && QStringView((*it)->m_id) == id)
        return *it;
    return nullptr;
}

KxQItem* KxQItem::itemGet(const QString& path) const
{
    const KxQItem* item = this;
    const bool found = forEachSegment(path, [&item](QStringView segment, bool) {
        item = item->findChildById(segment);
        return item != nullptr;
    });
    return found ? const_cast<KxQItem*>(item) : nullptr;
}

KxQItem* KxQItem::itemGetOrCreate(const QString& path, bool leaf, bool request)
{
    KxQItem* item = this;
    bool createdLast = false;
    forEachSegment(path, [&](QStringView segment, bool last) {
        KxQItem* child = item->findChildById(segment);
        createdLast = false;
        if (!child) {
            child = item->m_producer ? item->m_producer->createItem() : new KxQItemLocal();
            if (!child) {
                qCWarning(lcKxQItem)
                    << "producer created no item for" << segment << "below" << item->uniqueId();
                item = nullptr;
                return false;
            }
            child->m_leaf = last && leaf;
            item->linkChild(segment.toString(), child);
            // A handler of childAdded may have removed the new child again.
            if (child->m_parent != item) {
                item = nullptr;
                return false;
            }
            createdLast = true;
        }
        item = child;
        return true;
    });
    if (item && createdLast && request)
        item->getValue();
    return item;
}

KxQItem* KxQItem::itemGetOrCreateAndProduce(const QString& path, const QVariant& value)
{
    KxQItem* item = itemGetOrCreate(path, true, false);
    if (item)
        item->produceValue(value, Synchronized);
    return item;
}

bool KxQItem::itemAddChild(const QString& id, KxQItem* item)
{
    bool cycle = false;
    for (const KxQItem* up = this; up && !cycle; up = up->m_parent)
        cycle = up == item;
    if (!item || cycle || id.isEmpty() || id.contains(u'/') || item->m_parent ||
        findChildById(id)) {
        qCWarning(lcKxQItem) << "refused to add child" << id << "below" << uniqueId();
        return false;
    }
    linkChild(id, item);
    return true;
}

void KxQItem::linkChild(const QString& id, KxQItem* child)
{
    child->m_id = id;
    emit childAboutToBeAdded(child);
    const auto it = std::lower_bound(m_children.begin(), m_children.end(), QStringView(id), idLess);
    m_children.insert(it, child);
    child->m_parent = this;
    child->m_removed = false;
    child->setParent(this);
    child->afterAdd();
    emit childAdded(child);
}

bool KxQItem::itemRemoveChild(KxQItem* child)
{
    if (!child || child->m_parent != this)
        return false;
    unlinkChild(child);
    child->markRemoved();
    child->setParent(nullptr);
    child->deleteLater();
    return true;
}

void KxQItem::unlinkChild(KxQItem* child)
{
    emit childAboutToBeRemoved(child);
    // A handler may already have taken it out.
    if (child->m_parent != this)
        return;
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end())
        m_children.erase(it);
    child->m_parent = nullptr;
    emit childRemoved(child);
}

void KxQItem::markRemoved()
{
    // Parents first: a list of rows drops a row before the row's own children
    // announce themselves gone.
    m_removed = true;
    emit removedFromTree();
    const std::vector<KxQItem*> children = m_children;
    for (KxQItem* child : children)
        child->markRemoved();
}

void KxQItem::awaitValue(Waiter waiter)
{
    getValue();
    // An item whose producer keeps no Requested state of its own stays Idle
    // while its read is on its way.
    if ((m_state == Requested || m_state == Idle) && m_producer)
        m_producer->itemAwaited(this, waiter);
}

QVariant KxQItem::getValue()
{
    if (m_state == Idle) {
        if (m_producer)
            m_producer->requestItemValue(this);
        if (m_state == Idle)
            setState(Requested);
    }
    return m_value;
}

QVariant KxQItem::getValue(bool request)
{
    return request ? getValue() : getLocalValue();
}

QString KxQItem::getText() const
{
    if (!m_text.isNull())
        return m_text;
    return m_value.toString();
}

QString KxQItem::getText(bool request)
{
    if (request)
        getValue();
    return getText();
}

int KxQItem::setValue(const QVariant& value)
{
    if (m_producer)
        return m_producer->writeItemValue(this, value);
    produceValue(value, Synchronized);
    return 0;
}

void KxQItem::produceValue(const QVariant& value, State state, bool forceChange)
{
    const bool valueChange =
        forceChange || m_value.metaType() != value.metaType() || m_value != value;
    if (valueChange)
        m_value = value;
    const bool stateChange = m_state != state;
    m_state = state;
    if (stateChange)
        noteFetched();
    if (state == Synchronized && value.isValid()) {
        m_cachedValue = value;
        m_hasCachedValue = true;
    }
    if (valueChange) {
        emit valueChanged(m_value);
        if (m_text.isNull()) {
            static const QMetaMethod textSignal = QMetaMethod::fromSignal(&KxQItem::textChanged);
            // Building the text costs more than the rest of a produce; skip it
            // when nobody listens.
            if (isSignalConnected(textSignal))
                emit textChanged(getText());
        }
    }
    if (stateChange)
        emit stateChanged(state);
}

void KxQItem::produceText(const QString& text, State state)
{
    const QString before = getText();
    m_text = text;
    const bool stateChange = m_state != state;
    m_state = state;
    if (stateChange)
        noteFetched();
    const QString after = getText();
    if (after != before)
        emit textChanged(after);
    if (stateChange)
        emit stateChanged(state);
}

void KxQItem::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    noteFetched();
    emit stateChanged(state);
}

void KxQItem::noteFetched()
{
    if (m_state == Synchronized || m_state == Offline)
        m_fetchedAt = QDateTime::currentMSecsSinceEpoch();
}

QVariant KxQItem::itemProperty(const char* name) const
{
    return m_properties.value(QByteArray::fromRawData(name, qstrlen(name)));
}

void KxQItem::itemProduceProperty(const char* name, const QVariant& value, State state)
{
    const QByteArray key(name);
    if (!value.isValid() || state == Offline) {
        if (m_properties.remove(key))
            emit propertyChanged(key);
        return;
    }
    auto it = m_properties.find(key);
    if (it != m_properties.end() && it->metaType() == value.metaType() && *it == value)
        return;
    m_properties.insert(key, value);
    emit propertyChanged(key);
}

void KxQItem::addWatcher()
{
    ++m_watchers;
}

void KxQItem::removeWatcher()
{
    if (m_watchers > 0)
        --m_watchers;
}

void KxQItem::addViewer()
{
    if (++m_viewers == 1 && m_producer)
        m_producer->itemShown(this);
}

void KxQItem::removeViewer()
{
    if (m_viewers > 0)
        --m_viewers;
}

void KxQItem::setCachedValue(const QVariant& value)
{
    m_cachedValue = value;
    m_hasCachedValue = value.isValid();
}

void KxQItem::clearCachedValue()
{
    m_cachedValue = QVariant();
    m_hasCachedValue = false;
}
