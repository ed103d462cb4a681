#pragma once

// Runs one firmware update the way the program's serial updater runner does:
// the engine and the update on a worker thread, the port driver and the
// device simulator on this (the GUI) thread, whose event loop is kept turning
// until the update returns. Shared by the end-to-end tests and the benchmark.

#include "transport/kxdirect/dupfile/Firmware.h"
#include "transport/kxdirect/engine/QtSerialDriver.h"
#include "transport/kxdirect/engine/ZcmSerial.h"
#include "transport/kxdirect/updater/Updater.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QTimer>

#include <atomic>
#include <mutex>
#include <thread>

namespace updtest {

using Report = QPair<kxdirect::UpdateState, quint32>;

struct UpdateResult
{
    int exitCode = 0;
    QList<Report> reports;
    qint64 elapsedMs = 0;
    bool hung = false;     // had to be stopped by shutting the driver down
    qint64 windDownMs = 0; // from that shutdown to the update's return
};

// The family the runner derives from the product id.
inline kxdirect::KxDirectDeviceType familyOf(quint16 productId)
{
    if (productId >= 0x0200 && productId <= 0x0211)
        return kxdirect::KxDirectFamily3;
    if (productId == 0x0300 || (productId >= 0xA040 && productId <= 0xA07F))
        return kxdirect::KxDirectFamily4;
    return kxdirect::KxDirectFamilyUnknown;
}

// `baud`: the faster rate to program at, 0 for none. An error escaping the
// update counts as the runner's result 4. When the update has not returned
// after `timeoutMs`, the driver is shut down (as on quitting the program) and
// the update gets a few seconds more to wind down. `productName` is handed to
// the updater as its name lookup.
inline UpdateResult runUpdate(const QString& portPath, kxdirect::Firmware& firmware,
                              quint16 productId, quint32 baud, int timeoutMs,
                              kxdirect::Updater::ProductNameLookup productName = {})
{
    UpdateResult result;
    kxdirect::QtSerialDriver driver(portPath);
    std::mutex reportsMutex;
    std::atomic<bool> done{false};
    std::atomic<int> exitCode{0};

    QElapsedTimer clock;
    clock.start();
    std::thread worker([&] {
        {
            kxdirect::ZcmSerial serial(driver);
            kxdirect::Updater updater(serial);
            updater.productName = productName;
            updater.progress.connect([&](kxdirect::UpdateState state, uint32_t value) {
                std::lock_guard<std::mutex> lock(reportsMutex);
                result.reports.append({state, value});
            });
            const kxdirect::KxDirectDeviceType family = familyOf(productId);
            kxdirect::BaudRegs regs;
            if (baud != 0 && serial.getBaudRegs(baud, {}, regs, family))
                updater.baudRate = baud;
            if (!serial.open()) {
                exitCode = 10;
            } else {
                kxdirect::VersionId version;
                try {
                    exitCode = updater.performUpdate(firmware, version, family, "n.a.");
                } catch (...) {
                    exitCode = 4;
                }
            }
        } // the endpoint closes the link here, still on the worker
        done = true;
    });

    // Sleeps in the event loop between events; the timer only makes sure the
    // loop looks at the flag and the clock now and then.
    QTimer wake;
    wake.start(10);
    while (!done && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!done) {
        result.hung = true;
        driver.shutdown();
        QElapsedTimer grace;
        grace.start();
        while (!done && grace.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        result.windDownMs = grace.elapsed();
    }
    worker.join();
    result.elapsedMs = clock.elapsed();
    result.exitCode = exitCode;
    return result;
}

} // namespace updtest
