#include "network/KxRegModbusCodec.h"

#include "network/KxNetworkLog.h"
#include "registers/helpers/KxRegsHelper.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

const QString KxRegModbusCodec::kDictionaryPath =
    QStringLiteral(":/ext/shared-definitions/json/kxregs.json");

namespace {

// The decimal number of a type's tail; 0 when it is none or takes more than
// 16 bits.
int typeNumber(const QString& text)
{
    bool ok = false;
    const uint n = text.toUInt(&ok);
    return ok && n < 65536 ? int(n) : 0;
}

int bracketNumber(const QString& type, QLatin1String prefix)
{
    QString rest = type.mid(prefix.size());
    if (rest.startsWith(QLatin1Char('[')))
        rest.remove(0, 1);
    const qsizetype close = rest.indexOf(QLatin1Char(']'));
    return typeNumber(close < 0 ? rest : rest.left(close));
}

quint16 be16(const QByteArray& buffer, int offset)
{
    quint16 v = 0;
    for (int i = offset; i < offset + 2; ++i) {
        if (i >= buffer.size())
            return i == offset ? 0 : quint16(v >> 8);
        v = quint16(v << 8 | quint8(buffer[i]));
    }
    return v;
}

quint8 byteAt(const QByteArray& buffer, int offset)
{
    return offset < buffer.size() ? quint8(buffer[offset]) : 0;
}

} // namespace

QHash<quint16, KxRegModbusCodec::KxRegProps>& KxRegModbusCodec::table()
{
    // Read on first use rather than during static initialisation: the
    // resource system and the logging rules are not set up that early.
    static QHash<quint16, KxRegProps> props = loadKxRegPropsFromJson(kDictionaryPath);
    return props;
}

QHash<quint16, KxRegModbusCodec::KxRegProps>
KxRegModbusCodec::loadKxRegPropsFromJson(const QString& fileName)
{
    QHash<quint16, KxRegProps> props;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        tcWarning(lcNetCodec) << "loadKxRegPropsFromJson" << fileName << file.errorString();
        return props;
    }
    const QJsonArray regs =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("kxregs")).toArray();
    for (const QJsonValue& value : regs) {
        const QJsonObject o = value.toObject();
        KxRegProps p;
        p.id = o.value(QLatin1String("id")).toString();
        p.name = o.value(QLatin1String("name")).toString();
        p.type = o.value(QLatin1String("type")).toString();
        p.byteSize = KxRegsHelper::getByteSizeOfKxRegFromType(p.type);
        bool ok = false;
        const uint id = QString(p.id).remove(QLatin1String("0x")).toUInt(&ok, 16);
        props.insert(ok ? quint16(id) : quint16(0), p);
    }
    return props;
}

quint8 KxRegModbusCodec::getByteSizeOfKxReg(quint16 kxReg)
{
    return table().value(kxReg).byteSize;
}

QString KxRegModbusCodec::typeOfKxReg(quint16 kxReg)
{
    return table().value(kxReg).type;
}

QList<KxRegModbusCodec::ModbusUdpResponse>
KxRegModbusCodec::decodeMultiResponse(const QByteArray& datagram)
{
    QList<ModbusUdpResponse> records;
    QByteArray buffer = datagram;
    while (buffer.size() > 7) {
        ModbusUdpResponse r;
        r.transactionId = be16(buffer, 0);
        r.protocolId = be16(buffer, 2);
        r.length = be16(buffer, 4);
        r.unitId = byteAt(buffer, 6);
        r.functionCode = byteAt(buffer, 7);
        if (r.functionCode & 0x80) {
            r.exceptionCode = byteAt(buffer, 8);
            tcWarning(lcNetCodec).noquote()
                << "decodeResponse"
                << "Modbus Error"
                << "| FC:"
                << (QLatin1String("0x") + QString::number(r.functionCode, 16)
                                              .rightJustified(2, QLatin1Char('0'))
                                              .toUpper())
                << "| Exp Code:" << r.exceptionCode;
        } else {
            r.dataSize = byteAt(buffer, 8);
            r.kxReg = be16(buffer, 9);
            r.status = be16(buffer, 11);
            r.data = buffer.mid(9, r.dataSize);
        }
        records.append(r);
        buffer.remove(0, qMin<qsizetype>(buffer.size(), qsizetype(r.length) + 6));
    }
    return records;
}

QString KxRegModbusCodec::decodeValue(const QString& type, const QByteArray& payload, bool* handled)
{
    QString text;
    bool ok = false;
    if (type.startsWith(QLatin1String("un")) || type.startsWith(QLatin1String("sn"))) {
        const int bits = typeNumber(type.mid(2)) % 256;
        const int n = qMin(qMin(bits / 8, 8), int(payload.size()));
        quint64 raw = 0;
        for (int i = n - 1; i >= 0; --i)
            raw = raw << 8 | quint8(payload[i]);
        if (bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64) {
            if (type.startsWith(QLatin1String("sn")) && bits < 64 && (raw >> (bits - 1)) & 1)
                raw |= ~quint64(0) << bits;
            text = type.startsWith(QLatin1String("sn")) ? QString::number(qint64(raw))
                                                        : QString::number(raw);
            ok = true;
        } else {
            tcWarning(lcNetCodec) << "decodeValue"
                                  << "Unmanaged type" << type << "due data bits length" << bits;
        }
    } else if (type.startsWith(QLatin1String("bytearray"))) {
        const int n = typeNumber(type.mid(9));
        if (payload.size() < n) {
            tcWarning(lcNetCodec) << "decodeValue"
                                  << "Error handling the KxReg type:" << type << "| nBytes:" << n
                                  << "| payload:" << payload;
        } else {
            text = QString::fromLatin1(payload.left(n).toHex());
            ok = true;
        }
    } else if (type.startsWith(QLatin1String("stringZeroEnded"))) {
        int n = bracketNumber(type, QLatin1String("stringZeroEnded"));
        const qsizetype zero = payload.indexOf('\0');
        if (zero >= 0 && zero < n)
            n = int(zero);
        text = QString::fromUtf8(payload.left(n));
    } else if (type.startsWith(QLatin1String("stringFixed"))) {
        text = QString::fromUtf8(payload.left(bracketNumber(type, QLatin1String("stringFixed"))));
    } else if (type.startsWith(QLatin1String("string"))) {
        qsizetype n = typeNumber(type.mid(6));
        if (n == 0) {
            n = payload.indexOf('\0');
            if (n < 0)
                n = payload.size();
        }
        text = QString::fromUtf8(payload.left(n));
    } else if (type == QLatin1String("block")) {
        text = QString::fromUtf8(payload);
    }
    if (!ok && !type.startsWith(QLatin1String("string")) && type != QLatin1String("block"))
        tcWarning(lcNetCodec) << "decodeValue"
                              << "Non-Handled Type:" << type;
    if (handled)
        *handled = ok;
    return text;
}
