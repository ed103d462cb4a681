#include "settings/RestoreResume.h"

#include "platform/kxqitems/KxQItem.h"
#include "settings/RestoreReport.h"
#include "settings/RestoreValues.h"
#include "settings/SettingsLog.h"
#include "settings/SettingsManager.h"

namespace {

const QString kSerialPath = QStringLiteral("/Serial");

} // namespace

RestoreResume::RestoreResume(KxQItem* root, Reader& reader, QObject* parent)
    : QObject(parent), mRoot(root), mReader(reader)
{
}

RestoreResume::~RestoreResume()
{
    stopWaiting();
}

QString RestoreResume::serialOf(KxQItem* service)
{
    KxQItem* serial = service ? service->itemGet(kSerialPath) : nullptr;
    if (!serial)
        return {};
    // A page that opens asks for the number again: until a slow device has
    // answered, the item is due to be read or being read, and still holds
    // what the same device said before. Only a device that could not give
    // it (gone, or without one) has none.
    const KxQItem::State state = serial->state();
    if (state != KxQItem::Synchronized && state != KxQItem::Idle && state != KxQItem::Requested)
        return {};
    return serial->getLocalValue().toString();
}

bool RestoreResume::arm(const Job& job)
{
    cancel();
    KxQItem* service = mRoot ? mRoot->itemGet(job.service) : nullptr;
    if (!service || job.serial.isEmpty() || job.lost.isEmpty())
        return false;
    mJob = job;
    mService = service;
    mSerial = service->itemGetOrCreate(kSerialPath, true, true);
    mConnected = service->itemGetOrCreate(RestoreValues::connectedPath, true, true);
    if (!mSerial || !mConnected) {
        cancel();
        return false;
    }
    // The report may come before the line's loss reaches the items: the
    // serial number still held then is the old device's.
    mLeft = mSerial->state() != KxQItem::Synchronized;
    // Queued: the resume reads and writes the device, which must not start
    // inside the service's own handling of a state change.
    for (KxQItem* item : {mSerial.data(), mConnected.data()}) {
        mConnections << connect(item, &KxQItem::stateChanged, this, &RestoreResume::check,
                                Qt::QueuedConnection);
        mConnections << connect(item, &KxQItem::valueChanged, this, &RestoreResume::check,
                                Qt::QueuedConnection);
    }
    mConnections << connect(service, &KxQItem::removedFromTree, this,
                            [this] { abandon(Abandoned::DeviceRemoved); });
    tcInfo(lcSettings) << "Waiting for" << job.service << "to come back, to write" << job.lost;
    return true;
}

void RestoreResume::stopWaiting()
{
    for (const QMetaObject::Connection& connection : std::as_const(mConnections))
        disconnect(connection);
    mConnections.clear();
    mService.clear();
    mSerial.clear();
    mConnected.clear();
    mLeft = false;
}

void RestoreResume::cancel()
{
    stopWaiting();
    mBack = false;
    mReadBack.clear();
}

QStringList RestoreResume::forget(const QString& service)
{
    if ((armed() || mBack) && mJob.service == service)
        return abandon(Abandoned::PageClosed);
    return {};
}

void RestoreResume::replace(const QString& service)
{
    if ((armed() || mBack || reading()) && mJob.service == service)
        abandon(Abandoned::Replaced);
}

QStringList RestoreResume::abandon(Abandoned why)
{
    const Job job = mJob;
    cancel();
    QStringList names;
    for (const QString& path : job.lost)
        names.append(job.changed.value(path, path));
    tcWarning(lcSettings) << "The restore of" << job.filePath << "on" << job.service
                          << "is not resumed:" << why << "; not written:" << names;
    emit abandoned(job.service, why, names);
    return names;
}

void RestoreResume::check()
{
    if (!mService || !mSerial || !mConnected)
        return;
    const KxQItem::State state = mSerial->state();
    if (state != KxQItem::Synchronized) {
        mLeft = true;
        // A device that came back has its items asked for by the pages that
        // show them, and no page may show the serial number: asked here.
        if (state == KxQItem::Idle && mConnected->getLocalValue().toBool())
            mSerial->getValue();
        return;
    }
    if (!mLeft || !mConnected->getLocalValue().toBool())
        return;
    const QString serial = mSerial->getLocalValue().toString();
    if (serial != mJob.serial) {
        tcWarning(lcSettings) << "Another device is on" << mJob.service << "(serial" << serial
                              << "), the restore is not resumed";
        abandon(Abandoned::OtherDevice);
        return;
    }
    tcInfo(lcSettings) << "The device is back on" << mJob.service;
    stopWaiting();
    mBack = true;
    emit back();
}

void RestoreResume::start()
{
    mBack = false;
    // Not watched while it waited for its turn.
    if (!mRoot || !mRoot->itemGet(mJob.service)) {
        abandon(Abandoned::DeviceRemoved);
        return;
    }
    // Whatever the user started meanwhile goes first.
    if (mReader.busyForResume()) {
        tcWarning(lcSettings) << "The device is back, but the settings manager is busy: the "
                                 "restore is not resumed";
        abandon(Abandoned::Busy);
        return;
    }
    tcInfo(lcSettings) << "Resuming the restore of" << mJob.filePath << "on" << mJob.service;
    // The device's settings are read first: what it took before the line
    // went is not written again.
    mReadBack.startResume(mJob.lost, mJob.changed);
    mReader.readForResume(mJob.service);
}

void RestoreResume::readDone()
{
    if (mReadBack.phase() != RestoreReadBack::Phase::Resume) {
        finish();
        return;
    }
    const QStringList lost = mReadBack.writtenPaths();
    mReadBack.startRefusalCheck(lost);
    KxQItem* service = mRoot ? mRoot->itemGet(mJob.service) : nullptr;
    // Gone again, or another device by now: nothing is written, and the
    // report says what the device was seen to hold.
    if (service && serialOf(service) == mJob.serial && writeLost(service) > 0) {
        mReader.readForResume(mJob.service);
        return;
    }
    finish();
}

int RestoreResume::writeLost(KxQItem* service) const
{
    RestoreValues values(mReader.resumeItemTypes());
    if (values.collect(service, mReader.resumeTemplates(), mJob.filePath) !=
        SettingsManager::NoError)
        return 0;
    int writes = 0;
    for (const RestoreValues::Entry& entry : values.entries()) {
        if (!mReadBack.writtenPaths().contains(entry.path) || !entry.value.isValid() || !entry.item)
            continue;
        if (entry.item->state() == KxQItem::Synchronized && values.deviceHolds(entry))
            continue;
        tcInfo(lcSettings) << "Writing again:" << entry.path << entry.value;
        entry.item->setValue(entry.written());
        ++writes;
    }
    return writes;
}

void RestoreResume::finish()
{
    const RestoreReadBack::Outcome outcome = RestoreReport::assemble(
        mReadBack, mRoot ? mRoot->itemGet(mJob.service) : nullptr, mReader.resumeTemplates(),
        mJob.filePath, mReader.resumeItemTypes());
    // Done before the signal: whoever hears it may start the next read.
    mReadBack.clear();
    if (!outcome.complete())
        tcCritical(lcSettings) << "Settings not restored after the device came back:"
                               << outcome.notWritten;
    emit finished(mJob.service, outcome.written, outcome.notWritten);
}
