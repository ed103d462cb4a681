#pragma once

// The item service behind a real serial line: the device simulator on one
// side of a pty pair, the serial transport on the other, wired through the
// hub as the device scanner wires a new serial transport.

#include "registers/service/KxQItemService.h"
#include "registers/translate/KxregDictionary.h"
#include "tests/registers/service/ServiceTestKit.h"
#include "tests/sim/SerialWiring.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"

#include <memory>

namespace servicetest {

struct SerialServiceRig
{
    std::unique_ptr<VuraviSimulator> sim;
    std::unique_ptr<KxIf::DynamicHub> hub;
    std::unique_ptr<KxQItemService> service;
    std::unique_ptr<QtKxDirectStack> driver;

    // The simulator with `table` (none: its own registers) on a new pty,
    // without text blocks, and the service on the hub. Empty, or why not.
    QString open(const KxregDictionary& dictionary, const QString& table = {})
    {
        sim = std::make_unique<VuraviSimulator>();
        if ((!table.isEmpty() && !sim->loadRegisters(table)) || !sim->openPty())
            return sim->errorString();
        sim->setTextBlockInterval(0);
        hub = std::make_unique<KxIf::DynamicHub>();
        service = std::make_unique<KxQItemService>(KxQItems::getRoot(), dictionary,
                                                   KxQItemService::Updaters());
        service->setPublisher(hub.get());
        hub->connect(static_cast<KxIf::SubscriberAbstract*>(service.get()));
        hub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(service.get()));
        return {};
    }

    void startDriver(quint8 interfaceId, quint8 firstPingTicks)
    {
        driver =
            std::make_unique<QtKxDirectStack>(sim->portPath(), interfaceId, true, firstPingTicks);
        wireSerialTransport(*hub, *driver, interfaceId);
        driver->start();
    }

    void close()
    {
        driver.reset();
        if (hub) {
            hub->clearSubscribers();
            hub->clearCtrlSubscribers();
        }
        service.reset();
        sim.reset();
        hub.reset();
        clearTree();
    }
};

} // namespace servicetest
