#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Which settings the units of a QF system keep equal: per product id and
// shared-settings version (the device's "/Settings/System/SharedSettingsVersion")
// the registers of the shared set. The register dictionary must be loaded
// before the tables, or every name counts as unknown.
class SettingsSyncHelper : public QObject
{
    Q_OBJECT

public:
    static const QStringList jsonFileList;

    explicit SettingsSyncHelper(QObject* parent = nullptr);

    // Merges one table file; a pair already known is replaced.
    void loadKxRegDataFromFile(const QString& path);
    // Whether the register behind `path` on `productId` is shared in `version`.
    Q_INVOKABLE bool checkPath(const QString& path, ushort productId, ushort version) const;

private:
    QHash<QPair<quint16, quint16>, QSet<quint16>> mTable;
};
