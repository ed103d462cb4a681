#pragma once

#include "platform/kxqitems/KxQItem.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtEndian>

// The device service a fetch reads: its "/Trends" items are made quietly on
// first use, as each step asks the device itself once it listens.
struct TrendsDevice
{
    KxQItem* root = nullptr; // not owned
    QString service;

    // A 32-bit word as the device takes it.
    static QByteArray le32(quint32 v)
    {
        QByteArray out(4, Qt::Uninitialized);
        qToLittleEndian<quint32>(v, out.data());
        return out;
    }

    KxQItem* item(const QString& path) const
    {
        return root->itemGetOrCreate(service + path, true, false);
    }
};
