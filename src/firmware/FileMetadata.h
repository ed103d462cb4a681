#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <algorithm>

// The firmware library's record of one firmware file.
struct FileMetadata
{
    QString md5sum;
    QString original_name;
    QString extension;
    QString path;
    QString origin_path;
    QString temp_path;
    QList<unsigned int> product_ids; // ascending, no duplicates
    unsigned int min_version = 0;
    unsigned int min_version_settings = 0;
    unsigned int firmware_version = 0;
    QList<unsigned int> unwanted_versions;

    void addProductId(unsigned int id)
    {
        const auto at = std::lower_bound(product_ids.begin(), product_ids.end(), id);
        if (at == product_ids.end() || *at != id)
            product_ids.insert(at, id);
    }
};
