/*
 * Flattens the files' id lists into sorted runs once, at construction; lookups then binary search
 * the runs.
 */
#include "settings/SettingsTemplates.h"

#include <algorithm>
#include <map>

SettingsTemplates::SettingsTemplates(const QList<File>& files)
{
    std::map<uint, int> fileOfId;
    for (const File& file : files) {
        if (file.second.isEmpty())
            continue;
        const int index = int(mFiles.size());
        mFiles.append(file.first);
        for (uint id : file.second)
            fileOfId[id] = index;
    }
    // The map yields ids in ascending order, so one pass is enough: 5, 6, 7 of file 0 and 8 of
    // file 1 become 5-7 and 8-8.
    for (const auto& [id, file] : fileOfId) {
        if (!mRuns.empty() && mRuns.back().file == file && mRuns.back().high + 1 == id)
            mRuns.back().high = id;
        else
            mRuns.push_back({id, id, file});
    }
    mRuns.shrink_to_fit();
}

const SettingsTemplates::Run* SettingsTemplates::find(uint productId) const
{
    const auto after = std::upper_bound(mRuns.begin(), mRuns.end(), productId,
                                        [](uint id, const Run& run) { return id < run.low; });
    if (after == mRuns.begin())
        return nullptr;
    // Only the last run starting at or before the id can hold it: with 5-7 and 10-12, id 8 lands
    // on 5-7 and fails on its high end.
    const Run& run = *(after - 1);
    return productId <= run.high ? &run : nullptr;
}

QString SettingsTemplates::value(uint productId) const
{
    const Run* run = find(productId);
    return run ? mFiles.at(run->file) : QString();
}
