#include "tests/sim/XupTarget.h"

#include "transport/KxRegisterIds.h"

namespace {

constexpr quint32 kXupUpdaterVersion = 0x000105;
constexpr quint8 kXupPingAnswer = 0x5;
constexpr quint8 kXupCmdSet = 0x8;

QByteArray leBytes(quint32 value, int width)
{
    QByteArray out;
    for (int i = 0; i < width; ++i)
        out += char(quint8(value >> (8 * i)));
    return out;
}

} // namespace

XupTarget::XupTarget(VuraviSimulator& sim, QObject* parent) : QObject(parent), m_sim(sim)
{
    m_plainSet = sim.commandHandler(kXupCmdSet);
    m_plainPing = sim.commandHandler(0x1);
    sim.setCommandHandler(kXupCmdSet, [this](const VuraviSimulator::HexRequest& r) { onSet(r); });
    sim.setCommandHandler(0x1, [this](const VuraviSimulator::HexRequest& r) { onPing(r); });
    setMinimumVersion(0xFFFFFF);
    publishRegisters();
}

void XupTarget::setInstance(quint8 instance, quint32 version, quint32 newVersion, int imageSize)
{
    m_instances[instance] = {version & 0xFFFFFF, newVersion & 0xFFFFFF, imageSize};
    if (instance == 0)
        m_sim.setFirmwareVersion(version);
    publishRegisters();
}

void XupTarget::setMinimumVersion(quint32 version)
{
    m_sim.setRegister(KxReg::AppVersionMin, leBytes(quint32(version) << 8, 4));
}

quint32 XupTarget::instanceVersion(quint8 instance) const
{
    return m_instances.value(instance).version;
}

void XupTarget::publishRegisters()
{
    for (auto it = m_instances.cbegin(); it != m_instances.cend(); ++it) {
        m_sim.setRegister(quint16(KxReg::AppVersionInstance0 + it.key()),
                          char(it.key()) + leBytes(it->version, 3));
        m_sim.setRegister(quint16(KxReg::UdfVersionInstance0 + it.key()),
                          leBytes(kXupUpdaterVersion, 3) + char(m_inUpdater ? 0x01 : 0x00));
    }
    m_sim.setRegister(KxReg::UdfVersion,
                      leBytes(kXupUpdaterVersion, 3) + char(m_inUpdater ? 0xFF : 0xFE));
}

void XupTarget::onPing(const VuraviSimulator::HexRequest& request)
{
    if (!m_inUpdater) {
        m_plainPing(request);
        return;
    }
    // The updater's version does not fit a ping answer: all bits set,
    // without the application mark, sends the program to the registers.
    m_sim.sendHexFrame(kXupPingAnswer, leBytes(0x3FFF, 2));
}

void XupTarget::announce()
{
    const quint32 version = m_instances.value(0).version;
    m_sim.sendHexFrame(
        kXupPingAnswer,
        leBytes(m_inUpdater ? 0x3FFF : 0x4000 | (version <= 0x3FFF ? version : 0x3FFF), 2));
}

void XupTarget::restart(bool intoUpdater)
{
    m_inUpdater = intoUpdater;
    ++m_restarts;
    if (!m_instances.isEmpty())
        m_sim.setFirmwareVersion(m_instances.value(0).version);
    publishRegisters();
    announce();
    emit restarted(intoUpdater);
}

void XupTarget::ack(quint16 reg, quint8 instanceByte, quint8 code)
{
    const QByteArray bytes =
        leBytes(KxReg::Ack, 2) + char(0) + leBytes(reg, 2) + char(instanceByte) + char(code);
    m_sim.sendHexFrame(kXupCmdSet, bytes);
}

void XupTarget::onSet(const VuraviSimulator::HexRequest& request)
{
    if (request.bytes.size() < 3) {
        m_plainSet(request);
        return;
    }
    const quint16 reg = quint16(quint8(request.bytes[0]) | quint8(request.bytes[1]) << 8);
    if (reg < KxReg::UpdateEnable || reg > KxReg::UpdateBegin) {
        m_plainSet(request);
        return;
    }
    const QByteArray data = request.bytes.mid(3);
    const quint8 first = data.isEmpty() ? 0 : quint8(data[0]);
    const quint8 instance = first & 0x7F;
    switch (reg) {
    case KxReg::UpdateEnable:
        ack(reg, instance, m_instances.contains(instance) ? 0x00 : 0x01);
        if (instance == 0 && !m_inUpdater)
            restart(true);
        break;
    case KxReg::UpdateBegin:
        m_received[instance].clear();
        m_blocks[instance].clear();
        ack(reg, instance, m_inUpdater || instance != 0 ? 0x00 : 0x01);
        break;
    case KxReg::UpdateData: {
        const int packet = m_packets++;
        emit dataPacketReceived(m_packets);
        if (packet == m_restartAt) {
            m_restartAt = -1;
            m_received[instance].clear();
            m_blocks[instance].clear();
            restart(false);
            return;
        }
        const QByteArray block = data.mid(1);
        m_received[instance] += block;
        m_blocks[instance].append(block);
        const bool complete = m_received[instance].size() >= m_instances.value(instance).imageSize;
        ack(reg, first, complete ? 0x00 : 0x02);
        break;
    }
    case KxReg::UpdateEnd: {
        Instance& target = m_instances[instance];
        if (m_received.value(instance).size() >= target.imageSize)
            target.version = target.newVersion;
        ack(reg, instance, 0x00);
        if (instance == 0 && m_inUpdater)
            restart(false);
        else
            publishRegisters();
        break;
    }
    default:
        break;
    }
}
