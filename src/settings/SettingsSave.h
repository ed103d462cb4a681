#pragma once

#include "settings/SettingsTemplates.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

class KxQItem;

// The save of a device's settings to a file: what its items hold now (the
// not-available marker for a template setting the device answered with it,
// null for one without a value), and the page's extended data. Only a product that a template
// covers is saved. The settings manager shows the save: its busy state and its messages.
class SettingsSave
{
public:
    // The side that shows the save to the user, and knows the templates and
    // the register types.
    class Host
    {
    public:
        virtual void saveBusy(bool busy) = 0;
        // The save is over: SettingsManager::NoError when the file was
        // written, else the SettingsManager::Error to tell, with the
        // system's reason when the file could not be written.
        virtual void saveEnded(int error, const QString& reason = {}) = 0;
        virtual const SettingsTemplates& saveTemplates() const = 0;
        virtual const QHash<QString, QString>& saveItemTypes() const = 0;

    protected:
        ~Host() = default;
    };

    SettingsSave(KxQItem* root, Host& host);

    // A service the tree lacks is only logged: no page waits on a device
    // that is gone.
    void save(const QString& service, const QString& filePath, const QVariant& extendedData);

private:
    KxQItem* mRoot;
    Host& mHost;
};
