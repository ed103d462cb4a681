#include "firmware/finders/VupUpdateFinder.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

namespace {

// A word that does not lie wholly within the bytes read counts as 0.
quint16 headerWord(const QByteArray& bytes, int offset)
{
    if (offset + 2 > bytes.size())
        return 0;
    return quint16(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8);
}

} // namespace

QVariantMap VupUpdateFinder::firmwareInfo(QString fileName)
{
    if (const auto refused = firmwarefile::refusedUnread(fileName, MaxFileBytes))
        return *refused;
    QByteArray header;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        header = file.read(HeaderSize);
    return headerInfo(fileName, header);
}

QVariantMap VupUpdateFinder::headerInfo(const QString& fileName, const QByteArray& header)
{
    if (headerWord(header, 0) != Magic || headerWord(header, 2) < HeaderSize)
        return {};
    const quint16 productId = headerWord(header, 4);
    QList<quint16> ids;
    if (productId == FamilyProductId)
        ids = {0xA001, 0xA002, 0xA005, 0xA006, 0xA003, 0xA004, 0xA007, 0xA008};
    else
        ids = {productId};
    QStringList texts;
    for (const quint16 id : ids)
        texts.append(QString::asprintf("0x%04X", unsigned(id)));
    return {{QStringLiteral("fileName"), fileName},
            {QStringLiteral("appVersion"), int(headerWord(header, 8))},
            {QStringLiteral("prodIds"), texts.join(QLatin1Char(','))},
            {QStringLiteral("instances"), QVariantList()}};
}
