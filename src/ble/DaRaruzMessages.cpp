#include "ble/DaRaruzMessages.h"

#include "ble/BleLog.h"
#include "ble/DaRaruzService.h"
#include "registers/support/Cbor.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include <utility>

namespace {
QByteArray raruzItem(const Cbor& item)
{
    return Cbor::encode(item);
}

QByteArray raruzUnsigned(quint64 n)
{
    return Cbor::encode(Cbor(n));
}

QByteArray raruzInteger(qint64 n)
{
    return n >= 0 ? raruzUnsigned(quint64(n)) : Cbor::encode(Cbor(QVariant(qlonglong(n))));
}

QByteArray raruzArrayHead(qsizetype items)
{
    QByteArray head;
    QDataStream stream(&head, QIODevice::WriteOnly);
    Cbor().writeInteger(stream, Cbor::MajorArray, quint64(items));
    return head;
}

bool raruzIsInteger(const Cbor& c)
{
    return c.kind() == Cbor::UnsignedInteger || c.kind() == Cbor::NegativeInteger;
}
} // namespace

DaRaruzMessages::DaRaruzMessages(DaRaruzService& service, Link link)
    : mService(service), mLink(std::move(link))
{
}

int DaRaruzMessages::sendList(quint8 opcode, InstanceId instance,
                              const QList<QList<QByteArray>>& entries,
                              const QStringList& entryTexts)
{
    const QByteArray header = raruzUnsigned(opcode) + raruzUnsigned(instance);
    qsizetype next = 0;
    int dropped = 0;
    while (next < entries.size()) {
        QByteArray items;
        qsizetype count = 0;
        while (next < entries.size()) {
            QByteArray more = items;
            for (const QByteArray& item : entries[next])
                more += item;
            const qsizetype moreCount = count + entries[next].size();
            if (header.size() + raruzArrayHead(moreCount).size() + more.size() > mService.chunkSize)
                break;
            items = more;
            count = moreCount;
            ++next;
        }
        if (count == 0) {
            tcCritical(lcBleRaruz) << "unable to send list item because of max CBOR "
                                      "length(2)"
                                   << entryTexts.value(next) << mService.chunkSize;
            ++next;
            ++dropped;
            continue;
        }
        mService.writeCbor(header + raruzArrayHead(count) + items);
    }
    return dropped;
}

namespace {
// The data items and the log text of each entry of a list request.
template <typename T, typename Items, typename Text>
QPair<QList<QList<QByteArray>>, QStringList> raruzEntries(const QList<T>& list, Items items,
                                                          Text text)
{
    QPair<QList<QList<QByteArray>>, QStringList> out;
    for (const T& entry : list) {
        out.first.append(items(entry));
        out.second.append(text(entry));
    }
    return out;
}
} // namespace

void DaRaruzMessages::getValues(InstanceId instance, const QList<quint16>& registers)
{
    const auto e = raruzEntries(
        registers, [](quint16 reg) { return QList<QByteArray>{raruzUnsigned(reg)}; },
        [](quint16 reg) { return QString::number(reg); });
    sendList(DaRaruzService::GetValues, instance, e.first, e.second);
}

bool DaRaruzMessages::setValues(InstanceId instance,
                                const QList<QPair<quint16, QByteArray>>& values)
{
    const auto e = raruzEntries(
        values,
        [](const QPair<quint16, QByteArray>& v) {
            return QList<QByteArray>{raruzUnsigned(v.first), raruzItem(Cbor(v.second))};
        },
        [](const QPair<quint16, QByteArray>& v) {
            return QStringLiteral("(%1,%2)").arg(v.first).arg(
                DaRaruzService::dump(raruzUnsigned(v.first) + v.second));
        });
    return sendList(DaRaruzService::SetValues, instance, e.first, e.second) == 0;
}

bool DaRaruzMessages::setValue(InstanceId instance, quint16 reg, const QByteArray& value)
{
    return setValues(instance, {{reg, value}});
}

void DaRaruzMessages::getPathList(InstanceId instance)
{
    mService.writeCbor(raruzUnsigned(DaRaruzService::GetPathList) + raruzUnsigned(instance));
}

void DaRaruzMessages::getPathValues(InstanceId instance, const QList<PathIndex>& indexes)
{
    const auto e = raruzEntries(
        indexes, [](PathIndex i) { return QList<QByteArray>{raruzInteger(i)}; },
        [](PathIndex i) { return QString::number(i); });
    sendList(DaRaruzService::GetPathValues, instance, e.first, e.second);
}

void DaRaruzMessages::setPathValues(InstanceId instance,
                                    const QList<QPair<PathIndex, QVariant>>& values)
{
    const auto e = raruzEntries(
        values,
        [](const QPair<PathIndex, QVariant>& v) {
            return QList<QByteArray>{raruzInteger(v.first), raruzItem(Cbor(v.second))};
        },
        [](const QPair<PathIndex, QVariant>& v) {
            return QStringLiteral("(%1,%2)").arg(v.first).arg(v.second.toString());
        });
    sendList(DaRaruzService::SetPathValues, instance, e.first, e.second);
}

void DaRaruzMessages::readDeviceList(QDataStream& stream)
{
    Cbor list(stream);
    if (list.kind() != Cbor::Array) {
        tcCritical(lcBleRaruz) << "parameter of device list is not an array" << int(list.kind());
        list = Cbor(QList<Cbor>());
    }
    const QList<Cbor> elements = list.toArray();
    if (elements.size() % 2 != 0)
        tcCritical(lcBleRaruz) << "parameter of device list is not an array with (length % 2 == "
                                  "0) but length"
                               << elements.size();
    QList<DaRaruzService::DeviceListItem> items;
    for (qsizetype k = 0; k + 1 < elements.size(); k += 2) {
        const Cbor& a = elements[k];
        const Cbor& b = elements[k + 1];
        if (a.kind() != Cbor::UnsignedInteger || b.kind() != Cbor::UnsignedInteger)
            tcCritical(lcBleRaruz) << "elements of device list parameter are not unsigned but"
                                   << int(a.kind()) << "and" << int(b.kind());
        items.append({InstanceId(a.toUnsigned()), InstanceId(b.toUnsigned())});
    }
    mService.deviceList = items;
    emit mService.deviceListChanged();
}

void DaRaruzMessages::read(const QByteArray& chunk)
{
    QDataStream stream(chunk);
    // Reads one parameter and checks its kind; logs the table's text on a mismatch.
    const auto param = [&stream](Cbor& out, bool (*ok)(const Cbor&), const char* text) {
        out = Cbor(stream);
        if (ok(out))
            return true;
        tcCritical(lcBleRaruz) << text << int(out.kind());
        return false;
    };
    const auto isUnsigned = [](const Cbor& c) {
        return c.kind() == Cbor::UnsignedInteger;
    };
    const auto isInteger = [](const Cbor& c) {
        return raruzIsInteger(c);
    };
    const auto isBytes = [](const Cbor& c) {
        return c.kind() == Cbor::ByteString;
    };
    const auto isPathText = [](const Cbor& c) {
        return c.kind() == Cbor::TextString || c.kind() == Cbor::ByteString;
    };
    const auto any = [](const Cbor&) {
        return true;
    };

    while (!stream.atEnd()) {
        const Cbor opcode(stream);
        if (opcode.kind() != Cbor::UnsignedInteger) {
            tcCritical(lcBleRaruz) << "opcode is not an unsigned " << int(opcode.kind());
            return;
        }
        Cbor p1, p2, p3;
        switch (quint8(opcode.toUnsigned())) {
        case DaRaruzService::DeviceList:
            readDeviceList(stream);
            break;
        case DaRaruzService::Response:
            if (!param(p1, isUnsigned, "parameter 1 of Response is not an unsigned but:") ||
                !param(p2, isUnsigned, "parameter 2 of Response is not an unsigned but") ||
                !param(p3, isInteger, "parameter 3 of Response is not an integer but"))
                return;
            emit mService.response(InstanceId(p1.toUnsigned()),
                                   DaRaruzService::Opcodes(quint8(p2.toUnsigned())),
                                   DaRaruzService::Responses(p3.toSigned()));
            break;
        case DaRaruzService::Value: {
            if (!param(p1, isUnsigned, "parameter 1 of Value is not an unsigned but") ||
                !param(p2, isUnsigned, "parameter 2 of Value is not an unsigned but") ||
                !param(p3, isBytes, "parameter 3 of Value is not a byteString but"))
                return;
            const auto instance = InstanceId(p1.toUnsigned());
            const auto reg = quint16(p2.toUnsigned());
            if (instance == 0 && reg == DaRaruzService::KeepAliveRegister) {
                tcDebug(lcBleRaruz) << "Received KX_REG_CONNECTION_KEEP_ALIVE so starting timer";
                mLink.keepAliveHeard();
            }
            emit mService.itemValue(instance, reg, p3.toByteArray());
            break;
        }
        case DaRaruzService::ValueResponse: {
            if (!param(p1, isUnsigned, "parameter 1 of ValueResponse is not an unsigned but") ||
                !param(p2, isUnsigned, "parameter 2 of ValueResponse is not an unsigned but") ||
                !param(p3, isInteger, "parameter 3 of ValueResponse is not an integer but"))
                return;
            const auto instance = InstanceId(p1.toUnsigned());
            const auto reg = quint16(p2.toUnsigned());
            if (instance == 0 && reg == DaRaruzService::KeepAliveRegister) {
                mLink.keepAliveAnswered();
            }
            emit mService.valueResponse(instance, reg, int(qint16(p3.toSigned())));
            break;
        }
        case DaRaruzService::PathList: {
            if (!param(p1, isUnsigned, "parameter 1 of PathList is not an Unsigned but:") ||
                !param(p2, isBytes, "parameter 2 of PathList is not a ByteString but"))
                return;
            const QByteArray packed = p2.toByteArray();
            QByteArray text;
            // The declared size comes from the peer: refuse an allocation it
            // could inflate at will.
            if (packed.size() >= 4 &&
                qFromBigEndian<quint32>(packed.constData()) <= DaRaruzService::MaxPathListBytes)
                text = qUncompress(packed);
            emit mService.pathList(InstanceId(p1.toUnsigned()),
                                   QString::fromUtf8(text).split(QLatin1Char(',')));
            break;
        }
        case DaRaruzService::NewPath:
            if (!param(p1, isUnsigned, "parameter 1 of NewPath is not an Unsigned but:") ||
                !param(p2, isUnsigned, "parameter 2 of NewPath is not an Unsigned but") ||
                !param(p3, isPathText, "parameter 3 of NewPath is not a TexString but"))
                return;
            emit mService.newPath(InstanceId(p1.toUnsigned()), PathIndex(p2.toUnsigned()),
                                  p3.toString());
            break;
        case DaRaruzService::PathValue:
            if (!param(p1, isUnsigned, "parameter 1 of PathValue is not an unsigned but") ||
                !param(p2, isUnsigned, "parameter 2 of PathValue is not an unsigned but") ||
                !param(p3, any, ""))
                return;
            emit mService.pathValue(InstanceId(p1.toUnsigned()), PathIndex(p2.toUnsigned()),
                                    p3.toQVariant());
            break;
        case DaRaruzService::PathValueResponse:
            if (!param(p1, isUnsigned,
                       "parameter 1 of PathValueResponse is not an unsigned but:") ||
                !param(p2, isUnsigned, "parameter 2 of PathValueResponse is not an unsigned but") ||
                !param(p3, isInteger, "parameter 3 of PathValueResponse is not an integer but"))
                return;
            emit mService.pathResponse(InstanceId(p1.toUnsigned()), PathIndex(p2.toUnsigned()),
                                       int(p3.toSigned()));
            break;
        default:
            tcCritical(lcBleRaruz) << "Received unknown data opcode" << opcode.toUnsigned()
                                   << "skipping remainder" << DaRaruzService::dump(chunk);
            return;
        }
    }
}
