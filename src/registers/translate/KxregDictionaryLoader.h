#pragma once

#include "registers/support/KxregCodec.h"
#include "registers/tables/KxregTables.h"
#include "registers/translate/KxregDictionary.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <utility>
#include <vector>

// Builds a register dictionary from the register file and the item-list
// file. A record the files get wrong is logged and left out (or repaired,
// where the fault is only a missing leading slash); nothing a file holds
// makes loading fail, and a missing or unreadable file loads as an empty
// list without a message.
class KxregDictionaryLoader
{
public:
    using Deserializers = QHash<ushort, KxregDecoder>;
    using Serializers = QHash<ushort, KxregEncoder>;

    // Entries of the tables (either may be null) replace the translators the
    // files name for their register ids; they are copied, so the tables need
    // not outlive the call.
    static KxregDictionary load(const QString& kxregsFile, const QString& itemListFile,
                                const Deserializers* deserializers = nullptr,
                                const Serializers* serializers = nullptr);
    // The same from tables already read: the built-in ones, or those of
    // two files (either may be one without register or item entries).
    static KxregDictionary load(const KxregTables& kxregs, const KxregTables& items,
                                const Deserializers* deserializers = nullptr,
                                const Serializers* serializers = nullptr);

private:
    using Kxreg = KxregDictionary::Kxreg;
    using Path = KxregDictionary::Path;

    // One selector of an item with its atom texts, before they are resolved.
    struct Selection
    {
        QString selector;
        QStringList atoms;
        Path::AltKxregType altType = Path::ByPriority;
    };

    // A register named in an onChangeRetrieve list; resolved once every
    // register is read, since it may come later in the file.
    struct PendingRetrieve
    {
        Kxreg* owner;
        QString target;
    };

    KxregDictionaryLoader(const Deserializers* deserializers, const Serializers* serializers);

    // The register file.
    void readKxregs(const KxregTables& kxregs);
    std::unique_ptr<Kxreg> readKxreg(const KxregTables& t, const KxregTables::Register& o);
    void readTranslators(Kxreg* def, const QString& translateFunction, const QString& type,
                         ushort scale) const;
    void readRetrieve(Kxreg* def, const KxregTables& t, const KxregTables::Value& retrieve);
    static bool hasFlag(const KxregTables& t, const KxregTables::Value& flags, QLatin1String word);
    void resolveRetrieves();

    // The item-list file.
    void readItems(const KxregTables& items);
    void readItem(const KxregTables& t, const KxregTables::Item& o);
    static QList<Selection> readSelections(const QString& path, const KxregTables& t,
                                           const KxregTables::Value& kxreg);
    static bool readRange(const QString& path, const QString& selector,
                          KxregDictionary::ProdIdRange* range);
    bool readEntry(const QString& path, const Selection& selection, Path::Kxregs* entry,
                   quint32* conversionCount);
    bool readConversion(const QString& path, const QString& atomText, Path::AltKxregType altType,
                        Path::KxregConversion* conversion);
    // Once every item is read: the runs become spans of the pools, and the
    // look-ups are built.
    void indexPaths();
    template <typename V>
    static void fillIndex(KxregDictionary::IdIndex<V>* index,
                          std::vector<std::pair<ushort, V>> records);

    // Definitions no path uses are dropped once both files are read.
    void dropUnusedKxregs();

    const Deserializers* mDeserializers = nullptr;
    const Serializers* mSerializers = nullptr;
    KxregDictionary mDictionary;
    QHash<QString, Kxreg*> mKxregsByName;
    QSet<QString> mUnusedNames;
    QList<PendingRetrieve> mPendingRetrieves;
    QSet<const Kxreg*> mUsedDefs;

    // Where the records of a path (its entries) or of an entry (its
    // conversions) lie in their pool, as the pools may still move.
    struct Run
    {
        quint32 first = 0;
        quint32 size = 0;
    };
    std::vector<Run> mEntryRuns;      // one for each path
    std::vector<Run> mConversionRuns; // one for each entry
    std::vector<std::pair<ushort, KxregDictionary::RangedKxreg>> mRangedKxregs;
};
