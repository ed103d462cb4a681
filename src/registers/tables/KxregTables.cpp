#include "registers/tables/KxregTables.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <limits>
#include <vector>

struct KxregTables::Storage
{
    QString pool;
    std::vector<Value> values;
    std::vector<Member> members;
    std::vector<Register> registers;
    std::vector<Item> items;

    Text add(const QString& text)
    {
        const Text t{quint32(pool.size()), quint32(text.size())};
        pool.append(text);
        return t;
    }

    Text textOf(const QJsonObject& o, QLatin1String key)
    {
        const QJsonValue v = o.value(key);
        return v.isString() ? add(v.toString()) : Text{};
    }

    Value add(const QJsonValue& v)
    {
        Value out;
        out.type = quint8(v.type());
        if (v.isString()) {
            out.text = add(v.toString());
        } else if (v.isArray()) {
            // Elements first, each with what it holds, then the array's own
            // block, so the block is contiguous.
            const QJsonArray array = v.toArray();
            std::vector<Value> block;
            block.reserve(size_t(array.size()));
            for (const QJsonValue& e : array)
                block.push_back(add(e));
            out.first = quint32(values.size());
            out.count = quint32(block.size());
            values.insert(values.end(), block.begin(), block.end());
        } else if (v.isObject()) {
            const QJsonObject object = v.toObject();
            QStringList keys = object.keys();
            std::sort(keys.begin(), keys.end());
            std::vector<Member> block;
            block.reserve(size_t(keys.size()));
            for (const QString& key : std::as_const(keys))
                block.push_back({add(key), add(object.value(key))});
            out.first = quint32(members.size());
            out.count = quint32(block.size());
            members.insert(members.end(), block.begin(), block.end());
        }
        return out;
    }
};

namespace {

QJsonArray readList(const QString& fileName, QLatin1String key)
{
    if (fileName.isEmpty())
        return {};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(key).toArray();
}

// JSON numbers are doubles; only a whole one counts, as QJsonValue reads it.
qint64 wholeNumber(const QJsonValue& v)
{
    return v.isDouble() ? v.toInteger(0) : 0;
}

} // namespace

KxregTables KxregTables::read(const QString& kxregsFile, const QString& itemListFile)
{
    auto storage = std::make_shared<Storage>();
    Storage& s = *storage;
    const QJsonArray kxregs = readList(kxregsFile, QLatin1String("kxregs"));
    for (const QJsonValue& element : kxregs) {
        const QJsonObject o = element.toObject();
        Register r;
        r.id = s.textOf(o, QLatin1String("id"));
        r.name = s.textOf(o, QLatin1String("name"));
        r.type = s.textOf(o, QLatin1String("type"));
        r.translateFunction = s.textOf(o, QLatin1String("translate_function"));
        r.scale = quint16(wholeNumber(o.value(QLatin1String("scale"))));
        const qint64 marker = wholeNumber(o.value(QLatin1String("push_marker")));
        const bool fitsInt = marker >= std::numeric_limits<qint32>::min() &&
                             marker <= std::numeric_limits<qint32>::max();
        r.pushMarker = fitsInt ? qint32(marker) : 0;
        r.flags = s.add(o.value(QLatin1String("flags")));
        r.onChangeRetrieve = s.add(o.value(QLatin1String("onChangeRetrieve")));
        s.registers.push_back(r);
    }
    const QJsonArray items = readList(itemListFile, QLatin1String("items"));
    for (const QJsonValue& element : items) {
        const QJsonObject o = element.toObject();
        Item item;
        item.name = s.textOf(o, QLatin1String("name"));
        item.path = s.textOf(o, QLatin1String("path"));
        item.ipath = s.textOf(o, QLatin1String("ipath"));
        item.kxreg = s.add(o.value(QLatin1String("kxreg")));
        s.items.push_back(item);
    }

    KxregTables tables;
    tables.mPool = s.pool.constData();
    tables.mValues = s.values.data();
    tables.mMembers = s.members.data();
    tables.mRegisters = s.registers.data();
    tables.mRegisterCount = quint32(s.registers.size());
    tables.mItems = s.items.data();
    tables.mItemCount = quint32(s.items.size());
    tables.mStorage = std::move(storage);
    return tables;
}

QString KxregTables::text(Text text) const
{
    if (text.size == 0)
        return QString();
    if (mStorage)
        return QString(mPool + text.at, qsizetype(text.size));
    return QString::fromRawData(mPool + text.at, qsizetype(text.size));
}
