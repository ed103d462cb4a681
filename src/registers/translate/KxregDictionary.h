#pragma once

#include "registers/support/KxregCodec.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <QtCore/QStringView>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// The register dictionary: the register definitions, the item-path
// definitions and their indexes. KxregDictionaryLoader builds it from the
// register and item files; afterwards it is read-only, and every device
// translator reads the same one. The records keep their addresses for as
// long as the dictionary lives (moving it included), because translators
// keep pointers to them; a translator also keeps a reference to the
// dictionary itself, which must therefore stay where it is while one exists.
class KxregDictionary
{
public:
    // One register definition.
    struct Kxreg
    {
        ushort id = 0;
        KxregDecoder fromKxreg; // may be empty
        KxregEncoder toKxreg;   // may be empty
        QList<const Kxreg*> onChangeRetrieve;
        bool onChangeRetrieveAll = false;
        bool isCommand = false;
        // A write is a request that the device answers with the register's
        // reply; reading the register back would only repeat that reply.
        bool isRequest = false;
        // Every notification is one reply of its own (a request register that
        // is never read): the item of element 0 changes to Synchronized once
        // per reply, after the other elements hold it.
        bool isPush = false;
        // The element whose item a push reply reaches last: the one that
        // names the record (a day id), so its watcher finds the rest in place.
        int pushMarker = 0;
        bool hasTranslateFunction = false;
        // Set by the item loader: the device translator keeps this register's
        // last decoded values (index writes and value alternatives need them).
        bool keepValues = false;
        float resolution = 0.0f; // 1 / scale; 0 without a scale
        // The encoder writes at least one byte for every value it accepts, so
        // an empty payload from it is a refusal (a value out of range).
        bool encoderRefusesWithEmpty = false;
        QString name;
    };

    // A run of records in one of the dictionary's pools: read-only, and
    // valid as long as the dictionary (moving it included).
    template <typename T> class Span
    {
    public:
        Span() = default;
        Span(const T* first, qsizetype size) : mFirst(first), mSize(quint32(size)) {}

        const T* begin() const { return mFirst; }
        const T* end() const { return mFirst + mSize; }
        qsizetype size() const { return mSize; }
        bool isEmpty() const { return mSize == 0; }
        const T& at(qsizetype i) const
        {
            Q_ASSERT(i >= 0 && i < qsizetype(mSize));
            return mFirst[i];
        }
        const T& operator[](qsizetype i) const { return at(i); }
        const T& first() const { return at(0); }

    private:
        const T* mFirst = nullptr;
        quint32 mSize = 0;
    };

    // Records under a register id, found by a binary search of the sorted
    // ids; records of one id keep the order the index gives them.
    template <typename V> class IdIndex
    {
    public:
        std::pair<const V*, const V*> equal_range(ushort id) const
        {
            const auto r = std::equal_range(mIds.begin(), mIds.end(), id);
            const V* base = mValues.data();
            return {base + (r.first - mIds.begin()), base + (r.second - mIds.begin())};
        }
        Span<V> values(ushort id) const
        {
            const auto r = equal_range(id);
            return {r.first, r.second - r.first};
        }
        qsizetype count(ushort id) const { return values(id).size(); }
        bool isEmpty() const { return mIds.empty(); }
        // Every record's id, sorted; an id with several records repeats.
        const std::vector<ushort>& ids() const { return mIds; }

    private:
        friend class KxregDictionaryLoader;
        std::vector<ushort> mIds;
        std::vector<V> mValues;
    };

    // Inclusive product id range; "others" is the whole range.
    struct ProdIdRange
    {
        ushort low = 0x0000;
        ushort high = 0xFFFF;

        bool contains(ushort productId) const { return low <= productId && productId <= high; }
        bool isOthers() const { return low == 0x0000 && high == 0xFFFF; }
        bool operator==(const ProdIdRange& other) const
        {
            return low == other.low && high == other.high;
        }
    };

    // One item definition: which registers serve the path on which products.
    struct Path
    {
        enum Conversion : quint8 { Value = 0, Index = 1, Mask = 2, Equal = 3 };
        enum AltKxregType : quint8 { ByPriority = 0, ByValue = 1 };

        struct KxregConversion
        {
            const Kxreg* kxregDef = nullptr; // not owned
            Conversion conversion = Value;
            qint32 param = -1; // index, mask bits or compared number; -1 for Value
        };
        using Conversions = Span<KxregConversion>;

        // One product entry; an entry without conversions marks products that
        // have no register for this path.
        struct Kxregs
        {
            ProdIdRange range;
            AltKxregType altType = ByPriority;
            Conversions conversions; // in priority order, 0 highest
        };

        // Both refer to the built-in tables' text where they come from there.
        QString path;
        QString ipath; // empty when the item has none
        Span<Kxregs> kxregs;

        // The conversions of the entry that serves the product: the first
        // entry whose range holds it, else the last "others" entry. kxregId 0
        // asks for any register; any other id must be used by the entry. Null
        // when nothing serves; stores the entry's altType when not null.
        const Conversions* findKxregConversionsForProduct(ushort productId, ushort kxregId,
                                                          AltKxregType* altType) const;
    };

    // A path with the position of a register among the conversions of the
    // product entry that named it.
    using PathSlot = std::pair<const Path*, int>;
    using RangedKxreg = std::pair<ProdIdRange, const Kxreg*>;

    // An empty dictionary: it knows no register and no path.
    KxregDictionary();
    ~KxregDictionary();
    KxregDictionary(KxregDictionary&&) noexcept;
    KxregDictionary& operator=(KxregDictionary&&) noexcept;
    KxregDictionary(const KxregDictionary&) = delete;
    KxregDictionary& operator=(const KxregDictionary&) = delete;

    // "/Dc/[0]/[1]/Voltage" and "/Dc/3/12/Voltage" both give "/Dc/%i/%i/Voltage".
    static QString normalizeIPath(QString path);

    bool isEmpty() const { return mPathOrder.empty(); }
    // How many item paths it defines.
    qsizetype pathCount() const { return qsizetype(mPathOrder.size()); }

    // The definition of an item path, or null; a later definition of a path
    // replaced the earlier.
    const Path* path(QStringView path) const;
    // The definition of an item path, else of the ipath the path is an
    // instance of ("/Dc/3/12/Voltage" of "/Dc/[0]/[1]/Voltage"), or null.
    const Path* pathOrInstance(const QString& path) const;
    // The register definition that serves the product under the id: the
    // first ranged one that holds it, else the last "others" one, or null.
    const Kxreg* kxregForProduct(ushort kxregId, ushort productId) const;

    // Every path's definition, sorted by its text.
    const std::vector<const Path*>& paths() const { return mPathOrder; }
    // Normalised ipath -> definition.
    const QHash<QString, const Path*>& pathsByIpath() const { return mPathsByIpath; }
    // Register id -> every path slot that names it, the path read last first.
    const IdIndex<PathSlot>& pathsByKxreg() const { return mPathsByKxreg; }
    // Register id -> one pair per accepted conversion, in loading order.
    const IdIndex<RangedKxreg>& kxregsById() const { return mKxregsById; }

private:
    friend class KxregDictionaryLoader;

    // Owners of every record the indexes point to. The paths, their product
    // entries and the entries' conversions each lie in one pool, filled once
    // by the loader, instead of a heap block for every record and list: the
    // built-in tables have some 3,900 paths.
    std::vector<std::unique_ptr<Kxreg>> mKxregs;
    std::vector<Path> mPaths;
    std::vector<Path::Kxregs> mEntries;
    std::vector<Path::KxregConversion> mConversions;

    // The paths sorted by their text (lookupKeyLess), one for each text (the
    // one read last).
    std::vector<const Path*> mPathOrder;
    QHash<QString, const Path*> mPathsByIpath;
    IdIndex<PathSlot> mPathsByKxreg;
    IdIndex<RangedKxreg> mKxregsById;
};
