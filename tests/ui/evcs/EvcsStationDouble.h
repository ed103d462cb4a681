#pragma once

// A charging station on the item service's transport seam: it answers the
// registers of its profile and refuses the rest, keeps an ordered log of
// the writes it is sent and confirms them, and plays what a station does
// around some of them: a Wi-Fi settings write is applied (status 1, then 2
// about a second later), a scan runs ("scanning", results, then "idle" or
// "nowifi" with its NUL), the first-use steps close as their writes
// arrive, and the setup ends with the last. Modes: a station that refuses
// writes, and one that never answers anything.
#include "registers/service/KxQItemService.h"
#include "tests/registers/service/ServiceTestKit.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborValue>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <map>

namespace evcstest {

using StationProfile = std::map<quint16, QByteArray>;

// What the transport reports for a register the station does not have.
constexpr qint32 Refused = -1;

class EvcsStationDouble : public QObject
{
public:
    enum class Mode { Normal, RefuseWrites, Silent };

    static constexpr quint16 FirstUse = 0xEF00;
    static constexpr quint16 WifiSettings = 0xE3B3;
    static constexpr quint16 WifiStatus = 0xE3B4;
    static constexpr quint16 ScanTrigger = 0xE3B0;
    static constexpr quint16 ScanState = 0xE3B1;
    static constexpr quint16 ScanResults = 0xE3B2;

    EvcsStationDouble(servicetest::FakeTransport& transport, quint8 interfaceId, quint16 deviceId)
        : mTransport(transport), mItf(interfaceId), mDev(deviceId)
    {
        mTransport.onRequest = [this](const servicetest::Request& r) {
            if (r.deviceId != mDev)
                return;
            if (r.write)
                writeLog.append(r);
            mPending.append(r);
            QTimer::singleShot(0, this, [this] { serve(); });
        };
    }
    ~EvcsStationDouble() override { mTransport.onRequest = nullptr; }

    // Requests sent before the station is attached are not its to answer.
    void attach(KxQItemService* service)
    {
        mService = service;
        mPending.clear();
        writeLog.clear();
    }

    StationProfile profile;
    Mode mode = Mode::Normal;
    QList<servicetest::Request> writeLog;
    int applyMs = 1000;
    int scanMs = 300;
    // The networks a scan finds; none makes it end "nowifi".
    QCborArray scanFinds;

    QList<quint16> writtenRegisters() const
    {
        QList<quint16> out;
        for (const servicetest::Request& r : writeLog)
            out.append(r.registerId);
        return out;
    }

    // Sends a register's new value as the station reports a change.
    void report(quint16 reg, const QByteArray& payload)
    {
        profile[reg] = payload;
        if (mService)
            servicetest::notifyRegister(*mService, mItf, mDev, reg, payload);
    }

private:
    void serve()
    {
        while (!mPending.isEmpty() && mService) {
            const servicetest::Request r = mPending.takeFirst();
            if (mode == Mode::Silent)
                continue;
            if (!r.write) {
                const auto it = profile.find(r.registerId);
                if (it != profile.end())
                    servicetest::notifyRegister(*mService, mItf, mDev, r.registerId, it->second);
                else
                    servicetest::notifyRegister(*mService, mItf, mDev, r.registerId, QByteArray(),
                                                Refused);
                continue;
            }
            if (mode == Mode::RefuseWrites) {
                servicetest::notifyRegister(*mService, mItf, mDev, r.registerId, QByteArray(),
                                            Refused);
                continue;
            }
            if (r.registerId != ScanTrigger)
                report(r.registerId, r.data);
            else
                servicetest::notifyRegister(*mService, mItf, mDev, r.registerId, QByteArray());
            afterWrite(r.registerId);
        }
    }

    void setWifiStatusCode(int code)
    {
        QCborArray status = QCborValue::fromCbor(profile[WifiStatus]).toArray();
        while (status.size() < 8)
            status.append(QCborValue());
        status[1] = code;
        report(WifiStatus, QCborValue(status).toCbor());
    }

    void afterWrite(quint16 reg)
    {
        if (reg == WifiSettings) {
            setWifiStatusCode(1);
            QTimer::singleShot(applyMs, this, [this] { setWifiStatusCode(2); });
        } else if (reg == ScanTrigger) {
            report(ScanState, QCborValue(QCborArray{QStringLiteral("scanning")}).toCbor());
            QTimer::singleShot(scanMs, this, [this] {
                report(ScanResults, QCborValue(scanFinds).toCbor());
                const QString word = scanFinds.isEmpty() ? QStringLiteral("nowifi") + QChar(0)
                                                         : QStringLiteral("idle");
                report(ScanState, QCborValue(QCborArray{word}).toCbor());
            });
        }
        closeFirstUseStep(reg);
    }

    // Bits 1 to 5 of the first-use register are the open steps; the
    // location step closes once both of its registers were written.
    void closeFirstUseStep(quint16 reg)
    {
        const auto it = profile.find(FirstUse);
        if (it == profile.end() || it->second.size() < 2)
            return;
        quint16 flags = quint16(quint8(it->second[0]) | (quint8(it->second[1]) << 8));
        if (!(flags & 1))
            return;
        mWritten.insert(reg);
        const quint16 before = flags;
        if (mWritten.contains(0xE368) && mWritten.contains(0xE380))
            flags &= ~quint16(1 << 4);
        if (reg == 0xE381)
            flags &= ~quint16(1 << 5);
        if (reg == WifiSettings)
            flags &= ~quint16(1 << 1);
        if (reg == 0xE392)
            flags &= ~quint16(1 << 2);
        if (reg == 0xE3BD)
            flags &= ~quint16(1 << 3);
        if ((flags & 0x3E) == 0)
            flags = 0;
        if (flags != before)
            report(FirstUse, servicetest::le(flags, 2));
    }

    servicetest::FakeTransport& mTransport;
    quint8 mItf;
    quint16 mDev;
    KxQItemService* mService = nullptr;
    QList<servicetest::Request> mPending;
    QSet<quint16> mWritten;
};

} // namespace evcstest
