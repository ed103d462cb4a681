#pragma once

#include "KxIf.h"
#include "KxQItem.h"
#include "KxregCodec.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMultiHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <cstdint>
#include <functional>
#include <utility>

class KxregItem;

// The register dictionary and one device's side of it.
//
// The static part is the dictionary: loaded once per process by init() from
// the register and item files, read-only afterwards, and shared by every
// device. The records stay at fixed addresses until the process ends, because
// every translator keeps pointers to them.
//
// An instance belongs to one device service: it turns the device's register
// notifications into values of the items below the device's service item,
// item reads into publishRequest() and item writes into setRequest(). It
// sends nothing itself; the device service queues what the signals ask for.
class KxregDataTranslator : public QObject
{
    Q_OBJECT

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
        enum Conversion { Value = 0, Index = 1, Mask = 2, Equal = 3 };
        enum AltKxregType { ByPriority = 0, ByValue = 1 };

        struct KxregConversion
        {
            const Kxreg* kxregDef = nullptr; // not owned
            Conversion conversion = Value;
            qint32 param = -1; // index, mask bits or compared number; -1 for Value
        };

        // One product entry; an entry without conversions marks products that
        // have no register for this path.
        struct Kxregs
        {
            ProdIdRange range;
            QList<KxregConversion> conversions; // in priority order, 0 highest
            AltKxregType altType = ByPriority;
        };

        QString path;
        QString ipath; // empty when the item has none
        QList<Kxregs> kxregs;

        // The conversions of the entry that serves the product: the first
        // entry whose range holds it, else the last "others" entry. kxregId 0
        // asks for any register; any other id must be used by the entry. Null
        // when nothing serves; stores the entry's altType when not null.
        const QList<KxregConversion>* findKxregConversionsForProduct(ushort productId,
                                                                     ushort kxregId,
                                                                     AltKxregType* altType) const;
    };

    // Used only while loading: one selector with its atom texts.
    struct KxregPropItem
    {
        QString selector;
        QStringList kxregs;
        Path::AltKxregType altType = Path::ByPriority;
    };

    using Deserializers = QHash<ushort, KxregDecoder>;
    using Serializers = QHash<ushort, KxregEncoder>;

    // Loads the dictionary once per process; later calls return at once.
    // Entries of the tables (either may be null) replace the translators the
    // files name for their register ids.
    static void init(const QString& kxregsFile, const QString& itemListFile,
                     const Deserializers* deserializers, const Serializers* serializers);
    // "/Dc/[0]/[1]/Voltage" and "/Dc/3/12/Voltage" both give "/Dc/%i/%i/Voltage".
    static QString normalizeIPath(QString path);

    // Filled by init() only, read-only afterwards.
    static QHash<QString, const Path*> pathsByPath;
    static QHash<QString, const Path*> pathsByIpath;
    static QMultiHash<ushort, std::pair<const Path*, int>> pathsByKxreg;
    static QHash<ushort, QList<std::pair<ProdIdRange, const Kxreg*>>> kxregsById;

    // Forgets the whole dictionary so the next init() loads again. For tests
    // and fuzzers only: no translator may exist while it runs.
    static void resetDictionary();

    // How the translator resets the register items of its device when a
    // register asks for its dependants to be read again. The service library
    // owns the register items and their properties, so it hands these in;
    // without them every leaf item below the service item counts and a reset
    // sets it Idle and asks again for its value while it is watched.
    struct ItemHooks
    {
        // False for items that must not be reset (local items, items kept
        // over a disconnect, items that are no register items).
        std::function<bool(KxQItem* item)> isResettable;
        std::function<void(KxQItem* item)> reset;
    };

    KxregDataTranslator(KxQItem* rootItem, ushort productId, QObject* parent = nullptr);
    ~KxregDataTranslator() override;

    void setItemHooks(ItemHooks hooks);

    KxQItem* rootItem() const { return mRootItem; }
    ushort productId() const { return mProductId; }

    // `path` is the item's path relative to the service item.
    void requestValue(KxQItem* item, const QString& path);
    void updateItem(ushort kxregId, const QList<QVariant>& values, KxQItem::State state);
    void publish(const KxIf::Message& message);
    void handleAck(ushort ackedId, int result);
    // A register item (KxregItem) passes through its KxQItem base; the path
    // of the item below the service item selects the definition.
    void setValue(KxQItem* item, const QVariant& value);

    // Forgets the device's cached values, payloads and active alternatives
    // (the device disconnected).
    void clearDeviceData();

    QHash<ushort, QList<QVariant>> kxregValues;
    QHash<ushort, QByteArray> rawPayloads;
    QHash<const Path*, int> activeAlternative;

signals:
    void publishRequest(uint16_t id);
    void setRequest(uint16_t id, QByteArray data);

private:
    const Kxreg* definitionFor(ushort kxregId) const;
    void resetDependants(const Kxreg* def, ushort kxregId);
    void resetItem(KxQItem* item);
    bool isResettable(KxQItem* item) const;
    void refuseWrite(KxQItem* item, ushort kxregId);
    void deviceRefused(ushort kxregId);
    static bool isFailure(qint32 result);
    static bool isRefusal(qint32 result);

    KxQItem* mRootItem = nullptr; // not owned
    ushort mProductId = 0;
    ItemHooks mHooks;
};
