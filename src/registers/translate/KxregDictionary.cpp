#include "registers/translate/KxregDictionary.h"

#include <QtCore/QRegularExpression>

namespace {
using Path = KxregDictionary::Path;
} // namespace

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

const Path* KxregDictionary::pathOrInstance(const QString& path) const
{
    if (const Path* own = mPathsByPath.value(path))
        return own;
    return mPathsByIpath.value(normalizeIPath(path));
}

const KxregDictionary::Kxreg* KxregDictionary::kxregForProduct(ushort kxregId,
                                                               ushort productId) const
{
    const auto it = mKxregsById.constFind(kxregId);
    if (it == mKxregsById.constEnd())
        return nullptr;
    const Kxreg* fallback = nullptr;
    for (const RangedKxreg& pair : *it) {
        if (pair.first.isOthers()) {
            fallback = pair.second;
            continue;
        }
        if (pair.first.contains(productId))
            return pair.second;
    }
    return fallback;
}
