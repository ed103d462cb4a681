#pragma once

#include <QtCore/QVariant>
#include <QtQuick/QQuickItem>

// Per-row object made from a QML component by KxQItemChildModel: QML computes
// `sortValue` from the row's item, and the model offers it as a column so an
// outer sort model can order the rows by it.
class KxQItemSortDelegate : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QVariant sortValue READ sortValue WRITE setSortValue NOTIFY valueChanged)

public:
    explicit KxQItemSortDelegate(QQuickItem* parent = nullptr);

    QVariant sortValue() const { return m_sortValue; }
    void setSortValue(const QVariant& value);

signals:
    void valueChanged();

private:
    QVariant m_sortValue;
};
