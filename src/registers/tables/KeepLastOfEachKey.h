#pragma once

#include <algorithm>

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
