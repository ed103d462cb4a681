/*
 * Fills its rows from a source model's items and keeps m_delegates beside them, one entry per row,
 * whose values are served as an extra column. Source signals add or remove single rows, while a
 * reset, a new order or a new child id throws the rows away and adds them again. A delegate that
 * reports a new value is mapped to its row by its place in m_delegates, so list and rows must keep
 * the same order.
 */
#include "devices/models/KxQItemChildModel.h"

#include "devices/models/KxQItemSortDelegate.h"
#include "platform/kxqitems/KxQItem.h"

#include <QtCore/QLoggingCategory>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

#include <algorithm>

Q_LOGGING_CATEGORY(lcChildModel, "kx.devices.childmodel")

namespace {

const QString kSortValueColumn = QStringLiteral("sortValue");

} // namespace

KxQItemChildModel::KxQItemChildModel(QObject* parent)
    : KxQItemTableModel(AddNonLeaves | DontAddItem, parent)
{
    setupSortValueColumn();
    // `columns` may be set later (from QML); the sort-value column has to
    // survive that, or an outer sort model loses its key.
    connect(this, &KxQItemTableModel::columnsChanged, this,
            &KxQItemChildModel::setupSortValueColumn);
}

KxQItemChildModel::~KxQItemChildModel()
{
    deleteDelegates();
}

// Finds the column by name, appends it when absent and publishes its position. With no names the
// list becomes "" and "sortValue", so the position is 1; with two other names it is 2. A list that
// has the name already is left alone, which ends the recursion when setColumns reports the change
// and this slot runs again.
void KxQItemChildModel::setupSortValueColumn()
{
    QStringList names = columns();
    int column = int(names.indexOf(kSortValueColumn));
    if (column < 0) {
        // Without names column 0 stands for the row item; keep it there (as
        // "") so the new column does not take its place.
        if (names.isEmpty())
            names.append(QString());
        names.append(kSortValueColumn);
        column = int(names.size()) - 1;
        setColumns(names);
    }
    // A nested run may have stored and announced the position already; the comparison prevents a
    // second signal.
    if (column != m_sortValueColumn) {
        m_sortValueColumn = column;
        emit sortValueColumnChanged();
    }
}

void KxQItemChildModel::setFlags(int flags)
{
    KxQItemTableModel::setFlags(flags);
    setupSortValueColumn();
}

// The source is not owned, and null leaves the model empty. The old source's signals are cut and
// its rows cleared before the pointer changes; rows the new source already has are added by hand,
// as rowsInserted reports later ones.
void KxQItemChildModel::setSourceModel(QAbstractItemModel* model)
{
    if (model == m_source)
        return;
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
        clearRows();
    }
    m_source = model;
    if (m_source) {
        const int count = m_source->rowCount();
        for (int row = 0; row < count; ++row)
            addSourceRow(row);
        connect(m_source, &QAbstractItemModel::rowsInserted, this,
                &KxQItemChildModel::onRowsInserted);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this,
                &KxQItemChildModel::onRowsRemoved);
        connect(m_source, &QAbstractItemModel::modelReset, this, &KxQItemChildModel::onModelReset);
        connect(m_source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                &KxQItemChildModel::onLayoutAboutToBeChanged);
        connect(m_source, &QAbstractItemModel::layoutChanged, this,
                &KxQItemChildModel::onLayoutChanged);
        connect(m_source, &QObject::destroyed, this, &KxQItemChildModel::onSourceModelDestroyed);
    }
    emit sourceModelChanged();
}

// The child is picked when a row is added, so a new id means rebuilding. Setting the same id again
// also signals and rebuilds.
void KxQItemChildModel::setChildId(const QString& id)
{
    m_childId = id;
    emit childIdChanged();
    if (m_source)
        onModelReset();
}

void KxQItemChildModel::setSortDelegate(QQmlComponent* component)
{
    if (component == m_component)
        return;
    m_component = component;
    // Emptied first, so that the appends below put the delegate of row n at position n again.
    deleteDelegates();
    const int count = rowCount();
    for (int row = 0; row < count; ++row)
        m_delegates.append(createDelegate(rowItem(row), sourceItem(row)));
    // Every sort value may differ now; a sort model on top has to re-read them.
    if (count > 0)
        emit dataChanged(index(0, m_sortValueColumn), index(count - 1, m_sortValueColumn));
    emit sortDelegateChanged();
}

KxQItem* KxQItemChildModel::sourceItem(int sourceRow) const
{
    if (!m_source || sourceRow < 0 || sourceRow >= m_source->rowCount())
        return nullptr;
    return m_source->index(sourceRow, 0).data(ItemRole).value<KxQItem*>();
}

void KxQItemChildModel::addSourceRow(int sourceRow)
{
    KxQItem* item = sourceItem(sourceRow);
    if (!item) {
        qCWarning(lcChildModel) << "The model must have a valid ItemRole";
        return;
    }
    if (!m_childId.isEmpty())
        item = item->itemGetOrCreate(m_childId, true, true);
    setupValueChanges(item, 0, sourceRow);
}

void KxQItemChildModel::doInsertItem(KxQItem* item, int row)
{
    // With three rows, 7 becomes 3 and -1 becomes 0; the delegate list and the base class get the
    // same row.
    row = std::clamp(row, 0, rowCount());
    // The delegate is made before the row is announced, so the sort value its
    // bindings compute on creation is there when views first read the row.
    m_delegates.insert(row, createDelegate(item, sourceItem(row)));
    KxQItemTableModel::doInsertItem(item, row);
}

void KxQItemChildModel::doRemove(int row)
{
    // clearRows empties the list ahead of the rows, so a row may have no entry here.
    if (row >= 0 && row < m_delegates.size())
        delete m_delegates.takeAt(row);
    KxQItemTableModel::doRemove(row);
}

// Makes one delegate in a context of its own, where "item" is the row's item and "buddy" the
// source row's; they differ once a child id is set.
KxQItemSortDelegate* KxQItemChildModel::createDelegate(KxQItem* item, KxQItem* buddy)
{
    if (!m_component)
        return nullptr;
    QQmlContext* parentContext = m_component->creationContext();
    if (!parentContext && m_component->engine())
        parentContext = m_component->engine()->rootContext();
    auto* context = new QQmlContext(parentContext);
    context->setContextProperty(QStringLiteral("item"), QVariant::fromValue(item));
    context->setContextProperty(QStringLiteral("buddy"), QVariant::fromValue(buddy));
    QObject* object = m_component->create(context);
    auto* delegate = qobject_cast<KxQItemSortDelegate*>(object);
    if (!delegate) {
        qCWarning(lcChildModel) << "the sort delegate must be a KxQItemSortDelegate";
        if (!object && m_component->isError())
            qCWarning(lcChildModel) << m_component->errors();
        // Null after a failed creation, which delete accepts. The context goes last because the
        // object's bindings use it.
        delete object;
        delete context;
        return nullptr;
    }
    // The bindings need the context for as long as the delegate lives.
    context->setParent(delegate);
    // Keeps the QML garbage collector from deleting a delegate that m_delegates still points to.
    QQmlEngine::setObjectOwnership(delegate, QQmlEngine::CppOwnership);
    delegate->setParent(this);
    connect(delegate, &KxQItemSortDelegate::valueChanged, this,
            &KxQItemChildModel::onSortDelegateValueChanged);
    return delegate;
}

void KxQItemChildModel::deleteDelegates()
{
    // The member is emptied before anything is deleted, so code reached meanwhile finds no
    // dangling pointers.
    const QList<KxQItemSortDelegate*> delegates = std::exchange(m_delegates, {});
    qDeleteAll(delegates);
}

void KxQItemChildModel::onSortDelegateValueChanged()
{
    const int row = int(m_delegates.indexOf(static_cast<KxQItemSortDelegate*>(sender())));
    if (row < 0)
        return;
    const QModelIndex cell = index(row, m_sortValueColumn);
    emit dataChanged(cell, cell);
}

QVariant KxQItemChildModel::data(const QModelIndex& index, int role) const
{
    // The role answers in any column, the display text only in the sort column. The row is checked
    // against the list that is read.
    if (role == SortValueRole || (role == Qt::DisplayRole && index.column() == m_sortValueColumn)) {
        if (index.model() != this || index.row() < 0 || index.row() >= m_delegates.size() ||
            index.column() < 0)
            return QVariant();
        const KxQItemSortDelegate* delegate = m_delegates.at(index.row());
        return delegate ? delegate->sortValue() : QVariant();
    }
    if (role == BuddyRole)
        return QVariant::fromValue(sourceItem(index.row()));
    return KxQItemTableModel::data(index, role);
}

QHash<int, QByteArray> KxQItemChildModel::roleNames() const
{
    static const QHash<int, QByteArray> names = [this] {
        QHash<int, QByteArray> all = KxQItemTableModel::roleNames();
        all.insert(SortValueRole, "sortValue");
        all.insert(BuddyRole, "buddy");
        return all;
    }();
    return names;
}

void KxQItemChildModel::onRowsInserted(const QModelIndex&, int first, int last)
{
    for (int row = first; row <= last; ++row)
        addSourceRow(row);
}

void KxQItemChildModel::onRowsRemoved(const QModelIndex&, int first, int last)
{
    // From the end, since a removal shifts the rows behind it: for 2 to 4 the calls take 4, 3 and
    // 2.
    for (int row = last; row >= first; --row)
        remove(row);
}

void KxQItemChildModel::clearRows()
{
    deleteDelegates();
    clear();
}

void KxQItemChildModel::rebuild()
{
    clearRows();
    if (!m_source)
        return;
    const int count = m_source->rowCount();
    for (int row = 0; row < count; ++row)
        addSourceRow(row);
}

void KxQItemChildModel::onModelReset()
{
    // The emptying is announced as a reset and every row coming back as an
    // insertion: a reset around inserted rows would be two changes at once.
    rebuild();
}

void KxQItemChildModel::onLayoutAboutToBeChanged()
{
    // Nothing moves here yet; the rows follow once the source's new order is
    // known (onLayoutChanged), announced as a reset and insertions rather than
    // as a layout change, which views would map through stale persistent
    // indexes.
}

void KxQItemChildModel::onLayoutChanged()
{
    rebuild();
}

// m_source is a raw pointer and must not outlive its model; passing null also clears the rows.
void KxQItemChildModel::onSourceModelDestroyed()
{
    setSourceModel(nullptr);
}
