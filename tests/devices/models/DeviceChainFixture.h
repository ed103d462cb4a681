#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtTest/QAbstractItemModelTester>

#include <memory>

// Scripts devices and their parent links under the process-wide root the way
// the device services publish them: plain local items, values produced with a
// state as a device would.
namespace DeviceChainFixture {

inline KxQItem* root()
{
    return KxQItems::getRoot();
}

inline KxQItem* addService(const QString& uid)
{
    return root()->itemGetOrCreate(uid, false, false);
}

inline KxQItem* produce(const QString& uid, const QString& path, const QVariant& value,
                        KxQItem::State state = KxQItem::Synchronized)
{
    KxQItem* item = addService(uid)->itemGetOrCreate(path, true, false);
    item->produceValue(value, state);
    return item;
}

inline void setState(const QString& uid, const QString& path, KxQItem::State state)
{
    addService(uid)->itemGetOrCreate(path, true, false)->setState(state);
}

// Links `child` to `parent` (an empty parent clears the link).
inline void link(const QString& child, const QString& parent)
{
    produce(child, QStringLiteral("Interfaces/ParentDevice"), parent);
}

// Services linked in order: chain[0] -> chain[1] -> ...
inline void chain(const QStringList& uids)
{
    for (int i = 0; i < uids.size(); ++i)
        link(uids.at(i), i + 1 < uids.size() ? uids.at(i + 1) : QString());
}

inline void removeService(const QString& uid)
{
    if (KxQItem* service = root()->itemGet(uid))
        root()->itemRemoveChild(service);
}

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void emptyRoot()
{
    while (root()->itemChildCount() > 0)
        root()->itemRemoveChild(root()->itemChild(0));
    flushDeletes();
}

// The service uids of a list model's rows, in row order.
template <typename Model> QStringList rowServices(const Model& model)
{
    QStringList uids;
    for (int row = 0; row < model.rowCount(); ++row)
        uids.append(model.data(model.index(row), Model::ServiceRole).toString());
    return uids;
}

// One model under QAbstractItemModelTester for the length of a test function.
template <typename Model> struct TestedModel
{
    std::unique_ptr<Model> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    Model& make()
    {
        model = std::make_unique<Model>();
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        return *model;
    }
    void reset()
    {
        tester.reset();
        model.reset();
    }
};

} // namespace DeviceChainFixture
