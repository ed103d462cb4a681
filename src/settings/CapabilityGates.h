#pragma once

#include "settings/AppVersion.h"
#include "settings/SettingsFile.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KxQItem;

// The settings of a template that a device has only when it says it has a
// capability the template does not grant its product and firmware (a load
// output): a fetch reads the capability items with the rest, and the
// settings behind those the device reports present follow. A device whose
// page never asked for them is read as fully as one whose page did.
class CapabilityGates
{
public:
    struct Gated
    {
        QString capability;
        QString path;
        bool isRegEx = false;
    };

    // The gates of `settingsTemplate` for a device of this product and
    // firmware; the plan of an earlier fetch is dropped.
    void plan(SettingsFile& settingsTemplate, kx::AppVersion firmware, uint productId,
              const QString& service, bool fetch);
    void clear();

    // The capability items to read, below the service.
    QStringList capabilityPaths() const;
    const QString& service() const { return mService; }
    bool fetch() const { return mFetch; }
    // The settings behind the gates `service` now reports open; the plan is
    // spent, so a fetch reads them once.
    QList<Gated> take(KxQItem* service);

    // The capabilities `service` holds as present among those the
    // template's settings wait on.
    static QList<SettingsFile::Capability> reportedBy(KxQItem* service,
                                                      const SettingsFile& settingsTemplate);

private:
    QList<Gated> mGated;
    QString mService;
    bool mFetch = false;
};
