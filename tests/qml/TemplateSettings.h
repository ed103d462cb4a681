#pragma once

// The settings a built-in template lists, for the test that holds each
// family's settings pages against its template.
#include "settings/SettingsFile.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

class TemplateSettings : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The paths among `paths` that no setting of the template at
    // `templatePath` covers for `productId` (a pattern setting covers every
    // path it matches whole); every path when the template does not read.
    Q_INVOKABLE QStringList unlisted(const QString& templatePath, uint productId,
                                     const QStringList& paths) const
    {
        SettingsFile file(templatePath);
        if (!file.readFile() || !file.productIds.contains(productId))
            return paths;
        QStringList out;
        for (const QString& path : paths) {
            bool listed = false;
            for (const auto& setting : file.settings) {
                if (!setting->productIds.isEmpty() && !setting->productIds.contains(productId))
                    continue;
                const QRegularExpression whole(QRegularExpression::anchoredPattern(
                    SettingsFile::pathPattern(setting->path).pattern()));
                listed = setting->isRegEx ? whole.match(path).hasMatch() : setting->path == path;
                if (listed)
                    break;
            }
            if (!listed)
                out.append(path);
        }
        return out;
    }
};
