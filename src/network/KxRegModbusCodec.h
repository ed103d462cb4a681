#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <type_traits>

// What the Modbus UDP device needs to know of registers and frames: each
// register's dictionary type and byte size, the big-endian field encoder,
// the splitting of a reply datagram into its Modbus frames and the decoding
// of a value to text. No instances; the register table is read from the
// dictionary on first use and never changes afterwards.
class KxRegModbusCodec
{
public:
    struct KxRegProps
    {
        QString id;
        QString name;
        QString type;
        quint8 byteSize = 0;
    };

    struct ModbusUdpResponse
    {
        quint16 transactionId = 1;
        quint16 protocolId = 0;
        quint16 length = 0;
        quint8 unitId = 1;
        quint8 functionCode = 0;
        quint8 dataSize = 0;
        quint8 exceptionCode = 0;
        QByteArray data;
        quint16 kxReg = 0;
        quint16 status = 0xFFFF;
    };

    static const QString kDictionaryPath;

    // Reads a dictionary into the table (a later entry of an id replaces an
    // earlier one) and returns the whole table.
    static QHash<quint16, KxRegProps> loadKxRegPropsFromJson(const QString& fileName);
    static quint8 getByteSizeOfKxReg(quint16 kxReg);
    static QString typeOfKxReg(quint16 kxReg);

    template <typename T, bool BigEndian = true> static QByteArray encodeValue(T value)
    {
        static_assert(std::is_integral_v<T>, "integers only");
        QByteArray bytes(int(sizeof(T)), '\0');
        for (int i = 0; i < int(sizeof(T)); ++i) {
            const int shift = 8 * (BigEndian ? int(sizeof(T)) - 1 - i : i);
            bytes[i] = char((quint64(value) >> shift) & 0xFF);
        }
        return bytes;
    }

    static QList<ModbusUdpResponse> decodeMultiResponse(const QByteArray& datagram);
    // The value as text, and whether the type was one the codec handles.
    static QString decodeValue(const QString& type, const QByteArray& payload, bool* handled);

private:
    static QHash<quint16, KxRegProps>& table();
};
