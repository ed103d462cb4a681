#pragma once

// Test doubles for the item service: a transport that records the requests
// it is handed and answers the reads every transport answers for its own
// device 0, plus message builders and clean-up of the process-wide tree.

#include "registers/service/KxQItemService.h"
#include "registers/translate/KxregDictionary.h"
#include "registers/translate/KxregDictionaryLoader.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/qml/SourceFile.h"
#include "transport/KxIf.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QString>

#include <cstring>
#include <functional>

namespace servicetest {

struct Request
{
    bool write = false;
    quint8 interfaceId = 0;
    quint16 deviceId = 0;
    quint16 registerId = 0;
    QByteArray data;
};

inline QByteArray le(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char(i < 8 ? (value >> (8 * i)) & 0xFF : 0));
    return out;
}

// The payload of register 0x0100: identifier, product id (LE), flags.
inline QByteArray productIdPayload(quint16 pid)
{
    return QByteArray(1, '\0') + le(pid, 2) + QByteArray(1, char(0xFE));
}

class FakeTransport : public KxIf::PublisherAbstract
{
public:
    QString name = QStringLiteral("ble"); // register 0x010C of device 0
    quint16 interfaceProductId = 0xFE01;  // register 0x0100 of device 0
    bool answerReads = true;
    bool accept = true;
    QList<Request> requests;
    // Runs inside publishRequest/setRequest after the request is recorded.
    std::function<void(const Request&)> onRequest;

    bool publishRequest(const KxIf::Message& m) override { return record(false, m); }
    bool setRequest(const KxIf::Message& m) override { return record(true, m); }
    int read(KxIf::Message& m) override
    {
        if (!answerReads || m.deviceId != 0 || !m.data)
            return 0;
        QByteArray value;
        if (m.registerId == 0x010C)
            value = name.toUtf8();
        else if (m.registerId == 0x0100)
            value = productIdPayload(interfaceProductId);
        const int n = qMin<int>(value.size(), m.length);
        std::memcpy(const_cast<quint8*>(m.data), value.constData(), size_t(n));
        return n;
    }

    QList<quint16> reads(quint16 deviceId) const { return registers(false, deviceId); }
    QList<quint16> writes(quint16 deviceId) const { return registers(true, deviceId); }
    QList<quint16> registers(bool write, quint16 deviceId) const
    {
        QList<quint16> out;
        for (const Request& r : requests) {
            if (r.write == write && r.deviceId == deviceId)
                out.append(r.registerId);
        }
        return out;
    }

private:
    bool record(bool write, const KxIf::Message& m)
    {
        Request r{write, m.interfaceId, m.deviceId, m.registerId,
                  QByteArray(reinterpret_cast<const char*>(m.data), m.data ? m.length : 0)};
        requests.append(r);
        if (onRequest)
            onRequest(r);
        return accept;
    }
};

inline KxIf::CtrlMessage ctrl(quint8 interfaceId, quint16 deviceId, KxIf::CtrlMessage::Opcode op,
                              quint16 parentId = 0)
{
    KxIf::CtrlMessage m;
    m.interfaceId = interfaceId;
    m.deviceId = deviceId;
    m.opcode = op;
    if (op == KxIf::CtrlMessage::Added && deviceId != 0) {
        m.payload[0] = quint8(parentId & 0xFF);
        m.payload[1] = quint8(parentId >> 8);
        m.tag = KxIf::CtrlMessage::TagDevice;
    }
    return m;
}

// Hands a register notification to `service`; the payload lives for the call.
template <typename Receiver>
void notifyRegister(Receiver& receiver, quint8 interfaceId, quint16 deviceId, quint16 reg,
                    const QByteArray& payload, qint32 result = 0)
{
    KxIf::Message m;
    m.interfaceId = interfaceId;
    m.deviceId = deviceId;
    m.registerId = reg;
    m.data = reinterpret_cast<const quint8*>(payload.constData());
    m.length = quint16(payload.size());
    m.result = result;
    receiver.notify(m);
}

// Runs one pass of the event loop: the zero-delay action timers fire.
inline void onePass()
{
    QCoreApplication::processEvents();
}

// Takes every service out of the process-wide tree, so the next test starts
// with an empty root.
inline void clearTree()
{
    KxQItem* root = KxQItems::getRoot();
    while (root->itemChildCount() > 0)
        root->itemRemoveChild(root->itemChild(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline KxregDictionary loadFixtureDictionary()
{
    const QString dir = tcSourceFile(SERVICE_TEST_DATA);
    return KxregDictionaryLoader::load(dir + QStringLiteral("/kxregs.json"),
                                       dir + QStringLiteral("/item_list.json"));
}

} // namespace servicetest
