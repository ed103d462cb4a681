#pragma once

// One simulated serial device wired as the device scanner wires a new serial
// transport: the simulator on a pty, the hub, the item service over the
// program's item tree and the transport driver. Used by the page tests that
// drive rows and pages against the device.
#include "platform/kxqitems/KxQItems.h"
#include "registers/service/KxQItemService.h"
#include "registers/service/KxServiceType.h"
#include "registers/translate/KxregDictionary.h"
#include "tests/sim/SerialWiring.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtTest/QtTest>

#include <memory>

class SimulatedDevice
{
public:
    static constexpr quint8 FirstPingTicks = 2;
    static constexpr int FindTimeoutMs = 8000;
    static constexpr int AnswerTimeoutMs = 6000;

    explicit SimulatedDevice(quint8 interfaceId)
        : m_interfaceId(interfaceId), m_sim(std::make_unique<VuraviSimulator>())
    {
    }
    ~SimulatedDevice() { stop(); }

    // Opens the pty; registers may be set between this and start().
    bool open()
    {
        if (!m_sim->openPty())
            return false;
        m_sim->setTextBlockInterval(0);
        return true;
    }

    // Wires and starts the transport; QVERIFY-style: check with
    // QTest::currentTestFailed() after the call.
    void start(const KxregDictionary& dictionary)
    {
        QVERIFY2(startAndWait(dictionary), "the simulated device was not found or did not answer");
    }

    // The same outside a test (benchmarks): false when the device was not
    // found or did not answer in time.
    bool startAndWait(const KxregDictionary& dictionary)
    {
        m_hub = std::make_unique<KxIf::DynamicHub>();
        m_service = std::make_unique<KxQItemService>(KxQItems::getRoot(), dictionary,
                                                     KxQItemService::Updaters());
        m_service->setPublisher(m_hub.get());
        m_hub->connect(static_cast<KxIf::SubscriberAbstract*>(m_service.get()));
        m_hub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(m_service.get()));
        m_driver = std::make_unique<QtKxDirectStack>(m_sim->portPath(), m_interfaceId, true,
                                                     FirstPingTicks);
        wireSerialTransport(*m_hub, *m_driver, m_interfaceId);
        m_driver->start();
        return waitFor([this] { return KxQItems::getRoot()->itemGet(deviceUid()) != nullptr; },
                       FindTimeoutMs) &&
               waitFor([this] { return m_driver->outstanding() == 0u; }, AnswerTimeoutMs);
    }

    void stop()
    {
        m_driver.reset();
        if (m_hub) {
            m_hub->clearSubscribers();
            m_hub->clearCtrlSubscribers();
        }
        m_service.reset();
        m_sim.reset();
        m_hub.reset();
    }

    // As the item service names it: by the type word of the product id, on
    // the interface's name as the service keeps it (a deep TMPDIR makes the
    // port's path longer than that).
    QString deviceUid() const
    {
        QString type = getServiceType(m_sim->productId());
        if (type.isEmpty())
            type = QStringLiteral("other");
        const QString interface = KxQItemService::interfaceNameFromDescription(
            QtKxDirectStack::interfaceNameFor(m_sim->portPath()), m_interfaceId);
        return QStringLiteral("com.duraraverodiz.%1.%2")
            .arg(type, KxQItemService::deviceName(interface, 1));
    }

    VuraviSimulator* sim() const { return m_sim.get(); }
    QString errorString() const { return m_sim->errorString(); }

private:
    template <typename Predicate> static bool waitFor(Predicate done, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    }

    quint8 m_interfaceId;
    std::unique_ptr<VuraviSimulator> m_sim;
    std::unique_ptr<KxIf::DynamicHub> m_hub;
    std::unique_ptr<KxQItemService> m_service;
    std::unique_ptr<QtKxDirectStack> m_driver;
};
