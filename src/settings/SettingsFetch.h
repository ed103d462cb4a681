#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "settings/AppVersion.h"
#include "settings/CapabilityGates.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class SettingsFile;

// The reads of one fetch of a device's settings: every setting of its
// product's template for its firmware, the capability items the template's
// gated settings wait on and, once those have answered, the settings behind
// the capabilities the device reports. A device asked one by one gets each
// item made and asked for; the units of a bus are only watched, and only
// their items that exist are waited for. done() tells the end of a fetch
// that had to wait.
class SettingsFetch : public QObject
{
    Q_OBJECT

public:
    explicit SettingsFetch(KxQItem* root, QObject* parent = nullptr);

    // Forgets the fetch under way: its items are no longer waited for.
    void clear();
    // Counters of the items asked for and answered, back to 0.
    void resetCounters();
    // A new fetch on the service `service` (a uid below the root), with
    // `alsoAsked` (paths below the service) read beside the template's
    // settings; `fetch`: its items are made and asked for. True when it
    // waits for answers; false when every item was in already (or the
    // service is gone), and no done() follows.
    bool start(const QString& service, SettingsFile& settingsTemplate, uint productId,
               kx::AppVersion firmware, bool fetch, const QStringList& alsoAsked);

    int requested() const { return mRequested; }
    int fetched() const { return mFetched; }

signals:
    void requestedChanged();
    void fetchedChanged();
    void done(const QString& service);

private:
    void checkItem(KxQItem* service, const QString& path, bool fetch);
    // A template setting: its item, or each existing item its pattern matches.
    void checkSetting(KxQItem* service, const QString& path, bool isRegEx, bool fetch);
    // The gates have answered: the settings behind those the device reports
    // open are asked for. True when the fetch now waits for them.
    bool readBehindGates();
    void onStateChanged(KxQItem::State state);

    KxQItem* mRoot;
    QStringList mPendingItems;
    CapabilityGates mGates;
    // An item that answers while it is being asked must not end the fetch
    // before the rest are on the list.
    bool mCollecting = false;
    int mRequested = 0;
    int mFetched = 0;
};
