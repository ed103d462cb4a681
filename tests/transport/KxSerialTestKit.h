#pragma once

// What the serial transport tests share: the device side of the wire (text
// blocks and hex frames as a device sends them), a device stack over an
// in-memory pipe, and a subscriber that records everything it is told.

#include "transport/KxDirectHex.h"
#include "transport/KxDirectStack.h"
#include "transport/KxIf.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <vector>

namespace kxtest {

using Fields = QList<QPair<QByteArray, QByteArray>>;

// A text block "\r\nLABEL\tVALUE...\r\nChecksum\t<byte>" whose bytes sum to 0.
inline QByteArray textBlock(const Fields& fields, int checksumDelta = 0)
{
    QByteArray block;
    for (const auto& field : fields)
        block += "\r\n" + field.first + '\t' + field.second;
    block += "\r\nChecksum\t";
    quint8 sum = 0;
    for (const char c : block)
        sum = quint8(sum + quint8(c));
    block += char(quint8(0x100 - sum + checksumDelta));
    return block;
}

// A device's hex frame: ":" command, the bytes in hex, checksum, newline.
inline QByteArray hexFrame(char command, const QByteArray& bytes)
{
    const quint8 checksum = KxDirectHex::checksumFor(
        quint8(command), reinterpret_cast<const quint8*>(bytes.constData()), int(bytes.size()));
    return ':' + QByteArray(1, command) + (bytes + char(checksum)).toHex().toUpper() + '\n';
}

// A register frame (get/set answer or report): register, flags, data.
inline QByteArray registerFrame(char command, quint16 reg, quint8 flags, const QByteArray& data)
{
    QByteArray bytes;
    bytes += char(reg & 0xFF);
    bytes += char(reg >> 8);
    bytes += char(flags);
    return hexFrame(command, bytes + data);
}

inline QByteArray le(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char(quint8(value >> (8 * i)));
    return out;
}

inline QByteArray bytesOf(const KxIf::Message& m)
{
    return m.data ? QByteArray(reinterpret_cast<const char*>(m.data), m.length) : QByteArray();
}

// A message kept past its call: the payload is copied.
struct Recorded
{
    quint8 interfaceId = 0;
    quint16 deviceId = 0;
    quint16 registerId = 0;
    QByteArray data;
    qint32 result = 0;
    // The control messages the recorder had seen when this one came.
    size_t ctrlsBefore = 0;
};

class Recorder : public KxIf::SubscriberAbstract, public KxIf::CtrlSubscriberAbstract
{
public:
    void notify(const KxIf::Message& m) override
    {
        messages.push_back(
            {m.interfaceId, m.deviceId, m.registerId, bytesOf(m), m.result, ctrls.size()});
    }
    void notify(const KxIf::CtrlMessage& m) override { ctrls.push_back(m); }

    // The last notification for a register, or null.
    const Recorded* last(quint16 reg, quint16 device = 1) const
    {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->registerId == reg && it->deviceId == device)
                return &*it;
        return nullptr;
    }
    int count(quint16 reg, quint16 device = 1) const
    {
        int n = 0;
        for (const Recorded& m : messages)
            n += m.registerId == reg && m.deviceId == device;
        return n;
    }
    int countCtrl(KxIf::CtrlMessage::Opcode opcode, quint16 device) const
    {
        int n = 0;
        for (const auto& c : ctrls)
            n += c.opcode == opcode && c.deviceId == device;
        return n;
    }
    QList<QPair<int, int>> ctrlSequence() const
    {
        QList<QPair<int, int>> out;
        for (const auto& c : ctrls)
            out.append({int(c.opcode), int(c.deviceId)});
        return out;
    }
    void clear()
    {
        messages.clear();
        ctrls.clear();
    }

    std::vector<Recorded> messages;
    std::vector<KxIf::CtrlMessage> ctrls;
};

// A device stack whose line is a byte buffer: what it sends is kept in
// `sent`, what the device says goes in through feed().
class MemoryStack : public KxDirectStack
{
public:
    explicit MemoryStack(quint8 interfaceId = 4, bool firstPing = true)
        : KxDirectStack(interfaceId, firstPing)
    {
        setSubscriber(&recorder);
        setCtrlSubscriber(&recorder);
    }

    void feed(const QByteArray& bytes)
    {
        receive(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }
    // Frames written since the last call, split at newlines.
    QList<QByteArray> takeSent()
    {
        QList<QByteArray> frames = sent.split('\n');
        if (!frames.isEmpty() && frames.last().isEmpty())
            frames.removeLast();
        sent.clear();
        return frames;
    }

    bool request(quint16 reg, quint16 device = 1)
    {
        KxIf::Message m;
        m.interfaceId = interfaceId();
        m.deviceId = device;
        m.registerId = reg;
        return publishRequest(m);
    }
    bool write(quint16 reg, const QByteArray& data, quint16 device = 1)
    {
        KxIf::Message m;
        m.interfaceId = interfaceId();
        m.deviceId = device;
        m.registerId = reg;
        m.data = reinterpret_cast<const quint8*>(data.constData());
        m.length = quint16(data.size());
        return setRequest(m);
    }

    using KxDirectStack::lineWriteFailed;

    Recorder recorder;
    QByteArray sent;
    bool writable = true;
    QList<quint32> baudRates; // every rate set on the line
    QList<quint32> supported{19200, 38400, 57600, 115200, 230400, 460800, DefaultBaudRate};
    bool baudFails = false;

protected:
    void description(const char*& name, unsigned char& length) override
    {
        name = "kxdirect_mem";
        length = 12;
    }
    bool txData(const unsigned char* bytes, unsigned char length, unsigned char) override
    {
        if (!writable)
            return false;
        sent.append(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
    bool setBaudRate(unsigned rate) override
    {
        if (baudFails && rate != DefaultBaudRate)
            return false;
        baudRates.append(rate);
        return true;
    }
    bool baudRateSupported(unsigned rate) override { return supported.contains(rate); }
};

} // namespace kxtest
