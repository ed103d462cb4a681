#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KxQItem;

// Follows one uid in the item tree for a binding (a quick item, a model row):
// finds the item, waits for it while it is missing and finds it again after it
// was removed.
//
// Services (the root's children) are made only by their owners (the item
// service, the MQTT transport, the bus interface, the settings manager): a
// service made here would be a plain local item that its owner could neither
// add nor take over. So while the service of a uid is missing the resolver
// waits for it. Below an existing service it creates a missing item when
// `create` is set (the service's producer makes the right item class and may
// fetch its value), and otherwise waits for each missing level to be added.
class KXQITEMS_EXPORT KxQItemResolver : public QObject
{
    Q_OBJECT

public:
    KxQItemResolver(KxQItem* root, const QString& uid, bool create, QObject* parent = nullptr);

    // Looks the uid up now; emits resolved() when the item is there.
    void start();
    KxQItem* item() const { return m_item; }
    QString uid() const { return m_uid; }

signals:
    void resolved(KxQItem* item);
    // The item left the tree; the resolver is already looking for it again
    // (resolved() may follow at once).
    void lost(KxQItem* item);

private:
    void resolve();
    void waitOn(KxQItem* item);
    void stopWaiting();
    void onItemRemoved();
    void onWaitChildAdded(KxQItem* child);

    KxQItem* m_root;
    QString m_uid;
    QStringList m_segments;
    bool m_create;
    KxQItem* m_item = nullptr;
    KxQItem* m_waitingOn = nullptr;
    QString m_waitingFor;
    QMetaObject::Connection m_itemRemoved;
    QMetaObject::Connection m_waitAdded;
    QMetaObject::Connection m_waitRemoved;
};
