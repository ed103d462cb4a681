#include "tests/sim/VuraviWriteRules.h"

#include "tests/sim/LittleEndian.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <utility>

namespace {

// A locked register answers as one given a value it does not take.
constexpr quint8 kLockedFlags = 0x04;

using simwire::fromLe;
using simwire::le;

bool allZero(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (c)
            return false;
    }
    return true;
}

bool nonNegativeInteger(const QJsonValue& v, quint64* out)
{
    if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() != double(qint64(v.toDouble())))
        return false;
    *out = quint64(v.toDouble());
    return true;
}

} // namespace

void VuraviWriteRules::clear()
{
    m_onWrite.clear();
    m_hasLock = false;
    m_lockFlag = 0;
    m_locked.clear();
    m_openWhileZero.clear();
    m_twoBitWords.clear();
    m_hasDataRequest = false;
    m_dataRequest = 0;
    m_records.clear();
}

bool VuraviWriteRules::load(const QJsonObject& root, const Resolve& resolve, QString* why)
{
    auto idOf = [&](const QJsonValue& name, quint16* id) {
        if (name.isString() && resolve(name.toString(), id))
            return true;
        *why = QStringLiteral("write rules: unknown register %1").arg(name.toString());
        return false;
    };
    auto idSet = [&](const QJsonValue& list, QSet<quint16>* out) {
        const QJsonArray names = list.toArray();
        for (const QJsonValue& name : names) {
            quint16 id = 0;
            if (!idOf(name, &id))
                return false;
            out->insert(id);
        }
        return true;
    };

    QHash<quint16, SetRule> onWrite;
    const QJsonArray rules = root.value(QLatin1String("onWrite")).toArray();
    for (const QJsonValue& entry : rules) {
        const QJsonObject o = entry.toObject();
        quint16 written = 0;
        SetRule rule;
        if (!idOf(o.value(QLatin1String("register")), &written) ||
            !idOf(o.value(QLatin1String("set")), &rule.target))
            return false;
        if (!o.value(QLatin1String("equals")).isString() ||
            !nonNegativeInteger(o.value(QLatin1String("to")), &rule.to)) {
            *why = QStringLiteral("write rules: a rule needs \"equals\" (a text) and \"to\"");
            return false;
        }
        rule.equals = o.value(QLatin1String("equals")).toString().toUtf8();
        rule.hasOtherwise = o.contains(QLatin1String("otherwise"));
        if (rule.hasOtherwise &&
            !nonNegativeInteger(o.value(QLatin1String("otherwise")), &rule.otherwise)) {
            *why = QStringLiteral("write rules: \"otherwise\" is a number");
            return false;
        }
        onWrite.insert(written, rule);
    }

    bool hasLock = false;
    quint16 lockFlag = 0;
    QSet<quint16> locked;
    QSet<quint16> openWhileZero;
    const QJsonObject lock = root.value(QLatin1String("lockedWhileZero")).toObject();
    if (!lock.isEmpty()) {
        hasLock = true;
        if (!idOf(lock.value(QLatin1String("flag")), &lockFlag) ||
            !idSet(lock.value(QLatin1String("registers")), &locked) ||
            !idSet(lock.value(QLatin1String("openWhileZero")), &openWhileZero))
            return false;
    }
    QSet<quint16> twoBitWords;
    if (!idSet(root.value(QLatin1String("twoBitWords")), &twoBitWords))
        return false;

    bool hasDataRequest = false;
    quint16 dataRequest = 0;
    QList<Record> records;
    const QJsonObject request = root.value(QLatin1String("dataRequest")).toObject();
    if (!request.isEmpty()) {
        hasDataRequest = true;
        if (!idOf(request.value(QLatin1String("register")), &dataRequest))
            return false;
        QHash<quint16, quint8> kindsOf;
        const QJsonArray kinds = request.value(QLatin1String("kinds")).toArray();
        for (const QJsonValue& entry : kinds) {
            const QJsonObject o = entry.toObject();
            quint64 bits = 0;
            if (!nonNegativeInteger(o.value(QLatin1String("bits")), &bits) || bits == 0 ||
                bits > 0xFF) {
                *why = QStringLiteral("write rules: a data request kind needs \"bits\" (1-255)");
                return false;
            }
            QSet<quint16> ids;
            if (!idSet(o.value(QLatin1String("registers")), &ids))
                return false;
            for (const quint16 id : std::as_const(ids))
                kindsOf[id] |= quint8(bits);
        }
        const QJsonArray entries = request.value(QLatin1String("records")).toArray();
        for (const QJsonValue& entry : entries) {
            const QJsonObject o = entry.toObject();
            Record record;
            if (!idOf(o.value(QLatin1String("register")), &record.id))
                return false;
            record.bytes =
                QByteArray::fromHex(o.value(QLatin1String("bytes")).toString().toLatin1());
            record.kinds = kindsOf.value(record.id);
            if (record.bytes.isEmpty() || !record.kinds) {
                *why = QStringLiteral("write rules: a record needs \"bytes\" and a kind that "
                                      "covers its register");
                return false;
            }
            records.append(record);
        }
    }

    m_hasDataRequest = hasDataRequest;
    m_dataRequest = dataRequest;
    m_records = records;
    m_onWrite = onWrite;
    m_hasLock = hasLock;
    m_lockFlag = lockFlag;
    m_locked = locked;
    m_openWhileZero = openWhileZero;
    m_twoBitWords = twoBitWords;
    return true;
}

quint8 VuraviWriteRules::refusal(quint16 id, const ValueOf& valueOf) const
{
    if (!m_hasLock || !m_locked.contains(id) || !allZero(valueOf(m_lockFlag)))
        return 0;
    if (m_openWhileZero.contains(id) && allZero(valueOf(id)))
        return 0;
    return kLockedFlags;
}

QByteArray VuraviWriteRules::merged(quint16 id, const QByteArray& before,
                                    const QByteArray& written) const
{
    if (!m_twoBitWords.contains(id) || before.size() != written.size())
        return written;
    const int width = int(written.size());
    const quint64 old = fromLe(before);
    quint64 v = fromLe(written);
    for (int bit = 0; bit < 8 * width && bit < 64; bit += 2) {
        const quint64 field = quint64(3) << bit;
        if (!(v & field))
            v |= old & field;
    }
    return le(v, width);
}

QList<QPair<quint16, QByteArray>>
VuraviWriteRules::consequences(quint16 id, const QByteArray& stored, const ValueOf& valueOf) const
{
    const auto it = m_onWrite.constFind(id);
    if (it == m_onWrite.cend())
        return {};
    // A text register may come with its terminating zeros.
    QByteArray text = stored;
    while (text.endsWith('\0'))
        text.chop(1);
    const bool match = text == it->equals;
    if (!match && !it->hasOtherwise)
        return {};
    const QByteArray current = valueOf(it->target);
    const int width = current.isEmpty() ? 1 : int(current.size());
    return {{it->target, le(match ? it->to : it->otherwise, width)}};
}

QList<QPair<quint16, QByteArray>> VuraviWriteRules::reports(quint16 id,
                                                            const QByteArray& stored) const
{
    if (!m_hasDataRequest || id != m_dataRequest || stored.size() < 2)
        return {};
    const quint8 record = quint8(stored.at(0));
    const quint8 kinds = quint8(stored.at(1));
    QList<QPair<quint16, QByteArray>> out;
    for (const Record& r : m_records) {
        if ((r.kinds & kinds) && (record == 0xFF || quint8(r.bytes.at(0)) == record))
            out.append({r.id, r.bytes});
    }
    return out;
}
