#include "registers/service/KxServiceType.h"

#include <iterator>

namespace {

struct Range
{
    unsigned int low;
    unsigned int high; // inclusive
    const char* type;
};

// The ranges never overlap, so the order only matters for speed.
constexpr Range Ranges[] = {
    {0x0200, 0x0280, "battery"},      {0xA0E0, 0xA0FF, "battery"},
    {0xA380, 0xA38F, "battery"},      {0xA3A4, 0xA3A7, "battery"},
    {0xC030, 0xC04F, "battery"},      {0xA040, 0xA07F, "solarcharger"},
    {0xA101, 0xA11F, "solarcharger"}, {0xA180, 0xA181, "orn"},
    {0xA185, 0xA187, "orn"},          {0xA182, 0xA184, "bledongle"},
    {0xA188, 0xA1AF, "bledongle"},    {0xA3A0, 0xA3A3, "bledongle"},
    {0xA200, 0xA2FF, "inverter"},     {0xA300, 0xA37F, "charger"},
    {0xA3B0, 0xA3BF, "guldren"},      {0xA1B1, 0xA1B1, "energymeter"},
    {0xFE00, 0xFEFF, "swinterface"},  {0xC001, 0xC003, "orlin"},
    {0xC006, 0xC01F, "orlin"},        {0xC023, 0xC027, "evcs"},
    {0xC070, 0xC070, "evcs"},
};

} // namespace

QString getServiceType(unsigned int productId)
{
    for (const Range& range : Ranges) {
        if (productId >= range.low && productId <= range.high)
            return QString::fromLatin1(range.type);
    }
    return QString();
}
