#include "KxregDataTranslator.h"

#include "KxregTranslators.h"
#include "LogSecret.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcKxregTranslate, "kx.registers.translate")

QHash<QString, const KxregDataTranslator::Path*> KxregDataTranslator::pathsByPath;
QHash<QString, const KxregDataTranslator::Path*> KxregDataTranslator::pathsByIpath;
QMultiHash<ushort, std::pair<const KxregDataTranslator::Path*, int>>
    KxregDataTranslator::pathsByKxreg;
QHash<ushort, QList<std::pair<KxregDataTranslator::ProdIdRange, const KxregDataTranslator::Kxreg*>>>
    KxregDataTranslator::kxregsById;

namespace {

using Kxreg = KxregDataTranslator::Kxreg;
using Path = KxregDataTranslator::Path;
using ProdIdRange = KxregDataTranslator::ProdIdRange;

// Owner of every record the tables point to; the records never move.
struct DictionaryStore
{
    std::vector<std::unique_ptr<Kxreg>> kxregs;
    std::vector<std::unique_ptr<Path>> paths;
};

DictionaryStore& store()
{
    static DictionaryStore s;
    return s;
}

// Registers whose payload is a secret of the user or the device: PIN, PUK,
// settings-lock key and the Bluetooth advertisement key.
constexpr ushort kSecretRegisters[] = {0xEC10, 0xEC11, 0x01A0, 0xEC65};

constexpr ushort kAckRegister = 0x0002;

QString hexId(uint id)
{
    return QStringLiteral("0x%1")
        .arg(id, 4, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

const char* stateString(int state)
{
    switch (state) {
    case KxQItem::Idle:
        return "Idle";
    case KxQItem::Offline:
        return "Offline";
    case KxQItem::Requested:
        return "Requested";
    case KxQItem::Storing:
        return "Storing";
    case KxQItem::Synchronized:
        return "Synchronized";
    case KxQItem::Preview:
        return "Preview";
    default:
        return "Unknown state";
    }
}

// A value as it may appear in a log line: redacted when it belongs to a
// secret register.
struct LoggedValue
{
    bool secret;
    QVariant value;
};

QDebug operator<<(QDebug debug, const LoggedValue& v)
{
    if (!v.secret)
        return debug << v.value;
    if (v.value.metaType().id() == QMetaType::QByteArray)
        return debug << kxlog::secret(v.value.toByteArray());
    return debug << kxlog::secret(v.value.toString());
}

// Unsigned number: hexadecimal with a "0x" prefix, or decimal.
bool parseProductNumber(const QString& text, ushort* out)
{
    bool ok = false;
    uint n = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = QStringView(text).mid(2).toUInt(&ok, 16);
    else
        n = text.toUInt(&ok, 10);
    if (!ok || n > 0xFFFF)
        return false;
    *out = ushort(n);
    return true;
}

ushort parseKxregId(const QString& text)
{
    QStringView digits(text);
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    const qulonglong n = digits.toULongLong(&ok, 16);
    if (!ok || n > 0xFFFFFFFFull)
        return 0;
    return ushort(n & 0xFFFF);
}

struct Atom
{
    QString name;
    Path::Conversion conversion = Path::Value;
    qint32 param = -1;
};

Atom parseAtom(const QString& text)
{
    Atom a;
    const int bracket = text.indexOf(QLatin1Char('['));
    if (bracket >= 0) {
        a.name = text.left(bracket);
        const int close = text.indexOf(QLatin1Char(']'), bracket + 1);
        const QString n =
            close >= 0 ? text.mid(bracket + 1, close - bracket - 1) : text.mid(bracket + 1);
        a.conversion = Path::Index;
        a.param = n.toInt(); // 0 when it is no number
        return a;
    }
    const int amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0) {
        a.name = text.left(amp);
        const int next = text.indexOf(QLatin1Char('&'), amp + 1);
        const QString m = next >= 0 ? text.mid(amp + 1, next - amp - 1) : text.mid(amp + 1);
        a.conversion = Path::Mask;
        a.param = qint32(m.toUInt());
        return a;
    }
    const int eq = text.indexOf(QLatin1String("=="));
    if (eq >= 0) {
        a.name = text.left(eq);
        a.conversion = Path::Equal;
        a.param = text.mid(eq + 2).toInt();
        return a;
    }
    a.name = text;
    return a;
}

QString jsonText(const QJsonObject& o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

QJsonObject readJsonObject(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// One selector with its value: "?" between two or more non-empty parts asks
// for the first true alternative, anything else lists alternatives by
// priority.
bool makePropItem(const QString& selector, const QJsonValue& value,
                  KxregDataTranslator::KxregPropItem* item)
{
    item->selector = selector;
    if (value.isString()) {
        const QString text = value.toString();
        const QStringList byValue = text.split(QLatin1Char('?'), Qt::SkipEmptyParts);
        if (byValue.size() >= 2) {
            item->kxregs = byValue;
            item->altType = Path::ByValue;
        } else {
            item->kxregs = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
            item->altType = Path::ByPriority;
        }
        return true;
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue& e : array) {
            if (e.isString() && !e.toString().isEmpty())
                item->kxregs.append(e.toString());
        }
        item->altType = Path::ByPriority;
        return true;
    }
    return false;
}

QVariant applyConversion(const Path::KxregConversion& c, const QList<QVariant>& values)
{
    const QVariant first = values.isEmpty() ? QVariant() : values.first();
    switch (c.conversion) {
    case Path::Value:
        return first;
    case Path::Index:
        if (values.size() == 1 && first.metaType().id() == QMetaType::QVariantList) {
            const QVariantList inner = first.toList();
            return c.param >= 0 && c.param < inner.size() ? inner.at(c.param) : first;
        }
        return c.param >= 0 && c.param < values.size() ? values.at(c.param) : first;
    case Path::Mask:
        return QVariant(int((first.toUInt() & quint32(c.param)) != 0 ? 1 : 0));
    case Path::Equal:
        return QVariant(int(first == QVariant(int(c.param)) ? 1 : 0));
    }
    return {};
}

bool isTrue(const QVariant& v)
{
    return v.toBool();
}

bool pathHasSecret(const Path* p)
{
    for (const Path::Kxregs& entry : p->kxregs) {
        for (const Path::KxregConversion& c : entry.conversions) {
            if (kxlog::isSecretRegister(c.kxregDef->id))
                return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Dictionary

const QList<Path::KxregConversion>*
Path::findKxregConversionsForProduct(ushort productId, ushort kxregId, AltKxregType* altType) const
{
    const Kxregs* match = nullptr;
    const Kxregs* fallback = nullptr;
    for (const Kxregs& entry : kxregs) {
        if (entry.range.isOthers()) {
            fallback = &entry;
            continue;
        }
        if (entry.range.contains(productId)) {
            match = &entry;
            break;
        }
    }
    if (!match)
        match = fallback;
    if (!match || match->conversions.isEmpty())
        return nullptr;
    if (kxregId != 0) {
        bool uses = false;
        for (const KxregConversion& c : match->conversions)
            uses = uses || c.kxregDef->id == kxregId;
        if (!uses)
            return nullptr;
    }
    if (altType)
        *altType = match->altType;
    return &match->conversions;
}

QString KxregDataTranslator::normalizeIPath(QString path)
{
    static const QRegularExpression indexRe(QStringLiteral("\\[\\d+\\]"));
    static const QRegularExpression elementRe(QStringLiteral("(?<=/)\\d+(?=/|$)"));
    path.replace(indexRe, QStringLiteral("%i"));
    path.replace(elementRe, QStringLiteral("%i"));
    return path;
}

void KxregDataTranslator::resetDictionary()
{
    pathsByPath.clear();
    pathsByIpath.clear();
    pathsByKxreg.clear();
    kxregsById.clear();
    store().paths.clear();
    store().kxregs.clear();
}

void KxregDataTranslator::init(const QString& kxregsFile, const QString& itemListFile,
                               const Deserializers* deserializers, const Serializers* serializers)
{
    if (!pathsByPath.isEmpty())
        return;

    for (ushort reg : kSecretRegisters)
        kxlog::markSecretRegister(reg);

    DictionaryStore& s = store();
    QHash<QString, Kxreg*> kxregsByName;
    QSet<QString> unusedNames;
    struct PendingRetrieve
    {
        Kxreg* owner;
        QString target;
    };
    QList<PendingRetrieve> pendingRetrieves;

    const QJsonArray kxregs = readJsonObject(kxregsFile).value(QLatin1String("kxregs")).toArray();
    for (const QJsonValue& value : kxregs) {
        const QJsonObject o = value.toObject();
        const QString name = jsonText(o, QLatin1String("name"));
        const QString translateFunction = jsonText(o, QLatin1String("translate_function"));
        const QString type = jsonText(o, QLatin1String("type"));
        const QJsonValue scaleValue = o.value(QLatin1String("scale"));
        const ushort scale = scaleValue.isDouble() ? ushort(scaleValue.toInteger()) : ushort(0);
        const ushort id = parseKxregId(jsonText(o, QLatin1String("id")));

        if (!translateFunction.isEmpty() && scale != 0) {
            qCWarning(lcKxregTranslate)
                << "[KXGTLR]"
                << "init"
                << "kxreg" << name << "has a translation function and a scale specified";
            continue;
        }

        auto def = std::make_unique<Kxreg>();
        def->id = id;
        def->name = name;
        def->hasTranslateFunction = !translateFunction.isEmpty();
        def->resolution = scale != 0 ? float(1.0 / scale) : 0.0f;

        if (deserializers && deserializers->contains(id)) {
            qCDebug(lcKxregTranslate).noquote()
                << "[KXGTLR]"
                << "init"
                << "Using injected deserializer for KXREG id:" << hexId(id);
            def->fromKxreg = deserializers->value(id);
        } else {
            def->fromKxreg = getTranslationFromKxreg(translateFunction, type, scale);
        }
        if (serializers && serializers->contains(id)) {
            qCDebug(lcKxregTranslate).noquote()
                << "[KXGTLR]"
                << "init"
                << "Using injected serializer for KXREG id:" << hexId(id);
            def->toKxreg = serializers->value(id);
        } else {
            def->toKxreg = getTranslationToKxreg(translateFunction, type, scale);
            def->encoderRefusesWithEmpty = kxregEncoderRefusesWithEmpty(translateFunction, type);
        }

        if (!translateFunction.isEmpty() && !def->fromKxreg && !def->toKxreg) {
            qCWarning(lcKxregTranslate) << "[KXGTLR]"
                                        << "init"
                                        << "translation function defined for kxreg" << name
                                        << "but no translation function found!!";
            continue;
        }

        const QJsonValue retrieve = o.value(QLatin1String("onChangeRetrieve"));
        if (retrieve.isString()) {
            def->onChangeRetrieveAll =
                retrieve.toString().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
        } else if (retrieve.isArray()) {
            const QJsonArray targets = retrieve.toArray();
            for (const QJsonValue& t : targets)
                pendingRetrieves.append({def.get(), t.isString() ? t.toString() : QString()});
        }

        const QJsonValue flags = o.value(QLatin1String("flags"));
        const auto isCommandWord = [](const QJsonValue& v) {
            return v.isString() &&
                   v.toString().compare(QLatin1String("command"), Qt::CaseInsensitive) == 0;
        };
        if (isCommandWord(flags)) {
            def->isCommand = true;
        } else if (flags.isArray()) {
            const QJsonArray words = flags.toArray();
            for (const QJsonValue& w : words)
                def->isCommand = def->isCommand || isCommandWord(w);
        }

        kxregsByName.insert(name, def.get());
        unusedNames.insert(name);
        s.kxregs.push_back(std::move(def));
    }

    for (const PendingRetrieve& p : std::as_const(pendingRetrieves)) {
        if (Kxreg* target = kxregsByName.value(p.target))
            p.owner->onChangeRetrieve.append(target);
        else
            qCWarning(lcKxregTranslate)
                << "[KXGTLR]"
                << "init"
                << "Unknown kxreg name" << p.target << "in onChangeRetrieve of" << p.owner->name;
    }

    QSet<const Kxreg*> usedDefs;
    const QJsonArray items = readJsonObject(itemListFile).value(QLatin1String("items")).toArray();
    for (const QJsonValue& value : items) {
        const QJsonObject o = value.toObject();
        const QString name = jsonText(o, QLatin1String("name"));
        QString path = jsonText(o, QLatin1String("path"));
        QString ipath = jsonText(o, QLatin1String("ipath"));
        if (path.isEmpty()) {
            qCWarning(lcKxregTranslate) << "[KXGTLR]"
                                        << "init"
                                        << "empty path found for" << name;
            continue;
        }
        if (!path.startsWith(QLatin1Char('/'))) {
            qCWarning(lcKxregTranslate)
                << "[KXGTLR]"
                << "init"
                << "path" << path << "of" << name << "does not start with a /";
            path.prepend(QLatin1Char('/'));
        }
        if (!ipath.isEmpty() && !ipath.startsWith(QLatin1Char('/'))) {
            qCWarning(lcKxregTranslate)
                << "[KXGTLR]"
                << "init"
                << "ipath" << ipath << "of" << name << "does not start with a /";
            ipath.prepend(QLatin1Char('/'));
        }

        QList<KxregPropItem> propItems;
        const QJsonValue kxreg = o.value(QLatin1String("kxreg"));
        if (kxreg.isUndefined()) {
            qCWarning(lcKxregTranslate) << "[KXGTLR]"
                                        << "init"
                                        << "path" << path << "has no kxreg defined";
            continue;
        }
        if (kxreg.isString() || kxreg.isArray()) {
            KxregPropItem item;
            if (makePropItem(QStringLiteral("others"), kxreg, &item))
                propItems.append(item);
        } else if (kxreg.isObject()) {
            const QJsonObject selectors = kxreg.toObject();
            const QStringList keys = selectors.keys(); // sorted by key text
            if (!selectors.contains(QLatin1String("others"))) {
                qCWarning(lcKxregTranslate)
                    << "[KXGTLR]"
                    << "init"
                    << "path" << path << "product specific kxreg must at least contain \"others\"";
                continue;
            }
            if (keys.last() != QLatin1String("others")) {
                qCWarning(lcKxregTranslate)
                    << "[KXGTLR]"
                    << "init"
                    << "path" << path << "product specific kxreg last entry must be \"others\"";
                continue;
            }
            for (const QString& key : keys) {
                const QStringList parts = key.split(QLatin1Char(','), Qt::SkipEmptyParts);
                for (const QString& part : parts) {
                    KxregPropItem item;
                    if (makePropItem(part, selectors.value(key), &item))
                        propItems.append(item);
                }
            }
        } else {
            qCWarning(lcKxregTranslate)
                << "[KXGTLR]"
                << "init"
                << "path" << path << "has an unsupported kxreg definition:" << int(kxreg.type());
        }

        if (propItems.isEmpty()) {
            qCWarning(lcKxregTranslate) << "[KXGTLR]"
                                        << "init"
                                        << "path" << path
                                        << "has a kxreg definition that is not a (comma separated) "
                                           "string or array of strings.";
            continue;
        }

        auto def = std::make_unique<Path>();
        def->path = path;
        def->ipath = ipath;

        for (const KxregPropItem& item : std::as_const(propItems)) {
            ProdIdRange range;
            if (item.selector != QLatin1String("others")) {
                const QStringList bounds =
                    item.selector.split(QLatin1Char(':'), Qt::SkipEmptyParts);
                bool valid = false;
                if (bounds.size() == 1) {
                    valid = parseProductNumber(bounds.at(0), &range.low);
                    range.high = range.low;
                } else if (bounds.size() == 2) {
                    valid = parseProductNumber(bounds.at(0), &range.low) &&
                            parseProductNumber(bounds.at(1), &range.high) &&
                            range.high >= range.low;
                }
                if (!valid) {
                    qCWarning(lcKxregTranslate)
                        << "[KXGTLR]"
                        << "init"
                        << "path" << path << "has an invalid product range:" << item.selector;
                    continue;
                }
            }

            Path::Kxregs entry;
            entry.range = range;
            entry.altType = item.altType;
            for (const QString& atomText : item.kxregs) {
                const Atom atom = parseAtom(atomText);
                if (atom.name.isEmpty()) {
                    qCWarning(lcKxregTranslate)
                        << "[KXGTLR]"
                        << "init"
                        << "path" << path << "contains invalid kxreg name" << atomText;
                    continue;
                }
                Kxreg* reg = kxregsByName.value(atom.name);
                if (!reg) {
                    qCWarning(lcKxregTranslate)
                        << "[KXGTLR]"
                        << "init"
                        << "path" << path << "has an unknown kxreg definition" << atom.name;
                    continue;
                }
                if (atom.conversion == Path::Index) {
                    if (!reg->fromKxreg) {
                        qCWarning(lcKxregTranslate)
                            << "[KXGTLR]"
                            << "init"
                            << "path" << path << "contains index conversion but kxreg" << atom.name
                            << "has no fromKxreg translation function";
                        continue;
                    }
                    if (reg->toKxreg || item.altType == Path::ByValue)
                        reg->keepValues = true;
                } else if (item.altType == Path::ByValue) {
                    qCWarning(lcKxregTranslate) << "[KXGTLR]"
                                                << "init"
                                                << "path" << path << "uses alternate kxregs but"
                                                << atom.name << "has a non-index conversion";
                    continue;
                } else if (atom.conversion != Path::Value && reg->hasTranslateFunction) {
                    qCWarning(lcKxregTranslate)
                        << "[KXGTLR]"
                        << "init"
                        << "path" << path << "a non index conversion but kxreg" << atom.name
                        << "has a translation function";
                    continue;
                }
                entry.conversions.append({reg, atom.conversion, atom.param});
                kxregsById[reg->id].append({range, reg});
                unusedNames.remove(atom.name);
                usedDefs.insert(reg);
            }

            if (!entry.conversions.isEmpty() || propItems.size() > 1) {
                def->kxregs.append(entry);
            } else {
                qCWarning(lcKxregTranslate)
                    << "[KXGTLR]"
                    << "init"
                    << "path" << path << "not added for product range" << item.selector
                    << "due to missing valid kxregs/kxreg definition";
            }
        }

        const Path* p = def.get();
        pathsByPath.insert(path, p);
        if (!ipath.isEmpty())
            pathsByIpath.insert(normalizeIPath(ipath), p);
        for (const Path::Kxregs& entry : std::as_const(def->kxregs)) {
            for (int j = 0; j < entry.conversions.size(); ++j)
                pathsByKxreg.insert(entry.conversions.at(j).kxregDef->id, {p, j});
        }
        s.paths.push_back(std::move(def));
    }

    for (const QString& name : std::as_const(unusedNames)) {
        if (const Kxreg* reg = kxregsByName.value(name))
            qCDebug(lcKxregTranslate).noquote()
                << "[KXGTLR]"
                << QString::asprintf("kxreg %s (%04X) is defined, but not used", qPrintable(name),
                                     uint(reg->id));
    }
    // Definitions no path uses (also those replaced under their name) are
    // freed; a reference to one could reset no item anyway.
    for (const auto& reg : s.kxregs) {
        if (!usedDefs.contains(reg.get()))
            continue;
        reg->onChangeRetrieve.removeIf(
            [&usedDefs](const Kxreg* target) { return !usedDefs.contains(target); });
    }
    s.kxregs.erase(std::remove_if(s.kxregs.begin(), s.kxregs.end(),
                                  [&usedDefs](const std::unique_ptr<Kxreg>& reg) {
                                      return !usedDefs.contains(reg.get());
                                  }),
                   s.kxregs.end());
}

// ---------------------------------------------------------------------------
// One device

KxregDataTranslator::KxregDataTranslator(KxQItem* rootItem, ushort productId, QObject* parent)
    : QObject(parent), mRootItem(rootItem), mProductId(productId)
{
}

KxregDataTranslator::~KxregDataTranslator() = default;

void KxregDataTranslator::setItemHooks(ItemHooks hooks)
{
    mHooks = std::move(hooks);
}

void KxregDataTranslator::clearDeviceData()
{
    kxregValues.clear();
    rawPayloads.clear();
    activeAlternative.clear();
}

void KxregDataTranslator::requestValue(KxQItem* item, const QString& path)
{
    const Path* def = pathsByPath.value(path);
    if (!def)
        def = pathsByIpath.value(normalizeIPath(path));
    if (!def) {
        qCWarning(lcKxregTranslate) << "[KXGTLR]"
                                    << "requestValue"
                                    << "Unsupported path:" << path;
        item->produceValue(QVariant(), KxQItem::Requested);
        item->produceValue(QVariant(), KxQItem::Offline);
        return;
    }

    activeAlternative.remove(def);

    const QList<Path::KxregConversion>* conversions =
        def->findKxregConversionsForProduct(mProductId, 0, nullptr);
    if (!conversions) {
        qCWarning(lcKxregTranslate).noquote()
            << "[KXGTLR]"
            << "requestValue"
            << "No KXREGs found for" << path << "for productId" << hexId(mProductId);
        item->produceValue(QVariant(), KxQItem::Offline);
        return;
    }
    for (const Path::KxregConversion& c : *conversions) {
        if (c.kxregDef->isCommand)
            item->produceValue(QVariant(), KxQItem::Synchronized);
        else
            emit publishRequest(c.kxregDef->id);
    }
}

const KxregDataTranslator::Kxreg* KxregDataTranslator::definitionFor(ushort kxregId) const
{
    const auto it = kxregsById.constFind(kxregId);
    if (it == kxregsById.constEnd())
        return nullptr;
    const Kxreg* fallback = nullptr;
    for (const auto& pair : *it) {
        if (pair.first.isOthers()) {
            fallback = pair.second;
            continue;
        }
        if (pair.first.contains(mProductId))
            return pair.second;
    }
    return fallback;
}

void KxregDataTranslator::publish(const KxIf::Message& message)
{
    const ushort r = message.registerId;
    if (r != kAckRegister && isFailure(message.result)) {
        updateItem(r, {QVariant()}, KxQItem::Offline);
        return;
    }
    if (r != kAckRegister && isRefusal(message.result)) {
        deviceRefused(r);
        return;
    }

    if (r == kAckRegister) {
        // A short acknowledgement cannot name a register; dropping it is
        // safer than reporting a result against a guessed one.
        if (!message.data || message.length < 4) {
            qCWarning(lcKxregTranslate)
                << "[KXGTLR]"
                << "publish"
                << "Short acknowledgement of" << message.length << "bytes dropped";
            return;
        }
        handleAck(qFromLittleEndian<quint16>(message.data),
                  qFromLittleEndian<quint16>(message.data + 2));
        return;
    }

    const Kxreg* def = definitionFor(r);
    if (!def) {
        qCWarning(lcKxregTranslate).noquote() << "[KXGTLR]"
                                              << "publish"
                                              << "KXREG has no associated path:" << hexId(r);
        return;
    }
    const ushort length = message.data ? message.length : 0;
    if (length >= 1 && !def->fromKxreg) {
        qCWarning(lcKxregTranslate).noquote() << "[KXGTLR]"
                                              << "publish"
                                              << "KXREG has no translation function:" << hexId(r);
        return;
    }

    if (def->onChangeRetrieveAll || !def->onChangeRetrieve.isEmpty()) {
        const QByteArray payload(reinterpret_cast<const char*>(message.data), length);
        const auto stored = rawPayloads.constFind(r);
        bool changed = def->isCommand;
        if (stored == rawPayloads.constEnd())
            rawPayloads.insert(r, payload);
        else
            changed = changed || *stored != payload;
        if (changed) {
            rawPayloads.insert(r, payload);
            resetDependants(def, r);
        }
    }

    const QList<QVariant> values =
        def->fromKxreg ? def->fromKxreg(message.data, length) : QList<QVariant>{QVariant()};
    if (def->keepValues)
        kxregValues.insert(r, values);
    updateItem(r, values, KxQItem::Synchronized);
}

bool KxregDataTranslator::isResettable(KxQItem* item) const
{
    if (mHooks.isResettable)
        return mHooks.isResettable(item);
    return item->isLeaf();
}

void KxregDataTranslator::resetItem(KxQItem* item)
{
    if (mHooks.reset) {
        mHooks.reset(item);
        return;
    }
    if (item->state() == KxQItem::Idle)
        return;
    item->setState(KxQItem::Idle);
    if (item->isWatched())
        item->getValue();
}

void KxregDataTranslator::resetDependants(const Kxreg* def, ushort kxregId)
{
    if (!mRootItem)
        return;
    if (def->onChangeRetrieveAll) {
        const QList<KxQItem*> all = mRootItem->findChildren<KxQItem*>();
        for (KxQItem* item : all) {
            if (item->isRemoved() || !isResettable(item))
                continue;
            const Path* p = pathsByPath.value(item->getRelId(mRootItem));
            if (!p)
                continue;
            const QList<Path::KxregConversion>* conversions =
                p->findKxregConversionsForProduct(mProductId, 0, nullptr);
            if (!conversions)
                continue;
            for (const Path::KxregConversion& c : *conversions) {
                if (c.kxregDef->isCommand || c.kxregDef == def)
                    continue;
                qCDebug(lcKxregTranslate).noquote()
                    << "[KXGTLR]"
                    << "publish"
                    << "Calling reset on" << item->uniqueId()
                    << "because of onChangeRetrieveAll on kxreg" << hexId(kxregId);
                resetItem(item);
            }
        }
        return;
    }
    for (const Kxreg* target : def->onChangeRetrieve) {
        const auto range = pathsByKxreg.equal_range(target->id);
        for (auto it = range.first; it != range.second; ++it) {
            KxQItem* item = mRootItem->itemGet(it->first->path);
            if (!item || !isResettable(item))
                continue;
            qCDebug(lcKxregTranslate).noquote()
                << "[KXGTLR]"
                << "publish"
                << "Calling reset on" << item->uniqueId() << "because of onChangeRetrieve on kxreg"
                << hexId(kxregId);
            resetItem(item);
        }
    }
}

void KxregDataTranslator::handleAck(ushort ackedId, int result)
{
    const auto range = pathsByKxreg.equal_range(ackedId);
    if (range.first == range.second) {
        qCWarning(lcKxregTranslate).noquote()
            << "[KXGTLR]"
            << "handleAck"
            << "Acked KXREG has no associated path:" << hexId(ackedId);
        return;
    }
    if (!mRootItem)
        return;
    for (auto it = range.first; it != range.second; ++it) {
        KxQItem* item =
            mRootItem->itemGetOrCreate(it->first->path + QLatin1String("Result"), true, false);
        if (!item)
            continue;
        qCDebug(lcKxregTranslate).noquote()
            << "[KXGTLR]"
            << "handleAck"
            << "Ack from device: " << item->uniqueId() << QString::number(result, 16);
        item->produceValue(QVariant(result), KxQItem::Synchronized, true);
    }
}

void KxregDataTranslator::updateItem(ushort kxregId, const QList<QVariant>& values,
                                     KxQItem::State state)
{
    static const QRegularExpression indexSearch(QStringLiteral("\\[([0-9]+)\\]"));
    const bool secret = kxlog::isSecretRegister(kxregId);

    const auto range = pathsByKxreg.equal_range(kxregId);
    for (auto it = range.first; it != range.second; ++it) {
        const Path* p = it->first;
        const int j = it->second;
        Path::AltKxregType altType = Path::ByPriority;
        const QList<Path::KxregConversion>* conversions =
            p->findKxregConversionsForProduct(mProductId, kxregId, &altType);
        if (!conversions) {
            qCDebug(lcKxregTranslate).noquote() << "[KXGTLR]"
                                                << "updateItem"
                                                << "KXREG not for this product" << hexId(kxregId);
            continue;
        }
        // The position comes from whichever product entry registered it;
        // only a position inside this product's entry can be used.
        if (j >= conversions->size() || conversions->at(j).kxregDef->id != kxregId)
            continue;

        if (altType == Path::ByPriority) {
            const int n = int(conversions->size());
            const int active = n == 1 ? 0 : activeAlternative.value(p, n - 1);
            if (active < j) {
                qCDebug(lcKxregTranslate) << "[KXGTLR]"
                                          << "updateItem"
                                          << "Skipping because a higher priority kxreg is active";
                continue;
            }
            if (state == KxQItem::Offline && active > j) {
                qCDebug(lcKxregTranslate)
                    << "[KXGTLR]"
                    << "updateItem"
                    << "Skipping because state is offline and lower priority is active";
                continue;
            }
        }

        QString itemPath = p->path;
        if (!p->ipath.isEmpty()) {
            itemPath = p->ipath;
            bool skip = false;
            QRegularExpressionMatch m = indexSearch.match(itemPath);
            while (m.hasMatch()) {
                const int k = m.captured(1).toInt();
                if (k < values.size() && values.at(k).isValid()) {
                    itemPath.replace(m.capturedStart(), m.capturedLength(),
                                     QString::number(values.at(k).toUInt()));
                    m = indexSearch.match(itemPath);
                } else {
                    qCDebug(lcKxregTranslate)
                        << "[KXGTLR]"
                        << "updateItem"
                        << "Skipping because of ipath functionality with invalid data:" << itemPath;
                    skip = true;
                    break;
                }
            }
            if (skip)
                continue;
        }

        QVariant value;
        float resolution = 0.0f;
        if (altType == Path::ByPriority) {
            const Path::KxregConversion& c = conversions->at(j);
            resolution = c.kxregDef->resolution;
            if (state == KxQItem::Synchronized)
                value = applyConversion(c, values);
            activeAlternative.insert(p, j);
        } else {
            for (const Path::KxregConversion& c : *conversions) {
                const QList<QVariant> stored =
                    kxregValues.value(c.kxregDef->id, QList<QVariant>{QVariant()});
                resolution = c.kxregDef->resolution;
                if (state != KxQItem::Synchronized)
                    continue;
                const QVariant v = applyConversion(c, stored);
                if (v.isValid()) {
                    value = v;
                    if (isTrue(v))
                        break;
                }
            }
        }

        if (!mRootItem)
            return;
        // Created quietly: the value is produced right below, a read would only
        // ask the device again.
        KxQItem* item = mRootItem->itemGetOrCreate(itemPath, true, false);
        if (!item)
            continue;
        qCDebug(lcKxregTranslate).noquote()
            << "[KXGTLR]"
            << "updateItem"
            << "From device: " << item->uniqueId() << resolution << stateString(item->state())
            << LoggedValue{secret, item->getLocalValue()} << "=>" << stateString(state)
            << LoggedValue{secret, value};
        item->produceValue(value, state, true);
        if (resolution != 0.0f) {
            qCDebug(lcKxregTranslate).noquote()
                << "[KXGTLR]"
                << "updateItem"
                << "Setting resolution of" << item->uniqueId() << "to" << resolution;
            item->itemProduceProperty("resolution", QVariant(double(resolution)),
                                      KxQItem::Synchronized);
        }
    }
}

bool KxregDataTranslator::isFailure(qint32 result)
{
    // Failures on the way to the device (a value that is merely not known
    // yet is not one), and the device's answer that it lacks the register.
    return (result < 0 && result != KxIf::Message::NotAvailable) ||
           result == KxIf::Message::UnknownRegister;
}

bool KxregDataTranslator::isRefusal(qint32 result)
{
    return result == KxIf::Message::BadParameter || result == KxIf::Message::ReadOnly;
}

void KxregDataTranslator::deviceRefused(ushort kxregId)
{
    // Whatever bytes a refusal carries (a set's answer echoes the written
    // ones), they are not the device's value. A write waiting on the register
    // goes back to waiting for that value, which the read after every write
    // brings; a read ends without one; a value already held stays.
    kxregValues.remove(kxregId); // may hold the refused field of an index write
    if (!mRootItem)
        return;
    const auto range = pathsByKxreg.equal_range(kxregId);
    for (auto it = range.first; it != range.second; ++it) {
        const Path* p = it->first;
        if (!p->ipath.isEmpty() || !p->findKxregConversionsForProduct(mProductId, kxregId, nullptr))
            continue;
        KxQItem* item = mRootItem->itemGet(p->path);
        if (!item)
            continue;
        qCDebug(lcKxregTranslate).noquote()
            << "[KXGTLR]"
            << "publish"
            << "Refused by device:" << item->uniqueId() << stateString(item->state());
        switch (item->state()) {
        case KxQItem::Storing:
            item->produceValue(item->getLocalValue(), KxQItem::Requested, true);
            break;
        case KxQItem::Idle:
        case KxQItem::Requested:
            item->produceValue(QVariant(), KxQItem::Offline);
            break;
        default:
            break;
        }
    }
}

void KxregDataTranslator::refuseWrite(KxQItem* item, ushort kxregId)
{
    // The item was put in Storing by the write; it goes back to waiting for
    // the device's own value, which the read brings, so the user sees the
    // setting that is really in force.
    item->produceValue(item->getLocalValue(), KxQItem::Requested, true);
    emit publishRequest(kxregId);
}

void KxregDataTranslator::setValue(KxQItem* item, const QVariant& value)
{
    const QString path = mRootItem ? item->getRelId(mRootItem) : QString();
    const Path* def = pathsByPath.value(path);
    const bool secret = def && pathHasSecret(def);
    qCDebug(lcKxregTranslate).noquote() << "[KXGTLR]"
                                        << "setValue"
                                        << "To device:" << path << LoggedValue{secret, value};
    if (!def) {
        qCWarning(lcKxregTranslate) << "[KXGTLR]"
                                    << "setValue"
                                    << "Unsupported path:" << path;
        item->produceValue(QVariant(), KxQItem::Offline);
        return;
    }

    const QList<Path::KxregConversion>* conversions =
        def->findKxregConversionsForProduct(mProductId, 0, nullptr);
    if (!conversions || conversions->isEmpty()) {
        qCWarning(lcKxregTranslate) << "[KXGTLR]"
                                    << "setValue"
                                    << "No KXREGs specified for this product:" << path;
        return;
    }
    if (conversions->size() > 1) {
        qCWarning(lcKxregTranslate)
            << "[KXGTLR]"
            << "setValue"
            << "Setting paths with alternative kxregs is not supported at the moment:" << path;
        return;
    }
    const Path::KxregConversion& c = conversions->first();
    const Kxreg* reg = c.kxregDef;
    if (!reg->toKxreg) {
        qCWarning(lcKxregTranslate) << "[KXGTLR]"
                                    << "setValue"
                                    << "No conversion function for" << path;
        return;
    }

    QByteArray payload;
    if (c.conversion == Path::Index) {
        // The other fields of the register are written back as last read;
        // without a read they are unknown, and zero-filling them would change
        // settings the user never touched.
        const auto stored = kxregValues.find(reg->id);
        if (stored == kxregValues.end() || c.param < 0) {
            qCCritical(lcKxregTranslate).noquote()
                << "[KXGTLR]"
                << "setValue"
                << "Refusing index write to" << path << "of KXREG" << hexId(reg->id)
                << "whose other fields have not been read";
            refuseWrite(item, reg->id);
            return;
        }
        QList<QVariant> list = *stored;
        while (list.size() < c.param + 1)
            list.append(QVariant());
        list[c.param] = value;
        payload = reg->toKxreg(list);
        if (payload.isEmpty() && reg->encoderRefusesWithEmpty) {
            qCCritical(lcKxregTranslate).noquote()
                << "[KXGTLR]"
                << "setValue"
                << "Value out of range for" << path << "of KXREG" << hexId(reg->id) << ":"
                << LoggedValue{secret, value};
            refuseWrite(item, reg->id);
            return;
        }
        *stored = list;
    } else {
        payload = reg->toKxreg({value});
        if (payload.isEmpty() && reg->encoderRefusesWithEmpty) {
            qCCritical(lcKxregTranslate).noquote()
                << "[KXGTLR]"
                << "setValue"
                << "Value out of range for" << path << "of KXREG" << hexId(reg->id) << ":"
                << LoggedValue{secret, value};
            refuseWrite(item, reg->id);
            return;
        }
    }
    emit setRequest(reg->id, payload);
}
