/*
 * Sits in a chain between a publisher above and a subscriber below, and adds firmware updates for
 * devices behind serial interfaces. Control messages maintain the device table, while register
 * notifications collect product id, version and the interface's capabilities until checkDevice()
 * can ask the finder and send an offer down. A write of R::UpdateStart is caught in setRequest()
 * and starts an UpdateRunner on its own thread, whose signals come back queued. While it works,
 * the records of device and interface both point to it, receive its messages and survive a
 * removal. updateRunnerDone() then sends the result, closes the progress and makes up for a
 * removal that was held back.
 */
#include "firmware/updaters/KxifKxdirectUpdater.h"

#include "firmware/formats/FirmwareLog.h"
#include "firmware/updaters/KxifKxdirectUpdateRunner.h"
#include "firmware/updaters/UpdateRegisters.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>

namespace R = UpdateRegister;
using KxIf::Address;
using KxIf::CtrlMessage;
using KxIf::Message;

namespace {

// Register 0x0019 once an update has ended, well or not.
constexpr quint8 DoneProgress = 100;

QString addressText(const Address& a)
{
    return QStringLiteral("%1 %2").arg(a.interfaceId).arg(a.deviceId);
}

const char* stateName(kxdirect::UpdateState state)
{
    // Indexed by the engine's state value, so the order has to match its enumeration. UpdateFailed
    // is the last state with a text; a higher value gets "Unknown" instead of reading past the
    // table.
    static const char* const names[] = {
        "Not updating",          "Locating device",   "Entering bootmode",  "Changing baudrate",
        "Erasing device",        "Programming",       "Restoring baudrate", "Starting new firmware",
        "Verifying new version", "Update successful", "Update failed"};
    return state <= kxdirect::UpdateFailed ? names[state] : "Unknown";
}

} // namespace

// Joins the labels with commas within a budget counted in UTF-8 bytes and ends with the number of
// those left out. For "Name", "Volume", "Language" and a budget of 12, the first needs 4 + 1 + 2 +
// 1 = 8 and fits; the second would bring the sum to 4 + 1 + 10 = 15, so the result is "Name,+2".
// If even the first label does not fit, the count stands alone, as "+3".
QByteArray KxifKxdirectUpdater::notRestoredList(const QStringList& labels, int budget)
{
    // Whole labels only: a cut one would name a setting that does not
    // exist, and a cut inside a character garbles the rest of the text.
    QByteArray list;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QByteArray label = labels[i].toUtf8();
        // The count includes the label now being tried, since that is the first one left out if it
        // does not fit. The last label needs no room for a count, because nothing can follow it.
        const QByteArray rest = "+" + QByteArray::number(labels.size() - i);
        const qsizetype separator = list.isEmpty() ? 0 : 1;
        // Room is kept for the count of the ones left out.
        const qsizetype needed =
            i + 1 < labels.size() ? label.size() + 1 + rest.size() + 1 : label.size();
        if (list.size() + separator + needed > budget) {
            if (!list.isEmpty())
                list.append(',');
            return list.append(rest);
        }
        if (separator)
            list.append(',');
        list.append(label);
    }
    return list;
}

UpdateChain::Offer KxifKxdirectUpdater::DeviceInfo::offer() const
{
    // Bit 0 says that an update is available and bit 1 that it is mandatory, so a mandatory offer
    // has the flags 1 + 2 = 3.
    const quint16 flags = quint16(updateInfo.updateAvailable) | quint16(updateInfo.mandatory) << 1;
    // A version record holds the number above its lowest byte, hence the shift: 0x0102 becomes
    // 0x00010200. appVersionRecord is passed as it is because it was stored in that form.
    return UpdateChain::offerRecord(flags, appVersionRecord, updateInfo.appVersion.number() << 8);
}

KxifKxdirectUpdater::KxifKxdirectUpdater(const DupUpdateFinder& updateFinder, bool fastBaud,
                                         QObject* parent)
    : QObject(parent), finder(updateFinder), fastBaudRate(fastBaud)
{
    // Lets the state type travel as an argument of the runner's queued progress signal.
    qRegisterMetaType<kxdirect::UpdateState>();
    // No update may wait for a GUI thread that stops turning.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &KxifKxdirectUpdater::shutdown);
}

KxifKxdirectUpdater::~KxifKxdirectUpdater()
{
    // Repeats what aboutToQuit may already have done, which does no harm, and covers an updater
    // that is destroyed while the application goes on.
    shutdown();
    // Given up, each runner winds down within the engine's own waits; its
    // thread must be over before its object goes with this one.
    for (QThread* thread : findChildren<QThread*>(Qt::FindDirectChildrenOnly))
        thread->wait();
}

void KxifKxdirectUpdater::shutdown()
{
    // Set before the runners are told, so that startUpdate() refuses new updates from here on. The
    // aborted runners stay in the map until their done signal is handled.
    shuttingDown = true;
    for (auto& entry : runners)
        entry.second.runner->abort();
}

void KxifKxdirectUpdater::setUpdateContent(const Address& address, const QByteArray& content)
{
    // Content stored here takes precedence over the offer's file in the runner, and it lets
    // setRequest() start an update even when the finder has offered none.
    const auto it = devices.constFind(address);
    if (it == devices.cend()) {
        tcWarning(lcSerialUpdater) << "Update content for unknown device:" << addressText(address);
        return;
    }
    (*it)->updateContent = content;
}

void KxifKxdirectUpdater::passDown(const Message& message)
{
    if (mSubscriber)
        mSubscriber->notify(message);
}

bool KxifKxdirectUpdater::passUp(bool set, const Message& message)
{
    if (!mPublisher)
        return false;
    return set ? mPublisher->setRequest(message) : mPublisher->publishRequest(message);
}

// ---- control messages ------------------------------------------------------

void KxifKxdirectUpdater::notify(const CtrlMessage& message)
{
    const CtrlMessage::Opcode op = message.opcode;
    if (op == CtrlMessage::Error || op == CtrlMessage::Busy || op == CtrlMessage::Ready)
        return;
    const Address address{message.interfaceId, message.deviceId};
    tcDebug(lcSerialUpdater) << "CtrlMessage received:" << message.interfaceId << message.deviceId
                             << CtrlMessage::opcodeString(op);
    // A copy of the shared pointer, null for an unknown address. It keeps the record alive to the
    // end of this call even when forget() takes it out of the table.
    const DevicePtr info = devices.value(address);

    switch (op) {
    case CtrlMessage::Added: {
        if (info) {
            if (!info->removed)
                tcCritical(lcSerialUpdater)
                    << "Already known device is being added but it is not Removed??";
            else if (info->runner)
                tcDebug(lcSerialUpdater) << "Already known device is being added. It "
                                            "looks like an update was still ongoing.";
            else
                tcCritical(lcSerialUpdater) << "Already known device is being added but we do "
                                               "not have an updateRunner??";
            // The device is back before its update ended. Clearing the mark keeps
            // updateRunnerDone() from forgetting a device that is present again.
            info->removed = false;
            if (info->runner)
                info->runner->notify(message);
            return;
        }
        auto fresh = std::make_shared<DeviceInfo>();
        fresh->address = address;
        // Device id 0 is the interface itself. For another device the first payload byte names its
        // parent on the same interface: device 5 on interface 2 with payload 0 belongs to the
        // record 2/0.
        if (address.deviceId != 0) {
            fresh->parent = {address.interfaceId, message.payload[0]};
            tcDebug(lcSerialUpdater) << "    parent is:" << Qt::hex << message.payload[0];
            // The parent has to be in the table already, since the link is made only here. Without
            // it the device would be passed over when the interface's capabilities arrive.
            if (const DevicePtr parent = devices.value(fresh->parent))
                parent->children.insert(address);
            else
                tcCritical(lcSerialUpdater)
                    << "Device added but parent unknown:" << addressText(address)
                    << message.payload[0];
        }
        devices.insert(address, fresh);
        return;
    }
    case CtrlMessage::Removed:
        if (!info) {
            tcCritical(lcSerialUpdater) << "Unknown device removed:" << addressText(address);
            return;
        }
        // The runner is noted in the record of the interface as well as in that of the device, so
        // either of them is kept when it disappears during the update; updateRunnerDone() deals
        // with the mark.
        if (info->runner) {
            info->runner->notify(message);
            info->removed = true;
            tcWarning(lcSerialUpdater) << "Removed received for device that is being updated. "
                                          "Probably the tunnel has restarted. Ignore for now.";
            return;
        }
        info->removed = true;
        forget(info);
        return;
    case CtrlMessage::Connecting:
        if (!info) {
            tcCritical(lcSerialUpdater) << "Unknown device connecting:" << addressText(address);
            return;
        }
        if (info->runner)
            info->runner->notify(message);
        return;
    case CtrlMessage::Connected:
        if (!info) {
            tcCritical(lcSerialUpdater) << "Unknown device connected:" << addressText(address);
            return;
        }
        // The answer comes back as a notification of R::ProductId, which begins the search for an
        // update. It is not asked again while the id is known.
        if (!info->productIdKnown)
            UpdateChain::request(mPublisher, false, address, R::ProductId);
        if (info->runner)
            info->runner->notify(message);
        return;
    case CtrlMessage::Disconnected:
        if (!info) {
            tcCritical(lcSerialUpdater) << "Unknown device disconnected:" << addressText(address);
            return;
        }
        // During an update, losing the connection is part of the process, so the record keeps what
        // it knows and the runner decides what to do.
        if (info->runner) {
            info->runner->notify(message);
            return;
        }
        // What connects next may run other firmware or be another product, so the facts are
        // gathered anew. Content meant for the old connection is dropped, so that it cannot end up
        // in a different device.
        info->productIdKnown = false;
        info->appVersionKnown = false;
        info->capabilities3Received = false;
        info->finderAsked = false;
        info->updateContent.clear();
        return;
    default:
        return;
    }
}

void KxifKxdirectUpdater::forget(const DevicePtr& info)
{
    const Address address = info->address;
    // Forgetting an interface does not forget its children; they leave with their own Removed
    // message, and a child that comes later than its interface is logged as having an unknown
    // parent.
    if (address.deviceId != 0) {
        if (const DevicePtr parent = devices.value(info->parent))
            parent->children.remove(address);
        else
            tcCritical(lcSerialUpdater) << "Device contains unknown parent:" << addressText(address)
                                        << addressText(info->parent);
    }
    serialInterfaces.remove(address);
    devices.remove(address);
}

// ---- register notifications ------------------------------------------------

void KxifKxdirectUpdater::notify(const Message& message)
{
    const Address address{message.interfaceId, message.deviceId};
    const DevicePtr info = devices.value(address);
    if (!info) {
        tcCritical(lcSerialUpdater) << "Message for unknown device:" << addressText(address);
        passDown(message);
        return;
    }
    // The value is built from at most four bytes; a longer message gives 0 here and is read from
    // its data where needed.
    const quint32 value = message.length <= 4 ? UpdateChain::le32(message.data, message.length) : 0;

    switch (message.registerId) {
    case R::ProductId: {
        // Passed on first, so that the subscriber knows the product before an offer for it can
        // follow from the steps below.
        passDown(message);
        // The id lies above the lowest byte of the record: the bytes 05 11 02 00 give 0x00021105
        // and so the id 0x0211.
        const quint16 productId = quint16(value >> 8);
        if (info->productIdKnown && productId == info->productId())
            return;
        // A new product makes the earlier search and its offer worthless. Without this reset
        // checkDevice() would return early and the old offer would stand.
        info->finderAsked = false;
        info->updateInfo.updateAvailable = false;
        info->productIdKnown = true;
        info->productIdRecord = value;
        if (isSerialInterface(productId)) {
            tcDebug(lcSerialUpdater)
                << "Received prodId for KXDIRECT_INTERFACE:" << addressText(address);
            serialInterfaces.insert(address);
            UpdateChain::request(mPublisher, false, address, KxReg::Capabilities3);
        } else if (serialInterfaces.contains(info->parent)) {
            // This covers a device that reports after its interface is known. One that reports
            // earlier is made eligible when the interface's capabilities arrive, so the order of
            // the two does not matter.
            info->eligible = true;
            checkDevice(info);
        }
        return;
    }
    case R::AppVersion:
        passDown(message);
        if (message.result != Message::Ok) {
            tcDebug(lcSerialUpdater) << "Received an error on KX_REG_APP_VER:" << message.result;
            // checkDevice() is deliberately not called on this path: it would find the version
            // unknown and request it again, and a device that keeps answering with an error would
            // be asked without end.
            info->appVersionKnown = false;
            info->appVersionRecord = NoVersionRecord;
            return;
        }
        // Only the number above the lowest byte counts: 0x00010203 and 0x00010205 are both version
        // 0x0102, so the second does not trigger another search.
        if (info->appVersionKnown && (value >> 8) == (info->appVersionRecord >> 8))
            return;
        info->finderAsked = false;
        info->updateInfo.updateAvailable = false;
        info->appVersionKnown = true;
        info->appVersionRecord = value;
        checkDevice(info);
        return;
    case KxReg::Capabilities3: {
        passDown(message);
        if (!isSerialInterface(info->productId()))
            return;
        serialInterfaces.insert(address);
        quint32 capabilities = value;
        if (message.result != Message::Ok) {
            tcDebug(lcSerialUpdater) << "Received an error on KX_REG_CAPABILITIES3";
            // An error counts as an interface without capabilities. It is still marked as received
            // below, so that checkDevice() reaches a decision instead of waiting for an answer
            // that will not come.
            capabilities = 0;
        }
        if (info->capabilities3Received && capabilities == info->capabilities3)
            return;
        info->capabilities3Received = true;
        info->capabilities3 = capabilities;
        // The loop works on a copy, because checkDevice() calls out to the publisher and the
        // subscriber, and the set of children may change before it returns.
        const QSet<Address> children = info->children;
        for (const Address& child : children) {
            if (const DevicePtr record = devices.value(child)) {
                record->eligible = true;
                checkDevice(record);
            }
        }
        return;
    }
    case KxReg::Tunnel:
        passDown(message);
        if (info->runner)
            info->runner->notify(message);
        return;
    case R::UpdateAvailable: {
        // With no offer of its own, this object has nothing to weigh against the report and lets
        // it through.
        if (!info->updateInfo.updateAvailable) {
            passDown(message);
            return;
        }
        if (message.result != Message::Ok)
            return;
        // Starts out zeroed, so a report shorter than 10 bytes yields version 0 or a partial one
        // instead of reading past its end.
        UpdateChain::Offer reported{};
        for (int i = 0; message.data && i < message.length && i < 10; ++i)
            reported[size_t(i)] = message.data[i];
        // The offered version record begins at byte 6: the bytes 00 02 01 00 there give
        // 0x00010200, and without the lowest byte version 0x0102.
        const kx::AppVersion to(UpdateChain::le32(reported.data() + 6, 4) >> 8);
        // The higher version wins. A newer one from above replaces the own offer and is passed
        // down; otherwise the report ends here and the own offer stands.
        if (to.isNewerThan(info->updateInfo.appVersion)) {
            info->updateInfo.updateAvailable = false;
            passDown(message);
        }
        return;
    }
    default:
        passDown(message);
        return;
    }
}

void KxifKxdirectUpdater::checkDevice(const DevicePtr& info)
{
    // Called whenever one of the needed facts arrives, in whatever order they come. It returns
    // until all are there, and the arrival of the missing one calls it again.
    if (info->runner || info->finderAsked || !info->eligible || !info->productIdKnown)
        return;
    if (!info->appVersionKnown) {
        tcDebug(lcSerialUpdater) << "Requesting app version for" << addressText(info->address);
        UpdateChain::request(mPublisher, false, info->address, R::AppVersion);
        return;
    }
    const DevicePtr parent = devices.value(info->parent);
    if (!parent || !parent->capabilities3Received) {
        tcDebug(lcSerialUpdater) << "CAPABILITIES3 of parent not yet received.";
        return;
    }
    tcDebug(lcSerialUpdater) << "Checking device" << addressText(info->address);
    // Set before the outcome is known, so that a search without a result is not repeated with each
    // further message. A changed product id or version and a disconnect clear it.
    info->finderAsked = true;

    const quint32 version = info->appVersionRecord >> 8;
    // A number that uses its third byte is left alone: 0x010203 shifted by 16 gives 1 and ends
    // here, while 0x0102 gives 0 and goes on. Unset is let through, so that a device without a
    // version can get an offer too.
    if (version != kx::AppVersion::Unset && (version >> 16) != 0) {
        tcDebug(lcSerialUpdater) << "Ignoring because it is a 3 byte version number";
        return;
    }
    // Bit 0 of the interface's capabilities stands for tunnel support, without which the runner
    // could not reach the device.
    if (parent->capabilities3 & 0x1) {
        const DupUpdateFinder::DeviceInfo query{kx::ProdId(info->productId()),
                                                kx::AppVersion(version)};
        finder.findUpdate(query, info->updateInfo);
    } else {
        tcDebug(lcSerialUpdater)
            << "Parent kxdirect stack has no tunnel support. No use checking for updates.";
    }
    if (!info->updateInfo.updateAvailable) {
        tcDebug(lcSerialUpdater)
            << "Update not available. No use in reporting KX_REG_UPDATE_AVAILABLE.";
        return;
    }
    tcDebug(lcSerialUpdater) << "Update available:" << info->updateInfo.mandatory << Qt::hex
                             << info->updateInfo.appVersion.number();
    const UpdateChain::Offer offer = info->offer();
    UpdateChain::notifyDown(mSubscriber, info->address, R::UpdateAvailable, offer.data(),
                            quint16(offer.size()));
}

// ---- requests ----------------------------------------------------------------

bool KxifKxdirectUpdater::publishRequest(const Message& message)
{
    if (message.registerId == R::UpdateAvailable) {
        const Address address{message.interfaceId, message.deviceId};
        const DevicePtr info = devices.value(address);
        tcDebug(lcSerialUpdater) << "Request for KX_REG_UPDATE_AVAILABLE" << addressText(address)
                                 << bool(info) << (info && info->eligible);
        // An eligible device is answered from the record even when no update is available; the
        // flags are then 0. For other devices the request goes up the chain.
        if (info && info->eligible) {
            const UpdateChain::Offer offer = info->offer();
            UpdateChain::notifyDown(mSubscriber, address, R::UpdateAvailable, offer.data(),
                                    quint16(offer.size()));
            return true;
        }
    }
    return passUp(false, message);
}

int KxifKxdirectUpdater::read(Message& message)
{
    if (message.registerId == R::UpdateAvailable) {
        const DevicePtr info = devices.value({message.interfaceId, message.deviceId});
        if (info && info->eligible) {
            if (!message.data)
                return 0;
            const UpdateChain::Offer offer = info->offer();
            // A buffer shorter than the offer gets only its beginning: with room for 4 bytes, 4
            // are copied and 4 is returned.
            const int count = qMin(int(message.length), int(offer.size()));
            std::copy_n(offer.data(), count, const_cast<quint8*>(message.data));
            return count;
        }
    }
    return mPublisher ? mPublisher->read(message) : 0;
}

bool KxifKxdirectUpdater::setRequest(const Message& message)
{
    if (message.registerId == R::UpdateStart) {
        const DevicePtr info = devices.value({message.interfaceId, message.deviceId});
        // A second start during an update is accepted and has no effect. This holds for the
        // interface's address as well, since its record points to the same runner.
        if (info && info->runner)
            return true;
        // Either content handed over beforehand or an offer from the finder is enough to start.
        // With neither, the request goes up the chain as an ordinary write.
        if (info && (!info->updateContent.isEmpty() || info->updateInfo.updateAvailable)) {
            startUpdate(info);
            return true;
        }
    }
    return passUp(true, message);
}

// ---- updates -------------------------------------------------------------------

void KxifKxdirectUpdater::startUpdate(const DevicePtr& info)
{
    const Address address = info->address;
    tcDebug(lcSerialUpdater) << "Should now start an update for" << addressText(address);
    // Remembered for the end of the update: the acknowledgement names the register whose write it
    // answers.
    info->pendingAckRegister = R::UpdateStart;
    UpdateChain::notifyStartStatus(mSubscriber, address, R::StartedStatus);

    // Without an interface there is nothing to tunnel through: the start
    // fails with the code of a tunnel that could not be opened.
    const DevicePtr parent = devices.value(info->parent);
    if (!parent || address.deviceId == 0 || shuttingDown) {
        tcCritical(lcSerialUpdater) << "No interface to update through for" << addressText(address);
        // Dropped with the failed start, so that a later start does not use content that was
        // handed over for this one.
        info->updateContent.clear();
        UpdateChain::notifyStartStatus(
            mSubscriber, address,
            quint16(R::FailedStatusBase | UpdateRunner::ResultTunnelNotOpened));
        return;
    }

    tcDebug(lcSerialUpdater) << "connect to the ZA.Vuravi interface.";
    const quint8 connectByte = 0x01;
    // Asked for before the runner exists, because its tunnel goes through this interface. A
    // refusal is only logged; the runner then reports a tunnel that cannot be opened as its own
    // result.
    if (!UpdateChain::request(mPublisher, true, parent->address, R::Connect, &connectByte, 1))
        tcCritical(lcSerialUpdater) << "sending KX_REG_CONNECT failed";

    // The runner goes when both its thread and this updater are done with it.
    std::shared_ptr<UpdateRunner> runner(new UpdateRunner(mPublisher, parent, info, fastBaudRate),
                                         [](UpdateRunner* r) {
                                             // The last hold may be released on the runner's
                                             // thread, but the runner and its timer belong to the
                                             // thread that created them. In that case the deletion
                                             // is posted there instead of being done on the spot.
                                             if (QThread::currentThread() == r->thread())
                                                 delete r;
                                             else
                                                 r->deleteLater();
                                         });
    UpdateRunner* key = runner.get();
    runners[key] = {runner, info};
    info->runner = key;
    // The interface's record gets the runner too, as tunnel answers and the loss or return of the
    // line arrive under the interface's address.
    parent->runner = key;
    // done is emitted from within run() on the other thread. Queued, it is handled on this thread,
    // and after the progress signals that were emitted before it.
    connect(
        key, &UpdateRunner::done, this, [this](UpdateRunner* r) { updateRunnerDone(r); },
        Qt::QueuedConnection);
    connect(
        key, &UpdateRunner::updaterProgress, this,
        [this, key](kxdirect::UpdateState state, int progress) {
            updaterProgress(key, state, progress);
        },
        Qt::QueuedConnection);
    // A thread of its own: the runner waits for this thread, and this thread
    // may wait for a pool thread (the raster engine's fills), so a runner on
    // a shared pool could hold up the very thread it waits for.
    QThread* thread = QThread::create([runner]() mutable {
        // Let go here, so that the last hold on the runner is not the
        // thread object's.
        const std::shared_ptr<UpdateRunner> running = std::move(runner);
        running->run();
    });
    thread->setObjectName(QStringLiteral("SerialUpdateRunner"));
    // The destructor finds the threads to wait for among its direct children, so this parent is
    // what makes it wait.
    thread->setParent(this);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Started last, when the maps, records and connections are in place; a runner that fails at
    // once would otherwise emit done before anyone listens.
    thread->start();
}

int KxifKxdirectUpdater::progressPercent(kxdirect::UpdateState state, int progress)
{
    switch (state) {
    case kxdirect::NotUpdating:
        return 0;
    case kxdirect::LocatingDevice:
        return 1;
    case kxdirect::EnteringBootmode:
        return 2;
    case kxdirect::ChangingBaudrate:
        return 3;
    case kxdirect::ErasingDevice:
        return 4;
    case kxdirect::Programming:
        // Maps 0 to 100 percent of programming onto 10 to 90 of the whole: 50 gives 50 * 80 / 100
        // + 10 = 50. That leaves the low steps for the preparation and 91 to 93 for what follows.
        return progress * 80 / 100 + 10;
    case kxdirect::RestoringBaudrate:
        return 91;
    case kxdirect::StartingNewFirmware:
        return 92;
    case kxdirect::VerifyingNewVersion:
        return 93;
    default:
        return DoneProgress;
    }
}

void KxifKxdirectUpdater::updaterProgress(UpdateRunner* runner, kxdirect::UpdateState state,
                                          int progress)
{
    const auto it = runners.find(runner);
    if (it == runners.end()) {
        tcCritical(lcSerialUpdater) << "Cannot find updateRunner in updaters:" << runner;
        return;
    }
    // The address comes from the device held with the runner and not from the table, so progress
    // still has a target while the device is marked as removed.
    const Address address = it->second.device->address;
    tcDebug(lcSerialUpdater) << "Update progress for" << addressText(address)
                             << "state:" << stateName(state) << progress;
    // The end of the bar goes down after the result (updateRunnerDone): an
    // update that no longer looks busy lets the item service carry out a
    // removal it held back, and a result sent after that reaches no one.
    if (state == kxdirect::UpdateSuccessful || state == kxdirect::UpdateFailed)
        return;
    UpdateChain::notifyProgress(mSubscriber, address, quint8(progressPercent(state, progress)));
}

void KxifKxdirectUpdater::updateRunnerDone(UpdateRunner* runner)
{
    const auto it = runners.find(runner);
    if (it == runners.end()) {
        tcCritical(lcSerialUpdater) << "Cannot find updateRunner in updaters:" << runner;
        return;
    }
    // Keeps the runner alive to the end of this call.
    const Running running = it->second;
    const DevicePtr info = running.device;
    const Address address = info->address;
    tcDebug(lcSerialUpdater) << "UpdateRunner done for " << addressText(address)
                             << "result:" << info->updateResult;

    // The runner's own record of the interface is used, since the table may meanwhile hold another
    // record under the same address. Only if both are the same is the pointer to the runner
    // cleared there.
    const DevicePtr parent = running.runner->parentDevice();
    if (devices.value(parent->address) == parent)
        parent->runner = nullptr;
    else
        tcCritical(lcSerialUpdater) << "Cannot find parent device:" << addressText(parent->address);

    tcDebug(lcSerialUpdater) << "Disconnecting from ZA.Vuravi stack";
    const quint8 disconnectByte = 0x00;
    if (!UpdateChain::request(mPublisher, true, parent->address, R::Connect, &disconnectByte, 1))
        tcCritical(lcSerialUpdater) << "Sending disconnect to ZA.Vuravi stack failed";

    // A result other than 0 goes into the low byte of the failure code: 29, a file error, adds
    // 0x1D to the base. Success stays plain 0.
    const quint16 status =
        info->updateResult == 0 ? 0 : quint16(R::FailedStatusBase | (info->updateResult & 0xFF));
    // The acknowledgement carries after its status the labels of the
    // settings that were not written back, for the page to name them.
    QByteArray ack;
    // Register and status each go lowest byte first, which makes four bytes before any text.
    ack.append(char(quint8(info->pendingAckRegister)))
        .append(char(quint8(info->pendingAckRegister >> 8)))
        .append(char(quint8(status)))
        .append(char(quint8(status >> 8)));
    // Text follows only after a failure, and only one kind: the note about the previous firmware
    // takes precedence over the labels.
    if (status != 0 && info->runsPreviousFirmware)
        ack.append(PreviousFirmwareNote);
    else if (status != 0)
        ack.append(notRestoredList(info->notRestored, MaxNotRestoredBytes));
    info->notRestored.clear();
    info->runsPreviousFirmware = false;
    UpdateChain::notifyDown(mSubscriber, address, R::Ack,
                            reinterpret_cast<const quint8*>(ack.constData()), quint16(ack.size()));
    // Whatever the engine reported last, the update is over.
    UpdateChain::notifyProgress(mSubscriber, address, DoneProgress);

    // Cleared only after the result has gone out. Until then setRequest() still absorbs another
    // start for this device, even one made in response to the messages above.
    info->runner = nullptr;
    // The device may now run other firmware, so its id and version are read afresh on the next
    // connection and the finder is asked again.
    info->productIdKnown = false;
    info->appVersionKnown = false;
    info->capabilities3Received = false;
    info->finderAsked = false;
    info->updateContent.clear();

    if (info->removed) {
        if (address.deviceId == 0)
            tcCritical(lcSerialUpdater) << "An interface was removed while it was being "
                                           "updated ?? :"
                                        << addressText(address);
        // The removal held back during the update is carried out now, but only if the table still
        // holds this very record and not a newer one under the same address.
        if (devices.value(address) == info)
            forget(info);
    }
    // Afterwards the local copy is this object's last hold on the runner, which therefore lives
    // until the end of this call, or longer if its thread has not let go yet.
    runners.erase(runner);
}
