#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// The procedural face of the item tree, for libraries written as plain
// functions over static records: items are handles, values are small tagged
// variants, a formatter makes an item's text and a setter judges a write.
// KxQItemsFromC mirrors such a tree into the Qt item tree. Everything runs
// on the thread that owns the tree.

// Kind codes of a variant; each kind has one value that marks it invalid.
enum KxVariantKind : uint8_t {
    KxVtNone = 0,
    KxVtUn8 = 1,
    KxVtSn8 = 2,
    KxVtUn16 = 3,
    KxVtSn16 = 4,
    KxVtUn24 = 5,
    KxVtSn24 = 6,
    KxVtUn32 = 7,
    KxVtSn32 = 8,
    KxVtFloat = 9,
    KxVtText = 10,   // not owned
    KxVtBuffer = 31, // not owned, `count` bytes
    KxVtBit = 32,
    // 33 to 63: a bit field of (kind - 31) bits.
    KxVtBitsFirst = 33,
    KxVtBitsLast = 63,
    KxVtFloatArray = 128,
    KxVtSn32Array = 129,
    KxVtOwnedBuffer = 130,
    KxVtOwnedText = 131,
    KxVtTextArray = 132,
    KxVtOwnedTextArray = 133,
};

struct KxVariant
{
    union {
        uint32_t un32;
        int32_t sn32;
        float f;
        const char* text;
        const void* ptr;
        uint64_t raw;
    } value;
    uint8_t type;
    uint8_t count;
};

// 1 valid, 0 the kind's invalid value, -1 a kind code that does not exist.
KXQITEMS_EXPORT int kxVariantValidity(const KxVariant& v);
KXQITEMS_EXPORT KxVariant kxVariantUn32(uint32_t n);
KXQITEMS_EXPORT KxVariant kxVariantSn32(int32_t n);
KXQITEMS_EXPORT KxVariant kxVariantText(const char* text);

struct KxItem;
class KxItemObserver;

// Writes the text of `value` (as much as fits in `size`, terminated) and
// answers the full text's length; it may convert the value in place.
using KxItemFormatter = size_t (*)(KxVariant* value, void* context, char* out, size_t size);
// Answers true when it takes the write.
using KxItemSetter = bool (*)(KxItem* item, void* context, KxVariant* value);

struct KxItem
{
    std::string id;
    KxItem* parent = nullptr;
    std::map<std::string, std::unique_ptr<KxItem>> children;
    KxVariant value{};
    KxItemFormatter formatter = nullptr;
    void* formatterContext = nullptr;
    KxItemSetter setter = nullptr;
    void* setterContext = nullptr;
    // The caller's cell (kxItemCtx).
    void* context = nullptr;
    // Set on a root by its bridge; found by walking up.
    KxItemObserver* observer = nullptr;
};

// Told of every change below the root it watches.
class KXQITEMS_EXPORT KxItemObserver
{
public:
    virtual ~KxItemObserver() = default;
    virtual void itemChanged(KxItem* item) = 0;
};

// The item at a slash path below `parent`, created with every missing level.
KXQITEMS_EXPORT KxItem* kxItemGetOrCreateUid(KxItem* parent, const char* path);
// Null when absent.
KXQITEMS_EXPORT KxItem* kxItemGet(KxItem* parent, const char* path);
KXQITEMS_EXPORT void kxItemSetFmt(KxItem* item, KxItemFormatter formatter, void* context);
KXQITEMS_EXPORT void kxItemSetSetter(KxItem* item, KxItemSetter setter, void* context);
KXQITEMS_EXPORT void** kxItemCtx(KxItem* item);
// Publishes `value` as the item's own, without its setter. Texts and buffers
// are held by pointer: they must outlive the value.
KXQITEMS_EXPORT void kxItemOwnerSet(KxItem* item, KxVariant value);
// A write: the setter decides when there is one, else the value is published.
KXQITEMS_EXPORT bool kxItemSet(KxItem* item, KxVariant value);
// No valid value until the next publish.
KXQITEMS_EXPORT void kxItemInvalidate(KxItem* item);
// The item's text as its formatter makes it (the value converted in place as
// the formatter does); empty for an invalid value.
KXQITEMS_EXPORT std::string kxItemText(KxItem* item);
// "a/b/c" below `ancestor`.
KXQITEMS_EXPORT std::string kxItemPath(const KxItem* item, const KxItem* ancestor);
