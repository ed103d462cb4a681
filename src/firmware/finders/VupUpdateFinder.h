#pragma once

#include "firmware/finders/UpdateFinderBase.h"

#include <QtCore/QObject>
#include <QtCore/QVariantMap>

// Describes a .vup file from its 16-byte header; keeps no table.
class VupUpdateFinder : public QObject, public UpdateFinderBase
{
    Q_OBJECT
public:
    static constexpr quint16 Magic = 0x9966;
    static constexpr int HeaderSize = 16;
    // Stands for the eight models of one charger family.
    static constexpr quint16 FamilyProductId = 0xA000;
    // A charger's image is well under a MiB: the page refuses a larger file
    // before the update reads it whole.
    static constexpr qint64 MaxFileBytes = firmwarefile::MaxBytes;

    explicit VupUpdateFinder(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QVariantMap firmwareInfo(QString fileName);
    // What firmwareInfo() tells of the file `fileName` whose first bytes are
    // `header`; bytes past HeaderSize are not looked at.
    static QVariantMap headerInfo(const QString& fileName, const QByteArray& header);
};
