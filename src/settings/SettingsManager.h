#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "settings/BusUnitCopy.h"
#include "settings/PreviewReads.h"
#include "settings/RestorePreview.h"
#include "settings/RestoreReadBack.h"
#include "settings/RestoreReport.h"
#include "settings/RestoreResume.h"
#include "settings/RestoreWaits.h"
#include "settings/SettingsFetch.h"
#include "settings/SettingsSave.h"
#include "settings/SettingsTemplates.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>

class DemoTargetFactory;
class KxQItemLoader;
class SettingsFile;

// The back end of settings files on the item tree: fetching a device's
// settings, saving them to a file, restoring a file in preview and committing
// it, copying settings between the units of a bus, and demo devices built from
// settings files. It never talks to a transport; everything goes through the
// items of a service and is driven by their state changes. The window run
// keeps one on the tree's root; pages may make their own.
class SettingsManager : public QObject, private RestoreResume::Reader, private SettingsSave::Host
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool settingsLoaded READ settingsLoaded NOTIFY settingsLoadedChanged)
    Q_PROPERTY(int requestedSettings READ requestedSettings NOTIFY requestedSettingsChanged)
    Q_PROPERTY(int fetchedSettings READ fetchedSettings NOTIFY fetchedSettingsChanged)
    // The service whose interrupted restore is being finished now that its
    // device is back (read, the rest written, read back), empty while none
    // is: its page says so until restoreResumed() or restoreAbandoned().
    Q_PROPERTY(QString resumingService READ resumingService NOTIFY resumingServiceChanged)

public:
    // The numbers travel to the pages as the argument of error().
    enum Error {
        NoError = 0,
        WrongProduct = 1,
        InvalidFile = 2,
        RestoreFailed = 3,
        FileAppVersionIsOlder = 4,
        FileAppVersionIsNewer = 5,
        FileFwNewerThanProduct = 6,
        FileFwNewerThanBuiltin = 7,
        SettingsDefinitionNotFound = 8,
        UnexpectedNumberOfDevices = 9,
        // The read went well but the file could not be written.
        FileNotWritten = 10,
        // Over SettingsFile::MaxFileBytes: refused unread.
        FileTooLarge = 11,
        // The device went away before its settings could be loaded.
        DeviceLost = 13,
    };
    Q_ENUM(Error)

    // A copy of a bus unit's settings is read back and repeated while any
    // unit still differs, this many times at most.
    static constexpr int MaxCopyPasses = BusUnitCopy::MaxPasses;

    explicit SettingsManager(KxQItem* root = KxQItems::getRoot(), QObject* parent = nullptr);
    ~SettingsManager() override;

    bool busy() const { return mBusy; }
    bool settingsLoaded() const { return mSettingsLoaded; }
    int requestedSettings() const { return mFetch.requested(); }
    int fetchedSettings() const { return mFetch.fetched(); }
    const QString& resumingService() const { return mWaits.resuming(); }

    // Writes what the device's items hold now (fetch first) into a settings
    // file; secrets stay out of it.
    Q_INVOKABLE void saveSettingsFromDevice(const QString& service, const QString& filePath,
                                            const QVariant& extendedData = QVariant());
    // Fetches every setting the product's template defines for the device's
    // firmware; settingsFetched() tells the end.
    Q_INVOKABLE void requestSettings(const QString& service);
    // Checks the file against the device and shows its values in preview.
    // `checkThresolds` is kept for the pages: the bounds always apply.
    Q_INVOKABLE void loadSettings(const QString& service, const QString& filePath,
                                  bool checkThresolds = false);
    // Writes the preview, reads the device back and applies the file once
    // more; what the device still keeps of its own then is reported as
    // RestoreFailed. Settings lost with the line on the way are written once
    // the same device is back (restoreResumed()).
    Q_INVOKABLE void commitSettings();
    Q_INVOKABLE void discardSettings();
    // Copies the settings below `origin` (a full uid) to each destination,
    // reading back and repeating until they agree or the passes run out.
    Q_INVOKABLE void copySettings(const QString& service, const QString& origin,
                                  const QStringList& destination);
    // True when a template covers the product; otherwise error(8).
    Q_INVOKABLE bool checkSettingsFileSupport(ushort pid);
    Q_INVOKABLE QList<uint> getProductIds(const QString& filePath) const;

    // Builds a demo device from the settings file at `path` (a local or a
    // resource path) and returns its service uid; empty, with error(), when
    // the file is refused. `pid` 0 takes the file's first product id.
    Q_INVOKABLE QString createFakeTarget(const QString& path, int pid = 0);
    // The file's "description" and its "prodIds" (decimal, joined by ",";
    // empty when the file cannot be read), without building anything.
    Q_INVOKABLE QVariantMap settingsInfo(const QString& path) const;
    // The rich-text user message of an Error code; FileTooLarge names the
    // size of the file last refused for it, FileNotWritten the system's
    // reason the last save failed for.
    Q_INVOKABLE QString errorDescription(int error) const;
    // The system's reason the last save could not write its file ("No space
    // left on device"); empty when it could.
    Q_INVOKABLE QString writeFailure() const { return mWriteFailure; }
    // The FileTooLarge message when the file at `path` is over the limit,
    // else empty: for pages that only ask for a file's product ids.
    Q_INVOKABLE QString sizeRefusal(const QString& path);
    // The extended data of the last demo file that carried any.
    Q_INVOKABLE QJsonObject getExtendedData() const;
    // True once for each message to the user (error(), settingsSaved(),
    // noChangesFound(), missingSettings(), settingOutOfBoundaries(),
    // restoreIncomplete(), restoreResumed(), restoreAbandoned()), and only
    // while its signal is being delivered: every page that listens hears the
    // signal, and the first that takes it shows it. While an owner is set
    // only it can take them.
    Q_INVOKABLE bool takeMessage(QObject* listener = nullptr);
    // The listener whose call is under way (the messages of a save or a load
    // come during the call): its messages are its own, whoever hears them
    // first. Null again after the call.
    Q_INVOKABLE void setMessageOwner(QObject* owner) { mMessageOwner = owner; }
    // The page of an interrupted restore on `service` closed: the user no
    // longer sees the device, so nothing is written to it when it is back.
    // The display names of the settings left unwritten, for the page to tell
    // on its way out; empty when no restore waited for that device.
    Q_INVOKABLE QStringList forgetRestore(const QString& service);

signals:
    void settingsFetched(const QString& service);
    void busyChanged();
    void error(int error);
    void settingsLoadedChanged();
    void missingSettings(const QStringList& missing);
    void noChangesFound();
    // A committed file was read back from the device with every value it
    // holds; a value that the device kept otherwise ends in error(RestoreFailed).
    void settingsConfirmed(const QString& service, const QString& filePath);
    // A committed file that the device does not hold in full after the read
    // back (refused, or the device lost on the way), by the settings'
    // display names; error(RestoreFailed) follows for callers that only
    // count failures. `resumes`: the line was lost, and the settings it took
    // with it are written once the same device is back.
    void restoreIncomplete(const QString& service, const QStringList& written,
                           const QStringList& notWritten, bool resumes);
    // The device of an incomplete restore came back and was written what the
    // line had lost, then read back: what it holds of the file now. Callers
    // heard the failure already; this is the end of the story for the user.
    void restoreResumed(const QString& service, const QStringList& written,
                        const QStringList& notWritten);
    // The device of an incomplete restore will not be written the rest:
    // `reason` 0 another unit answered in its place, 1 it came back while
    // the settings manager was busy with another job, 2 its page closed,
    // 3 it left the tree, 4 another file was loaded for it. `notWritten`:
    // the settings' display names.
    void restoreAbandoned(const QString& service, int reason, const QStringList& notWritten);
    void settingsSaved();
    void settingOutOfBoundaries();
    void requestedSettingsChanged();
    void fetchedSettingsChanged();
    void resumingServiceChanged();

private:
    // The load of a file in preview; `readFirst`: the settings the device
    // has not told yet are read before the preview is made.
    void load(const QString& service, const QString& filePath, bool readFirst);
    void setBusy(bool busy);
    void setSettingsLoaded(bool loaded);
    // The end of a fetch: counters back to 0, then a second pass or the next
    // copy pass when one is recorded.
    void finishFetch(const QString& service);
    // After the second pass: what the device kept of its own was refused.
    void reportRefusedSettings();
    // Emits a message to the user, which one listener may take.
    void tell(const std::function<void()>& emission);
    // The resume reads the device through the fetch.
    bool busyForResume() const override;
    void readForResume(const QString& service) override;
    const SettingsTemplates& resumeTemplates() const override { return mTemplates; }
    const QHash<QString, QString>& resumeItemTypes() const override { return itemTypes(); }
    void saveBusy(bool busy) override { setBusy(busy); }
    void saveEnded(int error, const QString& reason) override;
    const SettingsTemplates& saveTemplates() const override { return mTemplates; }
    const QHash<QString, QString>& saveItemTypes() const override { return itemTypes(); }
    QString templateFor(uint productId) const;

    // The register type of each item path. Read on first use: parsing the
    // tables cost the window's start-up a tenth of its work, and most runs
    // never save, restore or demo a settings file.
    const QHash<QString, QString>& itemTypes() const;

    KxQItem* mRoot;
    std::unique_ptr<KxQItemLoader> mLoader;
    bool mBusy = false;
    bool mSettingsLoaded = false;
    SettingsFetch mFetch;
    RestorePreview mPreview;
    PreviewReads mPreviewReads;
    QString mSettingsFile;
    QString mServiceName;
    // The file's settings the last load found no item for on the device.
    QStringList mUnmatched;
    RestoreReadBack mReadBack;
    RestoreReport mReport;
    QPointer<QObject> mMessageOwner;
    // The interrupted restores, at most one per device.
    RestoreWaits mWaits;
    // The serial number of the device a restore was committed to.
    QString mRestoreSerial;
    BusUnitCopy mCopy;
    SettingsSave mSave;
    SettingsTemplates mTemplates;
    mutable QHash<QString, QString> mItemTypes;
    mutable bool mItemTypesRead = false;
    // Made after the tables it reads.
    std::unique_ptr<DemoTargetFactory> mDemoTargets;
    // The size of the file last refused as FileTooLarge.
    qint64 mRefusedBytes = -1;
    // Why the last settings file could not be written, as the system says.
    QString mWriteFailure;
};
