#pragma once

// What the engine tests share: frames as a device sends them, and a line
// whose far end is a script that answers each request at once through the
// endpoint's own receive path.

#include "transport/kxdirect/engine/HexMsg.h"
#include "transport/kxdirect/engine/SerialDriverInterface.h"
#include "transport/kxdirect/engine/ZcmSerial.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <functional>

namespace enginetest {

// A device frame in the text form: code, payload, checksum.
inline QByteArray reply(quint8 code, const QByteArray& payload = {})
{
    kxdirect::HexMsg msg;
    msg.putU8(code);
    msg.write(payload.constData(), payload.size());
    const std::string text = msg.toHex();
    return QByteArray(text.data(), qsizetype(text.size()));
}

inline QByteArray le16(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + char(value >> 8);
}

inline const QByteArray& receptionError()
{
    static const QByteArray frame = reply(0x4, le16(0xAAAA));
    return frame;
}

// The bytes of a transmitted request, command first, without its checksum.
inline QByteArray requestBytes(const QByteArray& wire)
{
    kxdirect::HexMsg msg;
    for (const char c : wire) {
        if (kxdirect::HexMsg::fromHex(msg, c)) {
            const std::string bytes = msg.str();
            return QByteArray(bytes.data(), qsizetype(bytes.size()) - 1);
        }
    }
    return {};
}

class ScriptedLine final : public kxdirect::SerialDriverInterface
{
public:
    // Answers request number `index` (0-based); an empty answer is silence.
    using Script = std::function<QByteArray(const QByteArray& request, int index)>;

    bool openSerial(kxdirect::ZcmSerial& serial) override
    {
        endpoint = &serial;
        return true;
    }
    void closeSerial() override { endpoint = nullptr; }
    bool setBaudRate(std::uint32_t baud) override
    {
        if (refuseBaud)
            return false;
        bauds.append(baud);
        return true;
    }
    bool txData(const std::string& bytes) override
    {
        ++txCalls;
        if (refuseTx)
            return false;
        const QByteArray wire(bytes.data(), qsizetype(bytes.size()));
        sent.append(wire);
        if (script && endpoint)
            feed(script(wire, int(sent.size()) - 1));
        return true;
    }

    void feed(const QByteArray& bytes)
    {
        for (const char c : bytes)
            endpoint->receiveByte(c);
    }

    // Every request answered by the same reply.
    void answerAlways(const QByteArray& bytes)
    {
        script = [bytes](const QByteArray&, int) {
            return bytes;
        };
    }
    // Request i answered by replies[i], the last one repeating.
    void answerInTurn(const QList<QByteArray>& replies)
    {
        script = [replies](const QByteArray&, int index) {
            return replies.isEmpty() ? QByteArray()
                                     : replies.at(qMin(index, int(replies.size()) - 1));
        };
    }

    Script script;
    kxdirect::ZcmSerial* endpoint = nullptr;
    QList<QByteArray> sent;
    QList<std::uint32_t> bauds;
    int txCalls = 0;
    bool refuseTx = false;
    bool refuseBaud = false;
};

} // namespace enginetest
