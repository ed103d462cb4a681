#include "settings/RestoreReport.h"

#include "settings/RestoreValues.h"
#include "settings/SettingsManager.h"

RestoreReadBack::Outcome RestoreReport::assemble(const RestoreReadBack& readBack, KxQItem* service,
                                                 const SettingsTemplates& templates,
                                                 const QString& filePath,
                                                 const QHash<QString, QString>& itemTypes)
{
    RestoreValues values(itemTypes);
    if (!service || values.collect(service, templates, filePath) != SettingsManager::NoError)
        return readBack.deviceGone();
    return readBack.compare(values);
}

bool RestoreReport::take()
{
    const bool first = !mTaken;
    mTaken = true;
    return first;
}
