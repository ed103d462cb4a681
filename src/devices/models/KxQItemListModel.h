#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "platform/kxqitems/KxQItem.h"

class ProductDb;

// The store's unique id of a device from its /Description2 item: a "BLE " or
// "QPN " prefix (exact case) is dropped, any other text is the id itself.
QString description2ToUniqueId(KxQItem& item);

// Flat list with one row per service directly under the item-tree root. Rows
// are the root's children in the tree's own order; the model keeps no copy of
// them and derives every role from the services' local values on demand.
class KxQItemListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int QItemRole = 0x100;
    static constexpr int UniqueIdRole = 0x101;
    static constexpr int IsOrlinChildRole = 0x102;
    static constexpr int StateRole = 0x103;
    static constexpr int IsSwinterfaceRole = 0x104;
    static constexpr int IsQpnDeviceRole = 0x105;
    static constexpr int IsLocalMqttDeviceRole = 0x106;
    static constexpr int CustomNameRole = 0x107;
    static constexpr int IsKnownProductRole = 0x108;
    static constexpr int IsFavoriteRole = 0x109;

    KxQItemListModel(KxQItem& root, ProductDb& productDb, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    void onRootChildAdded(KxQItem* item);
    void onRootChildAboutToBeRemoved(KxQItem* item);
    void onStateChanged(KxQItem::State state);
    void onChildAdded(KxQItem* item);
    void onInterfacesChildAdded(KxQItem* item);
    void onInterfacesParentValueChanged(const QVariant& value);
    void onCustomNameChanged(const QVariant& value);
    void onDescription2Changed(const QVariant& value);
    void onKnownProductChanged(const QString& uniqueId);
    void onIsFavoriteChanged(const QVariant& value);

private:
    void onRootChildAboutToBeAdded(KxQItem* item);
    void onRootChildRemoved(KxQItem* item);
    void initChild(KxQItem* item);
    void watchInterfacesParent(KxQItem* parentDevice);
    void announceRow(const KxQItem* service, const QList<int>& roles);
    QVariant roleValue(KxQItem* service, int role) const;
    bool isKnownProduct(KxQItem* service) const;

    KxQItem& m_root;
    ProductDb& m_productDb;
    QStringList m_columns;
    // Rows announced as coming or going whose end is still outstanding: the
    // tree emits "about to" before it links or unlinks the child, and the
    // views must see the row count change between begin and end.
    KxQItem* m_inserting = nullptr;
    KxQItem* m_removing = nullptr;
    // The store answers whether a unique id was ever connected by reopening
    // its database; a sort asks that for every comparison, so the answers are
    // kept here and dropped for an id when the store reports it changed.
    mutable QHash<QString, bool> m_knownCache;
};
