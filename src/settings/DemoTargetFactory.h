#pragma once

#include "settings/SettingsFile.h"
#include "settings/SettingsTemplates.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

class KxQItem;

// Demo devices made from settings files: a local service under the tree's
// root that holds the file's values, with the bounds and defaults of the
// product's template, so that the product's pages work without a device.
// A service made here stays for the rest of the run unless it is taken out
// of the tree.
class DemoTargetFactory
{
public:
    struct Result
    {
        // Empty when the file was refused.
        QString uid;
        // A SettingsManager::Error; NoError when a service was made or when
        // the tree refused it.
        int error = 0;
    };

    // Both tables belong to the caller and must outlive the factory: the
    // templates by product id and the item types by path.
    DemoTargetFactory(KxQItem* root, const SettingsTemplates& templates,
                      const QHash<QString, QString>& itemTypes);

    // `pid` 0 takes the file's first product id.
    Result create(const QString& path, int pid);
    // The extended data of the last demo file that carried any.
    QJsonObject extendedData() const { return mExtendedData; }

private:
    // Byte-array items keep base64 in files and bytes in the tree.
    // `definition`: the template's setting for the path, null when none.
    QVariant itemValue(const QString& path, const QVariant& value,
                       const SettingsFile::Setting* definition) const;

    KxQItem* mRoot;
    const SettingsTemplates& mTemplates;
    const QHash<QString, QString>& mItemTypes;
    QJsonObject mExtendedData;
};
