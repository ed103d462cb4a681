#include "registers/translate/KxregDictionaryLoader.h"

#include "platform/logcore/LogSecret.h"
#include "registers/tables/LookupKeys.h"
#include "registers/translate/KxregTranslateLog.h"
#include "registers/translate/KxregTranslators.h"
#include "transport/KxRegisterIds.h"

#include <algorithm>

namespace {

using Path = KxregDictionary::Path;

// Registers whose payload is a secret of the user or the device: PIN, PUK,
// settings-lock key, recovery code and unlock password, the Bluetooth
// advertisement key, an inverter's grid-code password, and a charging
// station's Wi-Fi settings (passwords and passphrase), web credentials and
// gateway pairing command (the gateway's password).
constexpr ushort kSecretRegisters[] = {KxReg::PinCode,
                                       KxReg::Puk,
                                       KxReg::SettingsLockKey,
                                       KxReg::SettingsLockRecover,
                                       KxReg::SettingsLockUnlock,
                                       KxReg::BleAdvertisementKey,
                                       KxReg::GridCodePassword,
                                       KxReg::EvcsNetworkSettings,
                                       KxReg::EvcsAccess,
                                       KxReg::EvcsPairCommand};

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

// The translator a table hands in for the register, if it has one.
template <typename Table>
bool injected(const Table* table, ushort id, const char* what, typename Table::mapped_type* out)
{
    if (!table || !table->contains(id))
        return false;
    tcDebug(lcKxregTranslate).noquote()
        << "init"
        << "Using injected" << what << "for KXREG id:" << kxregHexId(id);
    *out = table->value(id);
    return true;
}

} // namespace

KxregDictionary KxregDictionaryLoader::load(const QString& kxregsFile, const QString& itemListFile,
                                            const Deserializers* deserializers,
                                            const Serializers* serializers)
{
    return load(KxregTables::read(kxregsFile, QString()),
                KxregTables::read(QString(), itemListFile), deserializers, serializers);
}

KxregDictionary KxregDictionaryLoader::load(const KxregTables& kxregs, const KxregTables& items,
                                            const Deserializers* deserializers,
                                            const Serializers* serializers)
{
    for (ushort reg : kSecretRegisters)
        kxlog::markSecretRegister(reg);

    KxregDictionaryLoader loader(deserializers, serializers);
    loader.readKxregs(kxregs);
    loader.resolveRetrieves();
    loader.readItems(items);
    loader.indexPaths();
    loader.dropUnusedKxregs();
    return std::move(loader.mDictionary);
}

KxregDictionaryLoader::KxregDictionaryLoader(const Deserializers* deserializers,
                                             const Serializers* serializers)
    : mDeserializers(deserializers), mSerializers(serializers)
{
}

// ---------------------------------------------------------------------------
// The register file

void KxregDictionaryLoader::readKxregs(const KxregTables& kxregs)
{
    for (quint32 i = 0; i < kxregs.registerCount(); ++i) {
        std::unique_ptr<Kxreg> def = readKxreg(kxregs, kxregs.registers()[i]);
        if (!def)
            continue;
        mKxregsByName.insert(def->name, def.get());
        mUnusedNames.insert(def->name);
        mDictionary.mKxregs.push_back(std::move(def));
    }
}

std::unique_ptr<KxregDictionary::Kxreg>
KxregDictionaryLoader::readKxreg(const KxregTables& t, const KxregTables::Register& o)
{
    const QString name = t.text(o.name);
    const QString translateFunction = t.text(o.translateFunction);
    const QString type = t.text(o.type);
    const ushort scale = o.scale;

    if (!translateFunction.isEmpty() && scale != 0) {
        tcWarning(lcKxregTranslate)
            << "init"
            << "kxreg" << name << "has a translation function and a scale specified";
        return nullptr;
    }

    auto def = std::make_unique<Kxreg>();
    def->id = parseKxregId(t.text(o.id));
    def->name = name;
    def->hasTranslateFunction = !translateFunction.isEmpty();
    def->resolution = scale != 0 ? float(1.0 / scale) : 0.0f;
    readTranslators(def.get(), translateFunction, type, scale);
    if (!translateFunction.isEmpty() && !def->fromKxreg && !def->toKxreg) {
        tcWarning(lcKxregTranslate) << "init"
                                    << "translation function defined for kxreg" << name
                                    << "but no translation function found!!";
        return nullptr;
    }
    readRetrieve(def.get(), t, o.onChangeRetrieve);
    def->isCommand = hasFlag(t, o.flags, QLatin1String("command"));
    def->isPush = hasFlag(t, o.flags, QLatin1String("push"));
    def->pushMarker = qMax(0, o.pushMarker);
    def->isRequest = def->isPush || hasFlag(t, o.flags, QLatin1String("request"));
    return def;
}

void KxregDictionaryLoader::readTranslators(Kxreg* def, const QString& translateFunction,
                                            const QString& type, ushort scale) const
{
    if (!injected(mDeserializers, def->id, "deserializer", &def->fromKxreg))
        def->fromKxreg = getTranslationFromKxreg(translateFunction, type, scale);
    if (!injected(mSerializers, def->id, "serializer", &def->toKxreg)) {
        def->toKxreg = getTranslationToKxreg(translateFunction, type, scale);
        def->encoderRefusesWithEmpty = kxregEncoderRefusesWithEmpty(translateFunction, type);
    }
}

void KxregDictionaryLoader::readRetrieve(Kxreg* def, const KxregTables& t,
                                         const KxregTables::Value& retrieve)
{
    if (retrieve.type == QJsonValue::String) {
        def->onChangeRetrieveAll =
            t.view(retrieve.text).compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
    } else if (retrieve.type == QJsonValue::Array) {
        const KxregTables::Value* targets = t.elements(retrieve);
        for (quint32 i = 0; i < retrieve.count; ++i) {
            const KxregTables::Value& target = targets[i];
            mPendingRetrieves.append(
                {def, target.type == QJsonValue::String ? t.text(target.text) : QString()});
        }
    }
}

bool KxregDictionaryLoader::hasFlag(const KxregTables& t, const KxregTables::Value& flags,
                                    QLatin1String word)
{
    const auto isWord = [&t, word](const KxregTables::Value& v) {
        return v.type == QJsonValue::String &&
               t.view(v.text).compare(word, Qt::CaseInsensitive) == 0;
    };
    if (flags.type == QJsonValue::Array) {
        const KxregTables::Value* words = t.elements(flags);
        return std::any_of(words, words + flags.count, isWord);
    }
    return isWord(flags);
}

void KxregDictionaryLoader::resolveRetrieves()
{
    for (const PendingRetrieve& p : std::as_const(mPendingRetrieves)) {
        if (Kxreg* target = mKxregsByName.value(p.target))
            p.owner->onChangeRetrieve.append(target);
        else
            tcWarning(lcKxregTranslate)
                << "init"
                << "Unknown kxreg name" << p.target << "in onChangeRetrieve of" << p.owner->name;
    }
}

// ---------------------------------------------------------------------------
// The item-list file

void KxregDictionaryLoader::readItems(const KxregTables& items)
{
    mDictionary.mPaths.reserve(items.itemCount());
    mEntryRuns.reserve(items.itemCount());
    for (quint32 i = 0; i < items.itemCount(); ++i)
        readItem(items, items.items()[i]);
}

void KxregDictionaryLoader::readItem(const KxregTables& t, const KxregTables::Item& o)
{
    const QString name = t.text(o.name);
    QString path = t.text(o.path);
    QString ipath = t.text(o.ipath);
    if (path.isEmpty()) {
        tcWarning(lcKxregTranslate) << "init"
                                    << "empty path found for" << name;
        return;
    }
    if (!path.startsWith(QLatin1Char('/'))) {
        tcWarning(lcKxregTranslate) << "init"
                                    << "path" << path << "of" << name << "does not start with a /";
        path.prepend(QLatin1Char('/'));
    }
    if (!ipath.isEmpty() && !ipath.startsWith(QLatin1Char('/'))) {
        tcWarning(lcKxregTranslate)
            << "init"
            << "ipath" << ipath << "of" << name << "does not start with a /";
        ipath.prepend(QLatin1Char('/'));
    }

    const QList<Selection> selections = readSelections(path, t, o.kxreg);
    if (selections.isEmpty())
        return;

    Run entries{quint32(mDictionary.mEntries.size()), 0};
    for (const Selection& selection : selections) {
        Path::Kxregs entry;
        Run conversions{quint32(mDictionary.mConversions.size()), 0};
        if (!readEntry(path, selection, &entry, &conversions.size))
            continue;
        // An entry with conversions is always kept, so the conversions just
        // added to the pool belong to the entry added next.
        if (conversions.size != 0 || selections.size() > 1) {
            mDictionary.mEntries.push_back(entry);
            mConversionRuns.push_back(conversions);
            ++entries.size;
        } else {
            tcWarning(lcKxregTranslate)
                << "init"
                << "path" << path << "not added for product range" << selection.selector
                << "due to missing valid kxregs/kxreg definition";
        }
    }
    Path def;
    def.path = path;
    def.ipath = ipath;
    mDictionary.mPaths.push_back(std::move(def));
    mEntryRuns.push_back(entries);
}

QList<KxregDictionaryLoader::Selection>
KxregDictionaryLoader::readSelections(const QString& path, const KxregTables& t,
                                      const KxregTables::Value& kxreg)
{
    // One selector with its value: "?" between two or more non-empty parts
    // asks for the first true alternative, anything else lists alternatives
    // by priority. A value of another JSON type selects nothing.
    QList<Selection> selections;
    const auto add = [&selections, &t](const QString& selector, const KxregTables::Value& value) {
        Selection s;
        s.selector = selector;
        if (value.type == QJsonValue::String) {
            const QString text = t.text(value.text);
            const QStringList byValue = text.split(QLatin1Char('?'), Qt::SkipEmptyParts);
            if (byValue.size() >= 2) {
                s.atoms = byValue;
                s.altType = Path::ByValue;
            } else {
                s.atoms = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
            }
        } else if (value.type == QJsonValue::Array) {
            const KxregTables::Value* elements = t.elements(value);
            for (quint32 i = 0; i < value.count; ++i) {
                if (elements[i].type == QJsonValue::String && elements[i].text.size != 0)
                    s.atoms.append(t.text(elements[i].text));
            }
        } else {
            return;
        }
        selections.append(s);
    };

    if (kxreg.type == QJsonValue::Undefined) {
        tcWarning(lcKxregTranslate) << "init"
                                    << "path" << path << "has no kxreg defined";
        return {};
    }
    if (kxreg.type == QJsonValue::String || kxreg.type == QJsonValue::Array) {
        add(QStringLiteral("others"), kxreg);
    } else if (kxreg.type == QJsonValue::Object) {
        // The members are sorted by key text, so "others" must be the last.
        const KxregTables::Member* selectors = t.members(kxreg);
        const auto isOthers = [&t](const KxregTables::Member& m) {
            return t.view(m.key) == QLatin1String("others");
        };
        if (std::none_of(selectors, selectors + kxreg.count, isOthers)) {
            tcWarning(lcKxregTranslate)
                << "init"
                << "path" << path << "product specific kxreg must at least contain \"others\"";
            return {};
        }
        if (!isOthers(selectors[kxreg.count - 1])) {
            tcWarning(lcKxregTranslate)
                << "init"
                << "path" << path << "product specific kxreg last entry must be \"others\"";
            return {};
        }
        for (quint32 i = 0; i < kxreg.count; ++i) {
            const QStringList parts =
                t.text(selectors[i].key).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& part : parts)
                add(part, selectors[i].value);
        }
    } else {
        tcWarning(lcKxregTranslate)
            << "init"
            << "path" << path << "has an unsupported kxreg definition:" << int(kxreg.type);
    }

    if (selections.isEmpty()) {
        tcWarning(lcKxregTranslate) << "init"
                                    << "path" << path
                                    << "has a kxreg definition that is not a (comma separated) "
                                       "string or array of strings.";
    }
    return selections;
}

bool KxregDictionaryLoader::readRange(const QString& path, const QString& selector,
                                      KxregDictionary::ProdIdRange* range)
{
    if (selector == QLatin1String("others"))
        return true;
    const QStringList bounds = selector.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    bool valid = false;
    if (bounds.size() == 1) {
        valid = parseProductNumber(bounds.at(0), &range->low);
        range->high = range->low;
    } else if (bounds.size() == 2) {
        valid = parseProductNumber(bounds.at(0), &range->low) &&
                parseProductNumber(bounds.at(1), &range->high) && range->high >= range->low;
    }
    if (!valid) {
        tcWarning(lcKxregTranslate)
            << "init"
            << "path" << path << "has an invalid product range:" << selector;
    }
    return valid;
}

bool KxregDictionaryLoader::readEntry(const QString& path, const Selection& selection,
                                      Path::Kxregs* entry, quint32* conversionCount)
{
    if (!readRange(path, selection.selector, &entry->range))
        return false;
    entry->altType = selection.altType;
    for (const QString& atomText : selection.atoms) {
        Path::KxregConversion c;
        if (!readConversion(path, atomText, selection.altType, &c))
            continue;
        mDictionary.mConversions.push_back(c);
        ++*conversionCount;
        mRangedKxregs.push_back({c.kxregDef->id, {entry->range, c.kxregDef}});
        mUnusedNames.remove(c.kxregDef->name);
        mUsedDefs.insert(c.kxregDef);
    }
    return true;
}

bool KxregDictionaryLoader::readConversion(const QString& path, const QString& atomText,
                                           Path::AltKxregType altType,
                                           Path::KxregConversion* conversion)
{
    const Atom atom = parseAtom(atomText);
    if (atom.name.isEmpty()) {
        tcWarning(lcKxregTranslate) << "init"
                                    << "path" << path << "contains invalid kxreg name" << atomText;
        return false;
    }
    Kxreg* reg = mKxregsByName.value(atom.name);
    if (!reg) {
        tcWarning(lcKxregTranslate)
            << "init"
            << "path" << path << "has an unknown kxreg definition" << atom.name;
        return false;
    }
    if (atom.conversion == Path::Index) {
        if (!reg->fromKxreg) {
            tcWarning(lcKxregTranslate) << "init"
                                        << "path" << path << "contains index conversion but kxreg"
                                        << atom.name << "has no fromKxreg translation function";
            return false;
        }
        if (reg->toKxreg || altType == Path::ByValue)
            reg->keepValues = true;
    } else if (altType == Path::ByValue) {
        tcWarning(lcKxregTranslate) << "init"
                                    << "path" << path << "uses alternate kxregs but" << atom.name
                                    << "has a non-index conversion";
        return false;
    } else if (atom.conversion != Path::Value && reg->hasTranslateFunction) {
        tcWarning(lcKxregTranslate) << "init"
                                    << "path" << path << "a non index conversion but kxreg"
                                    << atom.name << "has a translation function";
        return false;
    }
    *conversion = {reg, atom.conversion, atom.param};
    return true;
}

void KxregDictionaryLoader::indexPaths()
{
    KxregDictionary& d = mDictionary;
    d.mPaths.shrink_to_fit();
    d.mEntries.shrink_to_fit();
    d.mConversions.shrink_to_fit();
    // From here on the pools stay where they are.
    for (size_t i = 0; i < d.mEntries.size(); ++i) {
        const Run& run = mConversionRuns[i];
        d.mEntries[i].conversions = {d.mConversions.data() + run.first, run.size};
    }
    for (size_t i = 0; i < d.mPaths.size(); ++i) {
        const Run& run = mEntryRuns[i];
        d.mPaths[i].kxregs = {d.mEntries.data() + run.first, run.size};
    }

    std::vector<std::pair<ushort, KxregDictionary::PathSlot>> pathSlots;
    pathSlots.reserve(d.mConversions.size());
    d.mPathOrder.reserve(d.mPaths.size());
    for (const Path& p : d.mPaths) {
        d.mPathOrder.push_back(&p);
        if (!p.ipath.isEmpty())
            d.mPathsByIpath.insert(KxregDictionary::normalizeIPath(p.ipath), &p);
        for (const Path::Kxregs& entry : p.kxregs) {
            for (int j = 0; j < int(entry.conversions.size()); ++j)
                pathSlots.push_back({entry.conversions.at(j).kxregDef->id, {&p, j}});
        }
    }
    // The slots of one register list the path read last first.
    std::reverse(pathSlots.begin(), pathSlots.end());
    fillIndex(&d.mPathsByKxreg, std::move(pathSlots));
    fillIndex(&d.mKxregsById, std::move(mRangedKxregs));

    // A path read again replaces the earlier definition.
    keepLastOfEachKey(d.mPathOrder,
                      [](const Path* a, const Path* b) { return lookupKeyLess(a->path, b->path); });
    d.mPathOrder.shrink_to_fit();
}

template <typename V>
void KxregDictionaryLoader::fillIndex(KxregDictionary::IdIndex<V>* index,
                                      std::vector<std::pair<ushort, V>> records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    index->mIds.reserve(records.size());
    index->mValues.reserve(records.size());
    for (const auto& r : records) {
        index->mIds.push_back(r.first);
        index->mValues.push_back(r.second);
    }
}

void KxregDictionaryLoader::dropUnusedKxregs()
{
    for (const QString& name : std::as_const(mUnusedNames)) {
        if (const Kxreg* reg = mKxregsByName.value(name))
            tcDebug(lcKxregTranslate).noquote() << QString::asprintf(
                "kxreg %s (%04X) is defined, but not used", qPrintable(name), uint(reg->id));
    }
    // Definitions no path uses (also those replaced under their name) are
    // freed; a reference to one could reset no item anyway.
    auto& kxregs = mDictionary.mKxregs;
    for (const auto& reg : kxregs) {
        if (!mUsedDefs.contains(reg.get()))
            continue;
        reg->onChangeRetrieve.removeIf(
            [this](const Kxreg* target) { return !mUsedDefs.contains(target); });
    }
    kxregs.erase(std::remove_if(kxregs.begin(), kxregs.end(),
                                [this](const std::unique_ptr<Kxreg>& reg) {
                                    return !mUsedDefs.contains(reg.get());
                                }),
                 kxregs.end());
}
