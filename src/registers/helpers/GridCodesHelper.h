#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <future>

// The grid-code definitions (grid_codes.json) for the grid-code editor
// pages: which grid codes exist, their names and information tables, and
// per grid code the limits, step, decimals, unit, texts, allowed values and
// default of each register it prescribes. Register names are resolved to ids
// through KxRegsHelper while loading, so the dictionary must be loaded first.
class GridCodesHelper : public QObject
{
    Q_OBJECT
public:
    enum ItemStyle { Checkbox = 0, Group, DropDownList, Text, Value, Other };
    Q_ENUM(ItemStyle)

    // One register's rules within one grid code. A default value (zeros,
    // empty texts, valid false) answers every query that finds nothing.
    struct KxRegData
    {
        quint16 kxReg = 0;
        QString name;
        QString description;
        QString remark;
        QString unit;
        QString related;
        float minValue = 0;
        float maxValue = 0;
        float range = 0;
        float stepSize = 0;
        quint8 decimals = 0;
        QMap<float, QString> validValues;
        bool valid = false;
        QVariant defaultValue;
    };

    // A setting item: a register (kxRegData) or a group (items).
    struct ItemData
    {
        KxRegData kxRegData;
        QList<ItemData> items;
    };

    // A table of protection or reconnection parameters, for display only.
    struct GridCodeInfo
    {
        struct HeaderData
        {
            QString description;
            QString style;
        };
        struct EntryData
        {
            QString name;
            QString style;
            QString time;
            QString value;
            QString range;
        };
        QList<HeaderData> headers;
        QList<EntryData> entries;
        QString remark;
    };

    struct GridCodeData
    {
        qint16 id = 0;
        QString name;
        QString notes;
        quint16 version = 0;
        bool neutralByPassed = false;
        QList<ItemData> items;
        QList<GridCodeInfo> infos;
    };

    static const QString gridCodesDefaultJsonPath;
    static const char* const TAG;

    using GridCodes = QHash<qint16, GridCodeData>;
    // The grid codes of a file by id; a later one with the same id replaces
    // an earlier one. Touches no object, so it may run on any thread once
    // the register dictionary is loaded.
    static GridCodes readGridCodes(const QString& jsonPath);
    // Loads gridCodesDefaultJsonPath.
    GridCodesHelper();
    // Takes the grid codes from a read that may still be running; the first
    // query waits for it.
    explicit GridCodesHelper(std::shared_future<GridCodes> pending);

    // Adds the grid codes of a file; one with an id already loaded replaces it.
    Q_INVOKABLE void loadGridCodesData(const QString& jsonPath = gridCodesDefaultJsonPath);

    Q_INVOKABLE QList<qint16> getGridCodesList() const;
    Q_INVOKABLE bool isNeutralByPassed(qint16 gridCode) const;
    Q_INVOKABLE QString getGridCodeProperty(qint16 gridCode, const QString& propertyName) const;
    Q_INVOKABLE QVariantList getGridCodeInfo(quint16 gridCode) const;
    Q_INVOKABLE QVariant getKxRegProperty(qint16 gridCode, quint16 kxReg,
                                          const QString& propertyName) const;

    Q_INVOKABLE bool getKxRegValid(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE float getKxRegMaxValue(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE float getKxRegMinValue(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE float getKxRegRange(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE float getKxRegStepSize(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE quint8 getKxRegDecimals(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE QString getKxRegUnit(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE QString getKxRegRelated(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE QVariantMap getKxRegValidValues(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE QVariant getKxRegDefaultValue(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE QString getKxRegName(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE QString getKxRegDescription(qint16 gridCode, quint16 kxReg) const;
    Q_INVOKABLE QString getKxRegRemark(qint16 gridCode, quint16 kxReg) const;

    static ItemStyle getItemStyleFromStr(const QString& style);
    // Decimals shown for a step: the first n of 1..11 for which step * 10^n
    // is whole (so a whole step shows 1 decimal), 12 when none is, 0 for a
    // step that is not positive.
    static quint8 getDecimalsFromStepSize(float step);

private:
    static ItemData parseItemData(const QJsonObject& item);
    static GridCodeInfo parseGridCodeInfo(const QJsonObject& info);
    static KxRegData getKxRegDataFromJsonValue(const QJsonObject& item, ItemStyle style);
    static float getFloatFromJsonObj(const QJsonObject& object, const QString& key);

    // The leaf of a register under a grid code; an invalid one when none.
    const KxRegData& getKxRegData(qint16 gridCode, quint16 kxReg) const;
    const GridCodes& codes() const;
    using LeafIndex = QHash<quint16, KxRegData>;
    static void indexLeaves(const ItemData& item, LeafIndex* index);

    // Both only touched on the object's thread; a pending read is taken over
    // by the first call that needs the codes.
    mutable std::shared_future<GridCodes> mPending;
    mutable GridCodes mGridCodes;
    // Every row asks a dozen properties of its register each time the grid
    // code changes: a code's leaves are indexed by register on its first
    // look-up, and the index goes when a load replaces codes.
    mutable QHash<qint16, LeafIndex> mLeafIndex;
};
