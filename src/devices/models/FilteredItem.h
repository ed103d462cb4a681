#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "platform/kxqitems/KxQItem.h"

// One row of the service filter list: watches one item of a service, works out
// the value QML and the filter see (the item's own value, or a cached or known
// value standing in for it) and says whether that value's text matches the
// row's pattern.
class FilteredItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString serviceUid READ serviceUid CONSTANT)
    Q_PROPERTY(bool accepted READ accepted NOTIFY acceptedChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QVariant knownValue READ knownValue NOTIFY knownValueChanged)
    Q_PROPERTY(bool useCachedValues READ useCachedValues WRITE setUseCachedValues NOTIFY
                   useCachedValuesChanged)

public:
    FilteredItem(KxQItem* item, QObject* parent);
    ~FilteredItem() override;

    QString id() const;
    QString serviceUid() const { return mServiceUid; }
    bool accepted() const { return mAccepted; }
    QVariant value() const;
    QVariant knownValue() const { return mKnownValue; }
    bool useCachedValues() const { return mUseCachedValues; }

    void filter();
    void setFilter(const QString& pattern);
    void setKnownValue(const QVariant& value);
    void setUseCachedValues(bool use);

signals:
    void acceptedChanged(bool accepted);
    void valueChanged();
    void knownValueChanged();
    void useCachedValuesChanged();

private slots:
    void onValueChanged(QVariant value);
    void onStateChanged(KxQItem::State state);

private:
    // Guarded: a row is deleted later than the item when both leave together.
    QPointer<KxQItem> mItem;
    QString mServiceUid;
    QVariant mKnownValue;
    QRegularExpression mRegExp;
    QString mPattern;
    bool mAccepted = false;
    bool mUseCachedValues = false;
};
