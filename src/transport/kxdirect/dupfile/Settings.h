#pragma once

#include "transport/kxdirect/dupfile/DupKxregItem.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kxdirect {

class ZcmSerial;

// The settings of a serial device carried over a firmware update: read
// while the old firmware runs, written back once the new one has started.
// Which registers, for which products, versions and capabilities, comes from
// the firmware file's description or the built-in one.
class Settings
{
public:
    // Appends the items of the tree's "zcm.kxregs", or of the built-in
    // description when it has none. Throws settings_error on a duplicate
    // label, an item without attributes or a value that is no number.
    void parsexml(const boost::property_tree::ptree& tree);

    // `list`: ids and low:high ranges, comma-separated, numbers as strtoul
    // with base 0 reads them. An entry with a number above 0xFFFF matches
    // no product.
    static bool productIdMatch(std::uint16_t productId, std::string list);

    // Both hold the endpoint's claim throughout and throw no_response when
    // the device does not answer at all. Their results are ExitCode values.
    int retrieve(ZcmSerial& serial);
    int restore(ZcmSerial& serial);
    // The labels of the settings the last restore did not write back (its
    // writes or checks failed, or the line went before it got to them).
    std::vector<std::string> notRestored() const;

    // The built-in description, as XML text.
    static const std::string& defaultDescription();

    std::vector<KxregItem> items;

private:
    // Marks the settings from `from` on that a restore would write or
    // check as not written back.
    void markUnwritten(std::vector<KxregItem>::iterator from, std::vector<KxregItem>::iterator end);
};

} // namespace kxdirect
