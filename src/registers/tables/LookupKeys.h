#pragma once

#include <QtCore/QStringView>

#include <algorithm>
#include <cstring>

// What the loaders of the register tables build their sorted look-ups with.

// An order of texts for binary searches: shorter first, texts of one length
// by their code units. It is no alphabetical order, but it tells most keys
// apart by their length alone, which the sort of a few thousand paths at
// start-up feels.
inline bool lookupKeyLess(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::memcmp(a.data(), b.data(), size_t(a.size()) * sizeof(QChar)) < 0;
}

// Sorts the records by key, keeping the order of records with equal keys,
// and keeps one record for each key: the one that came last. A later entry
// of the tables' files replaces an earlier one of the same key, so their
// loaders keep their look-ups this way. `less` orders by key.
template <typename Records, typename Less> void keepLastOfEachKey(Records& records, Less less)
{
    std::stable_sort(records.begin(), records.end(), less);
    auto kept = records.begin();
    for (auto it = records.begin(); it != records.end(); ++it) {
        // Sorted, so a record not after the last kept one has its key.
        if (kept != records.begin() && !less(*(kept - 1), *it))
            *(kept - 1) = *it;
        else
            *kept++ = *it;
    }
    records.erase(kept, records.end());
}
