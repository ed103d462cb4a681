#pragma once

#include "registers/tables/KxregTables.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>
#include <vector>

// Look-ups over the register dictionary (kxregs.json) and the item-path list
// (item_list.json): register names, register ids and item paths per product,
// register properties and the byte size of a register type. The tables are
// static and loaded once by init() at start-up, from the built-in files in
// the form prepared at build time; the QObject instance only
// makes the same static look-ups callable from QML.
class KxRegsHelper : public QObject
{
    Q_OBJECT
public:
    // One register of the dictionary. A default value (empty texts, zeros)
    // is what every look-up returns when it finds nothing.
    struct KxRegProps
    {
        QString id; // the "id" text as written in the dictionary, e.g. "0x0100"
        quint16 code = 0;
        QString name;
        QString type;
        quint8 byteSize = 0;
    };

    // One item path of the item-path list.
    struct KxItemProps
    {
        QString name;
        QString path;
        // Registers serving the path on every product without a list of its own.
        QList<quint16> kxRegCodes;
        // Product id to the registers serving the path on that product; an
        // empty list means the product has no register for the path.
        QHash<quint16, QList<quint16>> productSpecificKxRegCodes;
    };

    static const QString kxRegsDefinitionDefaultJsonPath;
    static const QString kxRegsPathsDefaultJsonPath;
    static const char* const TAG;

    KxRegsHelper();

    // Loads the built-in dictionary and item-path list; returns null.
    static void* init();
    static QHash<QString, quint16> loadKxRegDataDefinition(const QString& path);
    static QHash<QString, KxItemProps> loadKxRegItemsDefinition(const QString& path);
    static QSet<quint16> getProductIdsFromStr(const QString& text);

    Q_INVOKABLE static quint16 getKxRegCodeFromItemPath(const QString& path, quint16 productId = 0);
    Q_INVOKABLE static QString getKxRegNameFromItemPath(const QString& path, quint16 productId = 0);
    Q_INVOKABLE static quint16 getKxRegCodeFromKxRegName(const QString& kxRegName);
    Q_INVOKABLE static QString getKxRegNameFromKxRegCode(quint16 kxRegCode);
    Q_INVOKABLE static QString getItemPathFromKxRegCode(quint16 kxRegCode, quint16 productId = 0);
    Q_INVOKABLE static QString getItemPathFromKxRegName(const QString& kxRegName,
                                                        quint16 productId = 0);
    Q_INVOKABLE static KxRegsHelper::KxRegProps getKxRegPropsFromCode(quint16 kxRegCode);
    Q_INVOKABLE static KxRegsHelper::KxRegProps getKxRegPropsFromName(const QString& kxRegName);
    Q_INVOKABLE static KxRegsHelper::KxRegProps getKxRegPropsFromItemPath(const QString& path,
                                                                          quint16 productId = 0);
    Q_INVOKABLE static quint8 getByteSizeOfKxRegFromType(const QString& type);

    // Register expressions of the item-path list. Classification works on
    // the expression as written; only the parts of alternatives are trimmed.
    static bool isKxRegDefAlternativesOnPresence(QString expression);
    static bool isKxRegDefAlternativesOnValue(QString expression);
    static bool isKxRegDefComparison(QString expression);
    static bool isKxRegDefAndWise(QString expression);
    static bool isKxRegDefIndexable(QString expression);
    static bool isKxRegRegularDef(QString expression);
    static QString getKxRegNameFromIndexableDef(QString expression);
    static QString getKxRegNameFromComparisonDef(QString expression);
    static QString getKxRegNameFromAndWiseDef(QString expression);
    static QStringList getKxRegNameFromAlternativesOnPresence(QString expression);
    static QStringList getKxRegNameFromAlternativesOnValue(QString expression);
    static QStringList getKxRegNamesFromStringDef(QString expression);
    static QStringList getKxRegNamesFromJsonValue(QJsonValue value);
    static QStringList getKxRegNamesFromJsonArray(QJsonArray array);

private:
    // A run of register codes in itemCodes.
    struct CodeRun
    {
        quint32 at = 0;
        quint32 size = 0;
    };

    // The registers of one product's own list for an item path.
    struct ProductCodes
    {
        quint16 productId = 0;
        CodeRun codes;
    };

    // The look-up form of one item path's registers. The codes of every row
    // sit in one pool, so a row allocates nothing of its own.
    struct ItemRow
    {
        QString path;
        CodeRun codes;
        // The row's product lists in itemProductCodes, sorted by product id.
        quint32 productsAt = 0;
        quint32 productsCount = 0;

        // The registers of the product's own list, or null when it has none.
        const CodeRun* codesOfProduct(quint16 productId) const;
    };

    static bool runHolds(CodeRun run, quint16 code);
    static quint16 firstOfRun(CodeRun run);
    static CodeRun addRun(const QList<quint16>& codes, std::vector<quint16>& pool);
    static QStringList namesOfAlternatives(const QString& expression, QChar separator);
    static void loadRegisters(const KxregTables& tables);
    static QHash<QString, KxItemProps> loadItems(const KxregTables& tables);
    // The names of a "kxreg" value, as getKxRegNamesFromJsonValue() gives
    // them for the same JSON value.
    static QStringList namesOfValue(const KxregTables& tables, const KxregTables::Value& value);
    static void keepItems(const QHash<QString, KxItemProps>& items,
                          const QHash<quint16, QSet<QString>>& pathsOfCode);
    static const ItemRow* findItem(const std::vector<ItemRow>& rows, const QString& path);

    // One register of the dictionary, its texts in the tables it came from.
    struct RegisterRow
    {
        quint16 code = 0;
        quint8 byteSize = 0;
        KxregTables::Text id;
        KxregTables::Text name;
        KxregTables::Text type;
    };
    struct NameRow
    {
        KxregTables::Text name;
        quint16 code = 0;
    };
    static QString registerText(KxregTables::Text text);
    static const NameRow* findName(QStringView name);

    // Written only by the loaders at start-up, read-only afterwards. The
    // rows refer to the texts of the register tables (the program's own
    // pool for the built-in ones) instead of a hash of copies of each.
    static std::optional<KxregTables> registerTables;
    // Sorted by code, one for each code (the one read last).
    static std::vector<RegisterRow> registerRows;
    // Sorted by name (lookupKeyLess), one for each name (the one read last).
    static std::vector<NameRow> registerNames;
    // Sorted by path.
    static std::vector<ItemRow> itemRows;
    static std::vector<quint16> itemCodes;
    static std::vector<ProductCodes> itemProductCodes;
    // (register code, index into itemRows), sorted; one pair for every path
    // that names the register.
    static std::vector<std::pair<quint16, int>> itemRowsByCode;
};

Q_DECLARE_METATYPE(KxRegsHelper::KxRegProps)
