#pragma once

// The compiled product table: product id and name rows sorted by id and closed
// by the row 0xFFFF. The rows are generated from ext/shared-definitions/products.csv
// together with products.json. C linkage, because the procedural layer and the
// bus configuration code call it as a plain C function.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KxProductRow
{
    uint16_t id;
    const char* name;
} KxProductRow;

extern const KxProductRow kxProducts[];
// Number of rows in kxProducts, the closing 0xFFFF row included.
extern const size_t kxProductCount;

// The name of the row with this id, or null when no row has it. Reads only
// constant data, so any thread may call it.
const char* kxProductGetName(uint16_t productId);

#ifdef __cplusplus
}
#endif
