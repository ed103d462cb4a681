#pragma once

// A request/response service of a simulated peer, wrapped by the
// application's DaRaruzService, with the peer's side of the wire at hand.

#include "ble/BleUuids.h"
#include "ble/DaRaruzService.h"
#include "ble/sim/SimBleService.h"
#include "tests/ble/BleTestKit.h"

#include <QtCore/QJsonArray>
#include <QtTest/QTest>

#include <memory>

namespace bletest {

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

struct RaruzPeer
{
    const QBluetoothUuid uuid = BleUuids::daRaruzServiceUuid0;
    const QBluetoothUuid control = DaRaruzService::derivedUuid(uuid, 1);
    const QBluetoothUuid lastData = DaRaruzService::derivedUuid(uuid, 2);
    const QBluetoothUuid data = DaRaruzService::derivedUuid(uuid, 3);
    std::unique_ptr<SimBleService> sim;
    DaRaruzService* service = nullptr; // a child of sim

    explicit RaruzPeer(const QByteArray& controlData, quint16 productId = 0xA389,
                       quint32 appVersion = 0x010000)
    {
        const QJsonArray notifyWrite{"write", "notify"};
        const QJsonObject table{
            {"characteristics",
             QJsonArray{QJsonObject{{"uuid", control.toString()},
                                    {"properties", QJsonArray{"read", "write", "notify"}},
                                    {"value", QString::fromLatin1(controlData.toHex())}},
                        QJsonObject{{"uuid", lastData.toString()}, {"properties", notifyWrite}},
                        QJsonObject{{"uuid", data.toString()}, {"properties", notifyWrite}}}}};
        sim = std::make_unique<SimBleService>(uuid, SimBleService::characteristicsFromJson(table),
                                              nullptr);
        service = new DaRaruzService(*sim, productId, appVersion);
    }

    // What the application wrote to one characteristic, in order.
    QList<QByteArray> writesTo(const QBluetoothUuid& characteristic) const
    {
        QList<QByteArray> out;
        for (const auto& w : sim->writes)
            if (w.characteristic == characteristic)
                out.append(w.value);
        return out;
    }
    // Chunks the application sent: data pieces joined up to each last-data piece.
    QList<QByteArray> chunks() const
    {
        QList<QByteArray> out;
        QByteArray pending;
        for (const auto& w : sim->writes) {
            if (w.characteristic == data)
                pending += w.value;
            else if (w.characteristic == lastData) {
                out.append(pending + w.value);
                pending.clear();
            }
        }
        return out;
    }
    void grant(int credits) { sim->notify(control, QByteArray("\xF9", 1) + char(credits)); }
    // The peer sends one chunk in pieces of `piece` bytes.
    void send(const QByteArray& chunk, int piece = 20)
    {
        for (int at = 0; at < chunk.size(); at += piece)
            sim->notify(at + piece < chunk.size() ? data : lastData, chunk.mid(at, piece));
    }
    bool waitAvailable()
    {
        return QTest::qWaitFor([&] { return service->state() == BleServiceBase::Available; },
                               10000);
    }
    // Waits until every write queued so far has reached the peer.
    bool settle(int writes)
    {
        return QTest::qWaitFor([&] { return sim->writes.size() >= writes; }, 10000);
    }
};

} // namespace bletest
