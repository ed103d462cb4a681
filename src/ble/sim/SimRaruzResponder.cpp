#include "ble/sim/SimRaruzResponder.h"

#include "ble/BleLog.h"
#include "ble/DaRaruzService.h"
#include "ble/sim/SimBleService.h"
#include "registers/support/Cbor.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>

namespace {

quint16 hexNumber(const QString& text)
{
    return quint16(text.toUInt(nullptr, 16));
}

QByteArray encodeAll(const QList<Cbor>& items)
{
    QByteArray out;
    for (const Cbor& c : items)
        out += Cbor::encode(c);
    return out;
}

Cbor number(quint64 n)
{
    return Cbor(n);
}

} // namespace

SimRaruzResponder::SimRaruzResponder(SimBleService& bleService, const QJsonObject& script,
                                     int attPayload)
    : QObject(&bleService), service(bleService), piece(qMax(1, attPayload))
{
    const QJsonArray list = script.value(QLatin1String("deviceList")).toArray();
    for (const QJsonValue& v : list)
        deviceList.append(quint16(v.toInt()));
    const QJsonObject regs = script.value(QLatin1String("registers")).toObject();
    for (auto it = regs.begin(); it != regs.end(); ++it) {
        const QJsonObject values = it.value().toObject();
        for (auto r = values.begin(); r != values.end(); ++r)
            registers[quint16(it.key().toUInt())].insert(
                hexNumber(r.key()), QByteArray::fromHex(r.value().toString().toLatin1()));
    }
    const QJsonArray ro = script.value(QLatin1String("readOnly")).toArray();
    for (const QJsonValue& v : ro)
        readOnly.insert(hexNumber(v.toString()));
    const QJsonObject p = script.value(QLatin1String("paths")).toObject();
    for (auto it = p.begin(); it != p.end(); ++it) {
        const QJsonObject values = it.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v)
            paths[quint16(it.key().toUInt())].append({v.key(), v.value().toVariant()});
    }
    const QJsonArray quiet = script.value(QLatin1String("silent")).toArray();
    for (const QJsonValue& v : quiet)
        silent.insert(hexNumber(v.toString()));
    const QJsonArray refused = script.value(QLatin1String("refusedPaths")).toArray();
    for (const QJsonValue& v : refused)
        refusedPaths.insert(v.toString());
    connect(&service, &SimBleService::written, this, &SimRaruzResponder::written);
}

SimRaruzResponder::~SimRaruzResponder() = default;

QByteArray SimRaruzResponder::registerValue(quint16 instance, quint16 reg) const
{
    return registers.value(instance).value(reg);
}

void SimRaruzResponder::setRegister(quint16 instance, quint16 reg, const QByteArray& value)
{
    registers[instance].insert(reg, value);
}

QVariant SimRaruzResponder::pathValue(quint16 instance, const QString& path) const
{
    for (const auto& p : paths.value(instance)) {
        if (p.first == path)
            return p.second;
    }
    return {};
}

QStringList SimRaruzResponder::pathsOf(quint16 instance) const
{
    QStringList out;
    for (const auto& p : paths.value(instance))
        out.append(p.first);
    return out;
}

void SimRaruzResponder::written(const QBluetoothUuid& characteristic, const QByteArray& value)
{
    const QBluetoothUuid uuid = service.serviceUuid();
    if (characteristic == DaRaruzService::derivedUuid(uuid, 1)) {
        // The application's start: the peer opens with its credits.
        if (value.startsWith(char(DaRaruzService::Start)))
            service.notify(characteristic, QByteArray::fromHex("F904"));
        return;
    }
    if (characteristic == DaRaruzService::derivedUuid(uuid, 3)) {
        pending += value;
        return;
    }
    if (characteristic != DaRaruzService::derivedUuid(uuid, 2))
        return;
    const QByteArray chunk = pending + value;
    pending.clear();
    chunks.append(chunk);
    emit chunkReceived(chunk);
    // One credit back for every chunk taken.
    service.notify(DaRaruzService::derivedUuid(uuid, 1), QByteArray::fromHex("F901"));
    answer(chunk);
}

void SimRaruzResponder::sendDeviceList(const QList<quint16>& pairs)
{
    deviceList = pairs;
    QList<Cbor> items;
    for (quint16 v : pairs)
        items.append(number(v));
    send(encodeAll({number(DaRaruzService::DeviceList), Cbor(items)}));
}

void SimRaruzResponder::answer(const QByteArray& chunk)
{
    QDataStream stream(chunk);
    QByteArray out;
    while (!stream.atEnd()) {
        const Cbor op(stream);
        if (op.kind() != Cbor::UnsignedInteger)
            break;
        const quint64 opcode = op.toUnsigned();
        if (opcode == DaRaruzService::GetDeviceList) {
            QList<Cbor> items;
            for (quint16 v : std::as_const(deviceList))
                items.append(number(v));
            out += encodeAll({number(DaRaruzService::DeviceList), Cbor(items)});
            continue;
        }
        const Cbor instanceItem(stream);
        const quint16 instance = quint16(instanceItem.toUnsigned());
        switch (opcode) {
        case DaRaruzService::Connect:
        case DaRaruzService::Disconnect:
            out += encodeAll(
                {number(DaRaruzService::Response), number(instance), number(opcode), number(0)});
            break;
        case DaRaruzService::GetValues: {
            const QList<Cbor> regs = Cbor(stream).toArray();
            for (const Cbor& r : regs) {
                const quint16 reg = quint16(r.toUnsigned());
                if (silent.contains(reg))
                    continue;
                const auto values = registers.value(instance);
                if (values.contains(reg))
                    out += encodeAll({number(DaRaruzService::Value), number(instance), number(reg),
                                      Cbor(values.value(reg))});
                else
                    out += encodeAll({number(DaRaruzService::ValueResponse), number(instance),
                                      number(reg), number(1)});
            }
            break;
        }
        case DaRaruzService::SetValues: {
            const QList<Cbor> pairs = Cbor(stream).toArray();
            for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
                const quint16 reg = quint16(pairs[i].toUnsigned());
                const bool refused = readOnly.contains(reg);
                if (!refused && reg != DaRaruzService::KeepAliveRegister)
                    registers[instance].insert(reg, pairs[i + 1].toByteArray());
                out += encodeAll({number(DaRaruzService::ValueResponse), number(instance),
                                  number(reg), number(refused ? 3 : 0)});
            }
            break;
        }
        case DaRaruzService::GetPathList:
            out += encodeAll({number(DaRaruzService::PathList), number(instance),
                              Cbor(qCompress(pathsOf(instance).join(u',').toUtf8()))});
            break;
        case DaRaruzService::GetPathValues: {
            const QList<Cbor> indexes = Cbor(stream).toArray();
            const auto all = paths.value(instance);
            for (const Cbor& i : indexes) {
                const qsizetype index = qsizetype(i.toUnsigned());
                if (index < all.size())
                    out += encodeAll({number(DaRaruzService::PathValue), number(instance),
                                      number(quint64(index)), Cbor(all[index].second)});
            }
            break;
        }
        case DaRaruzService::SetPathValues: {
            const QList<Cbor> pairs = Cbor(stream).toArray();
            auto& all = paths[instance];
            for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
                const qsizetype index = qsizetype(pairs[i].toUnsigned());
                if (index >= all.size())
                    continue;
                const bool refused = refusedPaths.contains(all[index].first);
                if (!refused)
                    all[index].second = pairs[i + 1].toQVariant();
                out += encodeAll({number(DaRaruzService::PathValueResponse), number(instance),
                                  number(quint64(index)), number(refused ? 2 : 0)});
            }
            break;
        }
        default:
            tcInfo(lcBleSim) << "request/response peer ignores opcode" << opcode;
            return;
        }
    }
    if (!out.isEmpty())
        send(out);
}

void SimRaruzResponder::send(const QByteArray& messages)
{
    const QBluetoothUuid uuid = service.serviceUuid();
    for (qsizetype at = 0; at < messages.size(); at += piece) {
        const bool last = at + piece >= messages.size();
        service.notify(DaRaruzService::derivedUuid(uuid, last ? 2 : 3), messages.mid(at, piece));
    }
}
