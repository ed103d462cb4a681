#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <vector>

class QQmlApplicationEngine;

// Serves the rows of the product definition file (products.json) by product
// id, to the product script in QML and to the gateway code. The rows are read
// once at start-up into a process-wide table and only read afterwards, so no
// lock is needed; the object itself holds no state and exists only to be a
// QML context property.
class ProductsHelper : public QObject
{
    Q_OBJECT

public:
    explicit ProductsHelper(QObject* parent = nullptr);

    // Fills the hash from the file at path unless it already holds rows; a
    // failed load leaves it empty so that a later call tries again. The engine
    // is not used; start-up passes it to keep the call uniform with the other
    // QML helpers.
    static void init(QQmlApplicationEngine& engine, const QString& path);
    // The same without an engine, for a start-up that reads the file on a
    // worker thread before any engine exists; nothing may read the rows
    // until it has returned.
    static void load(const QString& path);

    // A copy of the product's row, or an empty object. QML picks the overload
    // by argument type: a number the first, a text the second.
    Q_INVOKABLE static QJsonObject device(unsigned long productId);
    // The text is read as an unsigned decimal number; anything else reads as 0.
    Q_INVOKABLE static QJsonObject device(const QString& productId);

    // The NQ gateway products.
    static bool isOrlinDevice(unsigned long productId);
    // The cellular gateway products.
    static bool isStrevin(unsigned long productId);
    // The row's "model"; empty when the id or the key is missing.
    static QString modelFromType(unsigned long productId);

    // The catalogue names device pages by file name, while the pages live in
    // the folder of their area under qrc:/qml. The URL of the page file of
    // that name, or empty while no such page is built into the program.
    // Plain file names only: anything with a path separator gives empty.
    Q_INVOKABLE static QString pageUrl(const QString& fileName);

private:
    // Each row is kept in its CBOR encoding, one after the other in
    // mRowTexts, and decoded again when asked for: a parsed row costs about
    // ten times its encoding, and the product script keeps the few it asks
    // for. Sorted by id, one row for each id.
    struct Row
    {
        unsigned long id = 0;
        qsizetype at = 0;
        qsizetype size = 0;
    };
    static const Row* find(unsigned long productId);

    static std::vector<Row> mRows;
    static QByteArray mRowTexts;
};
