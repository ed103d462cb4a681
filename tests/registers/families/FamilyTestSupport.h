#pragma once

// Calls the named translators the way the register dictionary does (through
// the name table) and compares value lists element by element, types
// included, with doubles compared to a relative precision.

#include "registers/families/KxregFamilyTranslators.h"

#include <QtCore/QByteArray>
#include <QtCore/QDebug>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtTest/QTest>

#include <cmath>

namespace FamilyTest {

inline QList<QVariant> decode(const QString& name, const QByteArray& payload)
{
    const KxregTranslation translation = kxregFamilyTranslators().value(name);
    if (!translation.fromKxreg)
        qFatal("no decoder for %s", qPrintable(name));
    return translation.fromKxreg(reinterpret_cast<const uchar*>(payload.constData()),
                                 ushort(payload.size()));
}

inline QByteArray encode(const QString& name, const QList<QVariant>& values)
{
    const KxregTranslation translation = kxregFamilyTranslators().value(name);
    if (!translation.toKxreg)
        qFatal("no encoder for %s", qPrintable(name));
    return translation.toKxreg(values);
}

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

inline QList<QVariant> notAvailable(qsizetype count)
{
    return QList<QVariant>(count);
}

// Empty when both lists hold the same values of the same types.
inline QString difference(const QList<QVariant>& actual, const QList<QVariant>& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1, expected %2").arg(actual.size()).arg(expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        const QVariant& a = actual.at(i);
        const QVariant& e = expected.at(i);
        bool same = a.metaType() == e.metaType();
        if (same && e.isValid()) {
            if (e.typeId() == QMetaType::Double)
                same = std::abs(a.toDouble() - e.toDouble()) <=
                       1e-9 * qMax(1.0, std::abs(e.toDouble()));
            else
                same = a == e;
        }
        if (!same) {
            QString text;
            QDebug(&text) << "element" << i << "is" << a << "expected" << e;
            return text;
        }
    }
    return {};
}

} // namespace FamilyTest

// Compares two value lists and prints the first element that differs.
#define FAMILY_COMPARE_VALUES(actual, expected)                                                    \
    do {                                                                                           \
        const QString familyDifference = FamilyTest::difference(actual, expected);                 \
        QVERIFY2(familyDifference.isEmpty(), qPrintable(familyDifference));                        \
    } while (false)
