#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <algorithm>

// The firmware library's record of one firmware file: which file (its md5),
// where it lies and came from, the products it serves and its versions. One
// file may carry several records, one per product configuration.
struct FileMetadata
{
    QString md5;
    QString originalName;
    QString extension;
    QString path;       // relative to the local firmware folder
    QString originPath; // a built-in resource path or a download URL
    QString tempPath;
    QList<quint32> productIds; // ascending, no duplicates when filled by addProductId
    quint32 minVersion = 0;
    quint32 minVersionSettings = 0;
    quint32 firmwareVersion = 0;
    QList<quint32> unwantedVersions;
    quint32 releaseId = 0;

    void addProductId(quint32 id)
    {
        const auto at = std::lower_bound(productIds.begin(), productIds.end(), id);
        if (at == productIds.end() || *at != id)
            productIds.insert(at, id);
    }

    // Same length and the same set of values; order does not count.
    static bool areListsEquivalent(const QList<quint32>& a, const QList<quint32>& b)
    {
        if (a.size() != b.size())
            return false;
        return QSet<quint32>(a.cbegin(), a.cend()) == QSet<quint32>(b.cbegin(), b.cend());
    }

    bool hasEqualUnwantedVersions(const QList<quint32>& other) const
    {
        return areListsEquivalent(unwantedVersions, other);
    }

    // Where and under which name a file lies plays no part: two records of
    // one configuration serve their products the same way.
    static bool haveEqualConfiguration(const FileMetadata& a, const FileMetadata& b)
    {
        return a.firmwareVersion == b.firmwareVersion && a.minVersion == b.minVersion &&
               a.minVersionSettings == b.minVersionSettings && a.releaseId == b.releaseId &&
               areListsEquivalent(a.productIds, b.productIds) &&
               areListsEquivalent(a.unwantedVersions, b.unwantedVersions);
    }
};

Q_DECLARE_METATYPE(FileMetadata)
