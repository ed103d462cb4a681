#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The tags of the account's installations as the installation lists bring
// them: each installation's own, and every tag seen since start-up for the
// pages' tag filter.
class InstallationTags
{
public:
    // Adds the portal's tag records ({"tag": ...}) of one installation.
    void add(const QString& idSite, const QJsonArray& tags);
    QStringList of(const QString& idSite) const;
    // Every tag seen, in UTF-16 code unit order.
    QStringList all() const;
    // Forgets each installation's own tags; the filter keeps what it knew.
    void clearInstallations() { mInstallationTags.clear(); }

private:
    QHash<QString, QSet<QString>> mInstallationTags;
    QSet<QString> mKnownTags;
};
