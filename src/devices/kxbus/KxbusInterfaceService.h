#pragma once

#include "devices/kxbus/KxbusBusPoll.h"
#include "devices/kxbus/KxbusPortHandover.h"
#include "devices/kxbus/KxbusScenario.h"
#include "devices/scanner/KxScanBusInterface.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtCore/QVariant>

#include <memory>

class KxQItem;
class KxQItemProducer;

// The program's own layer behind a JD3 bus interface: one service in the
// item tree per interface, with the items the bus pages and the device list
// read. On a real port it looks at the bus every PollIntervalMs with the
// frames the bus libraries speak (KxbusBusPoll) and publishes what they
// tell: whether the interface answers, the units' product id, firmware,
// short ids and number, the bus error their configurations give, and a bus
// BMS or remote panel; the updater and the system configuration take the
// port from it through KxbusPortHandover. The units' live values and
// their switch mode and current limit have no frame of ours: on a real port
// those items stay without value and /ModeIsAdjustable and
// /Ac/ActiveIn/CurrentLimitIsAdjustable say 0; a scenario file, for tests
// and pictures and entered by an explicit switch, serves them instead.
class KxbusInterfaceService : public QObject, public KxScanBusInterface
{
    Q_OBJECT
public:
    // Names the scenario file; read by create() and nowhere else.
    static constexpr const char* ScenarioVariable = "TAMSELO_KXBUS_SCENARIO";

    // The layer of the program's run: in the scenario that ScenarioVariable
    // names, when it names one (a file that cannot be used is logged and the
    // layer serves the real port alone).
    static std::unique_ptr<KxbusInterfaceService> create(KxQItem* root,
                                                         const QString& firmwareFolder);

    KxbusInterfaceService(KxQItem* root, const QString& firmwareFolder, QObject* parent = nullptr);
    ~KxbusInterfaceService() override;

    // The uid of the service of the interface on that port; the one place
    // that decides its form (it contains ".kxbus.", which marks a bus row).
    static QString serviceUid(const QString& systemLocation);

    // Serve the scenario in place of the bus, with a loud log line. False,
    // and nothing changed, for a file that cannot be read or parsed.
    bool enterScenario(const QString& fileName, QString* error = nullptr);
    bool inScenario() const { return mScenarioActive; }

    void setSerial(const QString& systemLocation) override;
    void close() override;
    void start() override;
    void setPortOpener(const KxSerialPortOpener& opener) override { mPoll.setOpener(opener); }
    KxSerialOpenFailure openFailure() const override { return mOpenFailure; }

    // The published service (null while closed).
    KxQItem* service() const;
    QString uid() const;

    // The producer's entry for a write below the service; 0 taken.
    int write(KxQItem* item, const QVariant& value);

    // Between two looks at the bus, and while none can run.
    static constexpr int PollIntervalMs = 10000;
    // The bus error numbers the device list and the pages read.
    enum BusError {
        NoError = 0,
        ExpectedDevicesError = 3,
        NoOtherDevice = 4,
        PhaseMasterMissing = 17
    };
    static int busError(const QList<KxbusBusPoll::Unit>& units);

private:
    // The port is the poll's only while nobody else holds it.
    void startPoll();
    void stopPoll();
    void publishPoll(const KxbusBusPoll::Result& result);
    void publish();
    void publishScenario();
    void produce(const QString& path, const QVariant& value);
    static bool isLocalPath(const QString& path);

    KxQItem* mRoot;
    QString mSystemLocation;
    std::unique_ptr<KxQItemProducer> mProducer;
    QPointer<KxQItem> mService;
    // The updater and the system configuration, each holding the port for
    // its time.
    KxbusPortHandover mHandover;
    KxbusScenario mScenario;
    KxbusBusPoll mPoll;
    QTimer mPollTimer;
    bool mScenarioActive = false;
    KxSerialOpenFailure mOpenFailure;
};
