/*
 * Presents the children of the item-tree root as rows and reads their values from the tree when a
 * view asks. The tree's signals drive it: an addition or removal is opened in an "about to" slot
 * and closed in the matching second slot, and a changed child item is traced back up to its
 * service, whose row is then announced. Answers about known products are cached, and an answer is
 * dropped when the product store reports a change to its id.
 */
#include "devices/models/KxQItemListModel.h"

#include "devices/store/ProductDb.h"

#include <algorithm>

namespace {

const QString kSwinterfacePrefix = QStringLiteral("com.duraraverodiz.swinterface.");
// This prefix and the next begin with the swinterface prefix, but they are tested against the
// ParentDevice text, whereas the shorter one is tested against the service's own id.
const QString kQpnParentPrefix = QStringLiteral("com.duraraverodiz.swinterface.mqtt_qpn_");
const QString kLocalParentPrefix = QStringLiteral("com.duraraverodiz.swinterface.mqtt_local_");

// An absent item gives an empty text, which matches none of the parent patterns in roleValue.
QString parentDeviceText(const KxQItem* service)
{
    const KxQItem* parent = service->itemGet(QStringLiteral("Interfaces/ParentDevice"));
    return parent ? parent->getLocalValue().toString() : QString();
}

} // namespace

QString description2ToUniqueId(KxQItem& item)
{
    const QString text = item.getLocalValue().toString();
    if (text.startsWith(QLatin1String("BLE ")) || text.startsWith(QLatin1String("QPN ")))
        return text.mid(4);
    return text;
}

// The tree and the store are kept as references, so both must outlive the model. Column names have
// to match entries of roleNames(), through which data() finds the value of a cell.
KxQItemListModel::KxQItemListModel(KxQItem& root, ProductDb& productDb, QObject* parent)
    : QAbstractListModel(parent), m_root(root),
      m_productDb(productDb), m_columns{QStringLiteral("path"),
                                        QStringLiteral("state"),
                                        QStringLiteral("isOrlinChild"),
                                        QStringLiteral("isSwinterface"),
                                        QStringLiteral("isQpnDevice"),
                                        QStringLiteral("isLocalMqttDevice"),
                                        QStringLiteral("customName"),
                                        QStringLiteral("isKnownProduct")}
{
    connect(&m_root, &KxQItem::childAboutToBeAdded, this,
            &KxQItemListModel::onRootChildAboutToBeAdded);
    connect(&m_root, &KxQItem::childAdded, this, &KxQItemListModel::onRootChildAdded);
    connect(&m_root, &KxQItem::childAboutToBeRemoved, this,
            &KxQItemListModel::onRootChildAboutToBeRemoved);
    connect(&m_root, &KxQItem::childRemoved, this, &KxQItemListModel::onRootChildRemoved);
    connect(&m_productDb, &ProductDb::knownProductSynced, this,
            &KxQItemListModel::onKnownProductChanged);
    connect(&m_productDb, &ProductDb::knownProductForgotten, this,
            &KxQItemListModel::onKnownProductChanged);
    // Children already present send no childAdded to this model, so they are set up by hand.
    const std::vector<KxQItem*> children = m_root.itemChildren();
    for (KxQItem* child : children)
        initChild(child);
}

int KxQItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_root.itemChildCount();
}

int KxQItemListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant KxQItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return QVariant();
    return m_columns.at(section);
}

QVariant KxQItemListModel::data(const QModelIndex& index, int role) const
{
    // Quietly invalid for a foreign or stale index: views ask for them.
    if (!index.isValid() || index.model() != this || index.parent().isValid() ||
        index.row() >= m_root.itemChildCount())
        return QVariant();
    KxQItem* service = m_root.itemChild(index.row());
    if (!service)
        return QVariant();
    if (role == Qt::DisplayRole) {
        // A column stands for the role of the same name.
        const QByteArray name = m_columns.value(index.column()).toLatin1();
        // Names are unique, so the reverse lookup is exact: column 0 is "path" and gives
        // UniqueIdRole. A column out of range has no name in the table and gives -1, for which
        // roleValue returns an invalid value.
        role = roleNames().key(name, -1);
    }
    return roleValue(service, role);
}

QHash<int, QByteArray> KxQItemListModel::roleNames() const
{
    static const QHash<int, QByteArray> names{
        {QItemRole, "KxQItem"},
        {UniqueIdRole, "path"},
        {IsOrlinChildRole, "isOrlinChild"},
        {StateRole, "state"},
        {IsSwinterfaceRole, "isSwinterface"},
        {IsQpnDeviceRole, "isQpnDevice"},
        {IsLocalMqttDeviceRole, "isLocalMqttDevice"},
        {CustomNameRole, "customName"},
        {IsKnownProductRole, "isKnownProduct"},
        {IsFavoriteRole, "isFavorite"},
    };
    return names;
}

QVariant KxQItemListModel::roleValue(KxQItem* service, int role) const
{
    switch (role) {
    case QItemRole:
        return QVariant::fromValue(service);
    case UniqueIdRole:
        return service->uniqueId();
    case IsOrlinChildRole:
        return parentDeviceText(service).contains(QLatin1String(".orlin."));
    case StateRole:
        return int(service->state());
    case IsSwinterfaceRole:
        return service->uniqueId().startsWith(kSwinterfacePrefix);
    case IsQpnDeviceRole:
        return parentDeviceText(service).startsWith(kQpnParentPrefix);
    case IsLocalMqttDeviceRole:
        return parentDeviceText(service).startsWith(kLocalParentPrefix);
    case CustomNameRole: {
        const KxQItem* name = service->itemGet(QStringLiteral("CustomName"));
        // No item gives an invalid value, which a reader can tell from a name that is present but
        // empty.
        return name ? QVariant(name->getLocalValue().toString()) : QVariant();
    }
    case IsKnownProductRole:
        return isKnownProduct(service);
    case IsFavoriteRole: {
        const KxQItem* fav = service->itemGet(QStringLiteral("IsFavorite"));
        return fav ? fav->getLocalValue().toBool() : false;
    }
    default:
        return QVariant();
    }
}

// The wire check comes first and needs no store. Otherwise the id taken from Description2 decides:
// known means the store gives a last connection greater than 0 for it. A service without
// Description2 is then not known.
bool KxQItemListModel::isKnownProduct(KxQItem* service) const
{
    // Devices on a wire count as known without the store.
    if (const KxQItem* connection = service->itemGet(QStringLiteral("Mgmt/Connection"))) {
        const QString text = connection->getLocalValue().toString();
        if (text == QLatin1String("USB") || text == QLatin1String("ZI.Var") ||
            text == QLatin1String("Serial"))
            return true;
    }
    KxQItem* description2 = service->itemGet(QStringLiteral("Description2"));
    if (!description2)
        return false;
    const QString uniqueId = description2ToUniqueId(*description2);
    // A "no" is cached as well as a "yes", so the store is asked once per id until
    // onKnownProductChanged drops the entry.
    auto it = m_knownCache.constFind(uniqueId);
    if (it == m_knownCache.constEnd())
        it = m_knownCache.insert(uniqueId, m_productDb.getLastConnection(uniqueId) > 0);
    return it.value();
}

// Connects the child items that exist now; those still absent are connected by onChildAdded when
// they appear. Nothing is announced from here, as the row is new or the model is still being
// built.
void KxQItemListModel::initChild(KxQItem* item)
{
    connect(item, &KxQItem::stateChanged, this, &KxQItemListModel::onStateChanged);
    connect(item, &KxQItem::childAdded, this, &KxQItemListModel::onChildAdded);
    if (KxQItem* description2 = item->itemGet(QStringLiteral("Description2")))
        connect(description2, &KxQItem::valueChanged, this,
                &KxQItemListModel::onDescription2Changed);
    if (KxQItem* customName = item->itemGet(QStringLiteral("CustomName")))
        connect(customName, &KxQItem::valueChanged, this, &KxQItemListModel::onCustomNameChanged);
    if (KxQItem* interfaces = item->itemGet(QStringLiteral("Interfaces"))) {
        connect(interfaces, &KxQItem::childAdded, this, &KxQItemListModel::onInterfacesChildAdded);
        // A ParentDevice that is there already sends no childAdded, so the slot is called
        // directly.
        if (KxQItem* parentDevice = interfaces->itemGet(QStringLiteral("ParentDevice")))
            onInterfacesChildAdded(parentDevice);
    }
    if (KxQItem* fav = item->itemGet(QStringLiteral("IsFavorite")))
        connect(fav, &KxQItem::valueChanged, this, &KxQItemListModel::onIsFavoriteChanged);
}

void KxQItemListModel::onRootChildAboutToBeAdded(KxQItem* item)
{
    if (m_inserting)
        return;
    // The tree keeps its children in id order; the row is where the id goes.
    const std::vector<KxQItem*>& children = m_root.itemChildren();
    // Finds the first child whose id is not smaller: with ids "a", "c" and "d", a new "b" gets row
    // 1. This holds as long as the tree sorts by the same comparison.
    const auto it =
        std::lower_bound(children.begin(), children.end(), item->id(),
                         [](const KxQItem* child, const QString& id) { return child->id() < id; });
    const int row = int(it - children.begin());
    m_inserting = item;
    beginInsertRows(QModelIndex(), row, row);
}

void KxQItemListModel::onRootChildAdded(KxQItem* item)
{
    // Set up before the insertion is closed, so the service is already watched when views react to
    // the new row.
    initChild(item);
    if (m_inserting == item) {
        m_inserting = nullptr;
        endInsertRows();
    }
}

void KxQItemListModel::onRootChildAboutToBeRemoved(KxQItem* item)
{
    if (m_removing)
        return;
    // The child is still linked at this point, so its index is the row to remove; a negative index
    // means there is no row to announce.
    const int row = item->index();
    if (row < 0)
        return;
    m_removing = item;
    beginRemoveRows(QModelIndex(), row, row);
}

void KxQItemListModel::onRootChildRemoved(KxQItem* item)
{
    if (m_removing == item) {
        m_removing = nullptr;
        endRemoveRows();
    }
}

// The sender is the service itself here; the value slots below start from an item beneath it and
// go up.
void KxQItemListModel::onStateChanged(KxQItem::State)
{
    announceRow(qobject_cast<KxQItem*>(sender()), {StateRole});
}

void KxQItemListModel::onChildAdded(KxQItem* item)
{
    const QString id = item->id();
    if (id == QLatin1String("Interfaces"))
        connect(item, &KxQItem::childAdded, this, &KxQItemListModel::onInterfacesChildAdded);
    else if (id == QLatin1String("CustomName"))
        connect(item, &KxQItem::valueChanged, this, &KxQItemListModel::onCustomNameChanged);
    else if (id == QLatin1String("Description2"))
        connect(item, &KxQItem::valueChanged, this, &KxQItemListModel::onDescription2Changed);
    else if (id == QLatin1String("IsFavorite"))
        connect(item, &KxQItem::valueChanged, this, &KxQItemListModel::onIsFavoriteChanged);
}

// Serves both as a slot and as a direct call from initChild. The unique connection keeps a second
// call for the same item from doubling the announcements.
void KxQItemListModel::onInterfacesChildAdded(KxQItem* item)
{
    if (item->id() == QLatin1String("ParentDevice"))
        connect(item, &KxQItem::valueChanged, this,
                &KxQItemListModel::onInterfacesParentValueChanged, Qt::UniqueConnection);
}

// Two steps up: from ParentDevice to Interfaces, and from there to the service. Either may be
// null, which announceRow accepts.
void KxQItemListModel::onInterfacesParentValueChanged(const QVariant&)
{
    const auto* parentDevice = qobject_cast<KxQItem*>(sender());
    const KxQItem* interfaces = parentDevice ? parentDevice->itemParent() : nullptr;
    announceRow(interfaces ? interfaces->itemParent() : nullptr, {IsOrlinChildRole});
}

void KxQItemListModel::onCustomNameChanged(const QVariant&)
{
    const auto* item = qobject_cast<KxQItem*>(sender());
    announceRow(item ? item->itemParent() : nullptr, {CustomNameRole});
}

// No cache entry is dropped: the cache is keyed by the id in the text, so a new id looks up its
// own entry.
void KxQItemListModel::onDescription2Changed(const QVariant&)
{
    const auto* item = qobject_cast<KxQItem*>(sender());
    announceRow(item ? item->itemParent() : nullptr, {IsKnownProductRole});
}

void KxQItemListModel::onIsFavoriteChanged(const QVariant&)
{
    // The custom-name role too, so that a sort by name is redone.
    const auto* item = qobject_cast<KxQItem*>(sender());
    announceRow(item ? item->itemParent() : nullptr, {CustomNameRole, IsFavoriteRole});
}

void KxQItemListModel::onKnownProductChanged(const QString& uniqueId)
{
    // Dropped before the signal below, because a view may ask for the role at once and would get
    // the old answer.
    m_knownCache.remove(uniqueId);
    int first = -1;
    int last = -1;
    const int count = m_root.itemChildCount();
    for (int row = 0; row < count; ++row) {
        KxQItem* description2 = m_root.itemChild(row)->itemGet(QStringLiteral("Description2"));
        if (description2 && description2ToUniqueId(*description2) == uniqueId) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    // One range covers the first to the last match: with matches in rows 2 and 5, rows 2 to 5 are
    // announced, and 3 and 4 are merely read again. No match sends nothing.
    if (first >= 0)
        emit dataChanged(index(first, 0), index(last, 0), {IsKnownProductRole});
}

void KxQItemListModel::announceRow(const KxQItem* service, const QList<int>& roles)
{
    // Only direct children of the root are rows; a service that has left the
    // tree has no row any more.
    if (!service || service->itemParent() != &m_root)
        return;
    const QModelIndex changed = index(service->index(), 0);
    emit dataChanged(changed, changed, roles);
}
