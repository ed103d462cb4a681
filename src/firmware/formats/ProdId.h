#pragma once

#include "transport/KxRegisterIds.h"

#include <QtCore/QtGlobal>

namespace kx {

// A product id in the layout of the product-id register: identifier, 16-bit
// id, flags. Compared by its id.
struct ProdId
{
    static constexpr quint16 None = KxReg::UnknownProductId;

    ProdId() = default;
    explicit ProdId(quint16 productId) : id(productId) {}
    // The four register bytes, little-endian, as one number.
    static ProdId fromRecord(quint32 record) { return ProdId(quint16(record >> 8)); }

    quint16 id = None;

    bool isNone() const { return id == None; }
    friend bool operator==(ProdId a, ProdId b) { return a.id == b.id; }
    friend bool operator!=(ProdId a, ProdId b) { return a.id != b.id; }
};

} // namespace kx
