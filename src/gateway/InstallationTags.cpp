/*
 * Collects tags in two places at once, a set per installation and one set for all, so clearing the
 * first leaves the second whole. The sets drop repeats and have no order, so of() returns its tags
 * unordered while all() sorts.
 */
#include "gateway/InstallationTags.h"

#include "gateway/GatewayLog.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>

void InstallationTags::add(const QString& idSite, const QJsonArray& tags)
{
    qCDebug(lcKxGateway).noquote()
        << "[ QPN ]"
        << "Got tags" << idSite << "/" << QJsonDocument(tags).toJson(QJsonDocument::Compact);
    // Adding to an installation again merges with the tags it already has.
    QSet<QString>& own = mInstallationTags[idSite];
    for (const QJsonValue& tag : tags)
        own.insert(tag.toObject().value(QLatin1String("tag")).toString());
    mKnownTags.unite(own);
}

QStringList InstallationTags::of(const QString& idSite) const
{
    return mInstallationTags.value(idSite).values();
}

QStringList InstallationTags::all() const
{
    QStringList tags = mKnownTags.values();
    // QString's operator< compares UTF-16 code units, whatever the locale.
    std::sort(tags.begin(), tags.end());
    return tags;
}
