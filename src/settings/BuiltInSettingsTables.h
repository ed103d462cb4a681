#pragma once

#include "settings/SettingsTemplates.h"

#include <QtCore/QHash>
#include <QtCore/QString>

// The tables the program carries for settings files: the built-in template
// of each product and the register type of each item path. They do not change
// while the program runs, so every settings manager (the batch page makes one
// per row) shares one reading of each, made on first use from any thread.
class BuiltInSettingsTables
{
public:
    // The built-in template file of each product id.
    static SettingsTemplates templates();
    // The register type of each item path, from the two dictionary tables.
    static QHash<QString, QString> itemTypes();

    // The same from the given tables.
    static QHash<QString, QString> readItemTypes(const QString& registerFile,
                                                 const QString& itemListFile);
};
