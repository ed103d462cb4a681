#pragma once

#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/updaters/UpdateChain.h"
#include "registers/translate/KxregAcknowledgement.h"
#include "transport/KxIf.h"
#include "transport/kxdirect/updater/Updater.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <map>
#include <memory>

// The serial updater in the chain between the hub and the item service: it
// follows the devices behind a serial interface (product id 0xFE00 with
// tunnel support), asks the .dup finder for an offer and reports it on
// register 0x0018. A write of register 0x001A with an offer or a file handed
// over by the user starts an UpdateRunner on a thread of its own, which
// runs the blocking engine over the interface's tunnel register; progress and
// the result come back here, queued, and go down as registers 0x0019 and
// 0x0002. Everything else passes through unchanged. GUI thread only.
class KxifKxdirectUpdater : public QObject,
                            public KxIf::Subscriber,
                            public KxIf::Publisher,
                            public KxIf::CtrlSubscriberAbstract
{
    Q_OBJECT
public:
    class UpdateRunner;

    // The product ids of a serial interface's own device 0: the register
    // layout's 0xFE00, and 0xFEFE, which the serial transport answers.
    static bool isSerialInterface(quint16 productId)
    {
        return productId == 0xFE00 || productId == 0xFEFE;
    }
    static constexpr quint32 NoProductIdRecord = 0xFEFFFF00;
    static constexpr quint32 NoVersionRecord = 0xFFFFFF00;

    struct DeviceInfo
    {
        KxIf::Address address;
        // Device 0 of the same interface; interface 0, device 0 for a device 0.
        KxIf::Address parent;
        QSet<KxIf::Address> children;
        // Registers 0x0100 and 0x0102 as received, little-endian.
        quint32 productIdRecord = NoProductIdRecord;
        quint32 appVersionRecord = NoVersionRecord;
        DupUpdateFinder::UpdateInfo updateInfo;
        quint32 capabilities3 = 0;
        bool productIdKnown = false;
        bool appVersionKnown = false;
        bool capabilities3Received = false;
        bool eligible = false;
        bool finderAsked = false;
        QByteArray updateContent;
        // Also set on the interface device while one of its devices updates.
        UpdateRunner* runner = nullptr;
        quint16 pendingAckRegister = 0xFFFF;
        // Written by the runner's thread before it reports done.
        int updateResult = -1;
        // The settings the update could not write back, by their labels.
        QStringList notRestored;
        // A failed update left the device running the firmware it had.
        bool runsPreviousFirmware = false;
        bool removed = false;

        quint16 productId() const { return quint16(productIdRecord >> 8); }
        UpdateChain::Offer offer() const;
    };
    using DevicePtr = std::shared_ptr<DeviceInfo>;

    KxifKxdirectUpdater(const DupUpdateFinder& finder, bool fastBaudRate,
                        QObject* parent = nullptr);
    ~KxifKxdirectUpdater() override;

    // Bytes of a .dup file for the next write of register 0x001A; ignored
    // for a device the hub has not announced.
    void setUpdateContent(const KxIf::Address& address, const QByteArray& content);

    void notify(const KxIf::CtrlMessage& message) override;
    void notify(const KxIf::Message& message) override;
    bool setRequest(const KxIf::Message& message) override;
    bool publishRequest(const KxIf::Message& message) override;
    int read(KxIf::Message& message) override;

    // Quitting: running updates stop waiting for this thread at once and
    // wind down on their own. Also done on the application's aboutToQuit.
    void shutdown();

    // The labels of the settings not written back as the acknowledgement
    // carries them after its status: comma-separated, whole labels only, at
    // most `budget` bytes; when not all fit, the last entry is "+" and the
    // number of labels left out.
    static constexpr int MaxNotRestoredBytes = 2048;
    static QByteArray notRestoredList(const QStringList& labels, int budget);
    // What a failed status carries after it instead when the update erased
    // nothing and left the device running the firmware it had: the note the
    // item service gives its own item.
    static constexpr const char* PreviousFirmwareNote = KxregAcknowledgement::PreviousFirmwareNote;

    // The percentage register 0x0019 carries for an engine report.
    static int progressPercent(kxdirect::UpdateState state, int progress);

private:
    void updaterProgress(UpdateRunner* runner, kxdirect::UpdateState state, int progress);
    void updateRunnerDone(UpdateRunner* runner);
    void checkDevice(const DevicePtr& info);
    void startUpdate(const DevicePtr& info);
    // Takes a device out of its parent's children and out of the tables.
    void forget(const DevicePtr& info);
    void passDown(const KxIf::Message& message);
    bool passUp(bool set, const KxIf::Message& message);

    const DupUpdateFinder& finder;
    const bool fastBaudRate;
    QHash<KxIf::Address, DevicePtr> devices;
    QSet<KxIf::Address> serialInterfaces;
    struct Running
    {
        std::shared_ptr<UpdateRunner> runner;
        DevicePtr device;
    };
    std::map<UpdateRunner*, Running> runners;
    bool shuttingDown = false;
};
