/*
 * Stores a row's sort value and signals only when the new value differs.
 */
#include "devices/models/KxQItemSortDelegate.h"

KxQItemSortDelegate::KxQItemSortDelegate(QQuickItem* parent) : QQuickItem(parent) {}

void KxQItemSortDelegate::setSortValue(const QVariant& value)
{
    if (value == m_sortValue)
        return;
    m_sortValue = value;
    emit valueChanged();
}
