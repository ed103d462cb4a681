#include "devices/products/KxProductTable.h"

#include <iterator>

extern "C" {

const KxProductRow kxProducts[] = {
#include "kx_product_rows.inc"
};

const size_t kxProductCount = std::size(kxProducts);

const char* kxProductGetName(uint16_t productId)
{
    // A linear scan is enough for a lookup that only feeds texts; the rows are
    // sorted, so it can stop at the first larger id.
    for (const KxProductRow& row : kxProducts) {
        if (row.id == productId)
            return row.name;
        if (row.id > productId)
            break;
    }
    return nullptr;
}

} // extern "C"
