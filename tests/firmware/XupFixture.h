#pragma once

// Builds .xup documents for tests: one blob per entry, each with its own
// instance, version, block length and image.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

namespace xuptest {

struct Blob
{
    QString instance = QStringLiteral("0");
    QString fwVersion = QStringLiteral("03.65.FF");
    QString blockLength = QStringLiteral("64");
    QByteArray image;
    QString firmwareText; // used instead of the image's base64 when set
};

struct Document
{
    QString format = QStringLiteral("01.00.00");
    QString minUpdVersion = QStringLiteral("01.00.00");
    QString fwVersion = QStringLiteral("03.65.FF");
    QString productId = QStringLiteral("0xA042");
    QList<quint32> rates;
    QList<Blob> blobs;
};

// Bytes 0, 1, 2... so a block out of place or out of order shows.
inline QByteArray pattern(int size, int seed = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

inline QByteArray xml(const Document& d)
{
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    s += d.format.isNull() ? QStringLiteral("<xup>\n")
                           : QStringLiteral("<xup format=\"%1\">\n").arg(d.format);
    if (!d.minUpdVersion.isNull())
        s += QStringLiteral("  <minUpdVersion>%1</minUpdVersion>\n").arg(d.minUpdVersion);
    if (!d.fwVersion.isNull())
        s += QStringLiteral("  <fwVersion>%1</fwVersion>\n").arg(d.fwVersion);
    if (!d.productId.isNull())
        s += QStringLiteral("  <productId>%1</productId>\n").arg(d.productId);
    if (!d.rates.isEmpty()) {
        s += QStringLiteral("  <interface>\n    <kxdirect>\n");
        for (const quint32 rate : d.rates)
            s += QStringLiteral("      <rate baud=\"%1\"/>\n").arg(rate);
        s += QStringLiteral("    </kxdirect>\n  </interface>\n");
    }
    for (const Blob& b : d.blobs) {
        s += b.instance.isNull() ? QStringLiteral("  <blob>\n")
                                 : QStringLiteral("  <blob instance=\"%1\">\n").arg(b.instance);
        if (!b.fwVersion.isNull())
            s += QStringLiteral("    <fwVersion>%1</fwVersion>\n").arg(b.fwVersion);
        if (!b.blockLength.isNull())
            s += QStringLiteral("    <blockLength>%1</blockLength>\n").arg(b.blockLength);
        const QString firmware =
            b.firmwareText.isNull() ? QString::fromLatin1(b.image.toBase64()) : b.firmwareText;
        s += QStringLiteral("    <firmware>%1</firmware>\n").arg(firmware);
        s += QStringLiteral("  </blob>\n");
    }
    s += QStringLiteral("</xup>\n");
    return s.toUtf8();
}

// A one-instance file for product 0xA042 at 3.65 with `size` image bytes.
inline Document single(int size = 300, const QString& instance = QStringLiteral("0"))
{
    Document d;
    Blob b;
    b.instance = instance;
    b.image = pattern(size);
    d.blobs.append(b);
    return d;
}

} // namespace xuptest
