#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>
#include <vector>

// Which built-in template file serves each product id. Templates list
// thousands of ids, mostly in long runs of neighbours, so the table keeps
// runs of ids that share a file rather than one entry per id.
class SettingsTemplates
{
public:
    // A template file and the product ids it lists.
    using File = std::pair<QString, QList<uint>>;

    SettingsTemplates() = default;
    // An id listed by several files is served by the last of them.
    explicit SettingsTemplates(const QList<File>& files);

    // The file that serves the product, or an empty text.
    QString value(uint productId) const;
    bool contains(uint productId) const { return find(productId) != nullptr; }
    bool isEmpty() const { return mRuns.empty(); }

private:
    struct Run
    {
        uint low;
        uint high;
        int file; // into mFiles
    };

    const Run* find(uint productId) const;

    QStringList mFiles;
    // Sorted and disjoint.
    std::vector<Run> mRuns;
};
