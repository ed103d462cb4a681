#include "platform/kxqitems/KxItemC.h"

#include <cmath>

namespace {

KxItemObserver* observerOf(const KxItem* item)
{
    for (; item; item = item->parent)
        if (item->observer)
            return item->observer;
    return nullptr;
}

void notify(KxItem* item)
{
    if (KxItemObserver* observer = observerOf(item))
        observer->itemChanged(item);
}

template <typename Fn> KxItem* walk(KxItem* parent, const char* path, Fn step)
{
    KxItem* item = parent;
    const std::string p = path ? path : "";
    size_t start = 0;
    while (item && start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos)
            end = p.size();
        if (end > start)
            item = step(item, p.substr(start, end - start));
        start = end + 1;
    }
    return item;
}

} // namespace

int kxVariantValidity(const KxVariant& v)
{
    const uint32_t n = v.value.un32;
    switch (v.type) {
    case KxVtNone:
        return 0;
    case KxVtUn8:
        return (n & 0xFF) != 0xFF;
    case KxVtSn8:
        return (n & 0xFF) != 0x7F;
    case KxVtUn16:
        return (n & 0xFFFF) != 0xFFFF;
    case KxVtSn16:
        return (n & 0xFFFF) != 0x7FFF;
    case KxVtUn24:
        return (n & 0xFFFFFF) != 0xFFFFFF;
    case KxVtSn24:
        return (n & 0xFFFFFF) != 0x7FFFFF;
    case KxVtUn32:
        return n != 0xFFFFFFFFu;
    case KxVtSn32:
        return n != 0x7FFFFFFFu;
    case KxVtFloat:
        return !std::isnan(v.value.f);
    case KxVtText:
    case KxVtBuffer:
    case KxVtOwnedBuffer:
    case KxVtOwnedText:
        return v.value.ptr != nullptr;
    case KxVtBit:
        return 1;
    case KxVtFloatArray:
    case KxVtSn32Array:
    case KxVtTextArray:
    case KxVtOwnedTextArray:
        return v.value.ptr != nullptr && v.count != 0;
    default:
        break;
    }
    if (v.type >= KxVtBitsFirst && v.type <= KxVtBitsLast) {
        const uint64_t all = (uint64_t(1) << (v.type - 31)) - 1;
        return (uint64_t(n) & all) != all;
    }
    return -1;
}

KxVariant kxVariantUn32(uint32_t n)
{
    KxVariant v{};
    v.type = KxVtUn32;
    v.value.un32 = n;
    return v;
}

KxVariant kxVariantSn32(int32_t n)
{
    KxVariant v{};
    v.type = KxVtSn32;
    v.value.sn32 = n;
    return v;
}

KxVariant kxVariantText(const char* text)
{
    KxVariant v{};
    v.type = KxVtText;
    v.value.text = text;
    return v;
}

KxItem* kxItemGetOrCreateUid(KxItem* parent, const char* path)
{
    // A new item shows in a mirror once it has a value or a formatter.
    return walk(parent, path, [](KxItem* at, const std::string& id) {
        auto& slot = at->children[id];
        if (!slot) {
            slot = std::make_unique<KxItem>();
            slot->id = id;
            slot->parent = at;
        }
        return slot.get();
    });
}

KxItem* kxItemGet(KxItem* parent, const char* path)
{
    return walk(parent, path, [](KxItem* at, const std::string& id) -> KxItem* {
        const auto it = at->children.find(id);
        return it == at->children.end() ? nullptr : it->second.get();
    });
}

void kxItemSetFmt(KxItem* item, KxItemFormatter formatter, void* context)
{
    if (!item)
        return;
    item->formatter = formatter;
    item->formatterContext = context;
    notify(item);
}

void kxItemSetSetter(KxItem* item, KxItemSetter setter, void* context)
{
    if (!item)
        return;
    item->setter = setter;
    item->setterContext = context;
}

void** kxItemCtx(KxItem* item)
{
    return item ? &item->context : nullptr;
}

void kxItemOwnerSet(KxItem* item, KxVariant value)
{
    if (!item)
        return;
    item->value = value;
    notify(item);
}

bool kxItemSet(KxItem* item, KxVariant value)
{
    if (!item)
        return false;
    if (item->setter)
        return item->setter(item, item->setterContext, &value);
    kxItemOwnerSet(item, value);
    return true;
}

void kxItemInvalidate(KxItem* item)
{
    if (!item)
        return;
    item->value = KxVariant{};
    notify(item);
}

std::string kxItemText(KxItem* item)
{
    if (!item || kxVariantValidity(item->value) != 1)
        return std::string();
    if (!item->formatter) {
        const KxVariant& v = item->value;
        switch (v.type) {
        case KxVtText:
        case KxVtOwnedText:
            return v.value.text;
        case KxVtSn8:
        case KxVtSn16:
        case KxVtSn24:
        case KxVtSn32:
            return std::to_string(v.value.sn32);
        case KxVtFloat:
            return std::to_string(v.value.f);
        default:
            return std::to_string(v.value.un32);
        }
    }
    // A formatter may convert the value in place: a second run for a long
    // text starts from the value the first one saw.
    const KxVariant original = item->value;
    char small[256];
    const size_t n = item->formatter(&item->value, item->formatterContext, small, sizeof small);
    if (n < sizeof small)
        return std::string(small, n);
    item->value = original;
    std::string text(n + 1, '\0');
    item->formatter(&item->value, item->formatterContext, text.data(), text.size());
    text.resize(n);
    return text;
}

std::string kxItemPath(const KxItem* item, const KxItem* ancestor)
{
    std::string path;
    for (; item && item != ancestor; item = item->parent)
        path = path.empty() ? item->id : item->id + '/' + path;
    return path;
}
