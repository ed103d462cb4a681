#pragma once

#include "tests/sim/VuraviSimulator.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>

// The ".xup target" mode of the simulator: a device whose processors
// (instances) are updated through the update registers 0x0010 to 0x0013. It
// answers the version registers 0x0103, 0x0160 + i and 0x0180 + i from the
// register table, acknowledges every update write on 0x0002 and records the
// blocks each instance receives.
//
// Enabling instance 0 restarts the device into its updater (the boot-loader
// flag of 0x0110 set), and ending it restarts it into the new firmware; the
// device announces each restart with a ping answer of the firmware it then
// runs. It can also restart, into its old firmware, in the middle of the
// data.
class XupTarget : public QObject
{
    Q_OBJECT
public:
    explicit XupTarget(VuraviSimulator& sim, QObject* parent = nullptr);

    // The firmware version (24 bits) an instance runs now, and the one it
    // runs after an update; the image size after which data is complete.
    void setInstance(quint8 instance, quint32 version, quint32 newVersion, int imageSize);
    void setMinimumVersion(quint32 version); // 0xFFFFFF: none
    quint32 instanceVersion(quint8 instance) const;

    // The device restarts instead of acknowledging its n-th data packet
    // (from 0, counted over the whole update); one-shot. -1: never.
    void setRestartAtPacket(int packet) { m_restartAt = packet; }

    bool inUpdater() const { return m_inUpdater; }
    QByteArray received(quint8 instance) const { return m_received.value(instance); }
    // Every block as it arrived, per instance, since its last begin.
    QList<QByteArray> blocks(quint8 instance) const { return m_blocks.value(instance); }
    int dataPackets() const { return m_packets; }
    int restarts() const { return m_restarts; }

signals:
    void dataPacketReceived(int count);
    void restarted(bool inUpdater);

private:
    struct Instance
    {
        quint32 version = 0xFFFFFF;
        quint32 newVersion = 0xFFFFFF;
        int imageSize = 0;
    };

    void onSet(const VuraviSimulator::HexRequest& request);
    void onPing(const VuraviSimulator::HexRequest& request);
    void ack(quint16 reg, quint8 instanceByte, quint8 code);
    void restart(bool intoUpdater);
    void announce();
    void publishRegisters();

    VuraviSimulator& m_sim;
    VuraviSimulator::CommandHandler m_plainSet;
    VuraviSimulator::CommandHandler m_plainPing;
    QMap<quint8, Instance> m_instances;
    QMap<quint8, QByteArray> m_received;
    QMap<quint8, QList<QByteArray>> m_blocks;
    bool m_inUpdater = false;
    int m_restartAt = -1;
    int m_packets = 0;
    int m_restarts = 0;
};
