#include "registers/translate/KxregDictionary.h"

#include "registers/tables/LookupKeys.h"

#include <QtCore/QRegularExpression>

namespace {
using Path = KxregDictionary::Path;
} // namespace

const Path::Conversions* Path::findKxregConversionsForProduct(ushort productId, ushort kxregId,
                                                              AltKxregType* altType) const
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

KxregDictionary::KxregDictionary() = default;
KxregDictionary::~KxregDictionary() = default;
KxregDictionary::KxregDictionary(KxregDictionary&&) noexcept = default;
KxregDictionary& KxregDictionary::operator=(KxregDictionary&&) noexcept = default;

QString KxregDictionary::normalizeIPath(QString path)
{
    static const QRegularExpression indexRe(QStringLiteral("\\[\\d+\\]"));
    static const QRegularExpression elementRe(QStringLiteral("(?<=/)\\d+(?=/|$)"));
    path.replace(indexRe, QStringLiteral("%i"));
    path.replace(elementRe, QStringLiteral("%i"));
    return path;
}

const Path* KxregDictionary::path(QStringView path) const
{
    const auto it = std::lower_bound(
        mPathOrder.begin(), mPathOrder.end(), path,
        [](const Path* p, QStringView text) { return lookupKeyLess(p->path, text); });
    return it != mPathOrder.end() && (*it)->path == path ? *it : nullptr;
}

const Path* KxregDictionary::pathOrInstance(const QString& path) const
{
    if (const Path* own = this->path(path))
        return own;
    return mPathsByIpath.value(normalizeIPath(path));
}

const KxregDictionary::Kxreg* KxregDictionary::kxregForProduct(ushort kxregId,
                                                               ushort productId) const
{
    const Kxreg* fallback = nullptr;
    for (const RangedKxreg& pair : mKxregsById.values(kxregId)) {
        if (pair.first.isOthers()) {
            fallback = pair.second;
            continue;
        }
        if (pair.first.contains(productId))
            return pair.second;
    }
    return fallback;
}
