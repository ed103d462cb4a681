#include "devices/products/ProductsHelper.h"

#include <TcProductFamilies.h>

#include <QtCore/QCborMap>
#include <QtCore/QCborStreamWriter>
#include <QtCore/QCborValue>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>
#include <QtCore/QResource>

#include <algorithm>

std::vector<ProductsHelper::Row> ProductsHelper::mRows;
QByteArray ProductsHelper::mRowTexts;

namespace {

// A resource entry's kind and its children's names, read from the resource
// tree alone. A directory iterator asks every file it passes whether it is
// one, which reads the file's length from its data: the walk below touched
// all of the page files' pages in the program's image that way.
class ResourceEntry : public QResource
{
public:
    explicit ResourceEntry(const QString& path) : QResource(path) {}
    using QResource::children;
    using QResource::isDir;
};

// The page files under a resource folder by file name: their paths one
// after another in one text, and an entry for each sorted by the file name
// (a hash of two strings for each of some 700 pages held 0.2 MB). Of two
// pages of one name the first by path wins, in a fixed order. Resources are
// never hidden, so names that start with a dot count too; no folder of the
// tree is named like a page.
class PageFiles
{
public:
    explicit PageFiles(const QString& folder)
    {
        walk(folder);
        const auto byNameThenPath = [this](const Entry& a, const Entry& b) {
            const int byName = name(a).compare(name(b));
            return byName != 0 ? byName < 0 : path(a) < path(b);
        };
        std::sort(mEntries.begin(), mEntries.end(), byNameThenPath);
        mEntries.erase(
            std::unique(mEntries.begin(), mEntries.end(),
                        [this](const Entry& a, const Entry& b) { return name(a) == name(b); }),
            mEntries.end());
        mEntries.shrink_to_fit();
        mPaths.squeeze();
    }

    // The path of the page of that file name, or empty.
    QString pathOf(QStringView fileName) const
    {
        const auto it = std::lower_bound(
            mEntries.begin(), mEntries.end(), fileName,
            [this](const Entry& e, QStringView wanted) { return name(e) < wanted; });
        return it != mEntries.end() && name(*it) == fileName ? path(*it).toString() : QString();
    }

private:
    struct Entry
    {
        qsizetype at = 0;     // of the path in mPaths
        qsizetype size = 0;   // of the path
        qsizetype nameAt = 0; // of the file name in the path
    };

    QStringView path(const Entry& e) const { return QStringView(mPaths).mid(e.at, e.size); }
    QStringView name(const Entry& e) const { return path(e).mid(e.nameAt); }

    void walk(const QString& folder)
    {
        const QStringList names = ResourceEntry(folder).children();
        for (const QString& name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            if (name.endsWith(QLatin1String(".qml"), Qt::CaseInsensitive)) {
                mEntries.push_back({mPaths.size(), path.size(), folder.size() + 1});
                mPaths += path;
            } else if (ResourceEntry(path).isDir()) {
                walk(path);
            }
        }
    }

    QString mPaths;
    std::vector<Entry> mEntries;
};
} // namespace

ProductsHelper::ProductsHelper(QObject* parent) : QObject(parent) {}

void ProductsHelper::init(QQmlApplicationEngine& engine, const QString& path)
{
    Q_UNUSED(engine);
    load(path);
}

void ProductsHelper::load(const QString& path)
{
    if (!mRows.empty())
        return;

    // Every failure is silent: the product script copes with empty rows.
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QByteArray data = file.readAll();
    file.close();

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject root = doc.object();
    if (!root.contains(QLatin1String("products")))
        return;

    const QJsonArray rows = root.value(QLatin1String("products")).toArray();
    std::vector<Row> found;
    found.reserve(size_t(rows.size()));
    // Written straight into one buffer, which the encoding never outgrows:
    // it is shorter than the JSON text.
    QByteArray texts;
    texts.reserve(data.size());
    QCborStreamWriter writer(&texts);
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        QString id = row.value(QLatin1String("id")).toString();
        if (id.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            id.remove(0, 2);
        bool ok = false;
        unsigned long productId = id.toULong(&ok, 16);
        if (!ok)
            productId = 0;
        const qsizetype at = texts.size();
        QCborValue::fromJsonValue(row).toCbor(writer);
        found.push_back({productId, at, texts.size() - at});
    }
    // A later row with the same id replaces the earlier one: of each run of
    // one id after the stable sort, the last stays.
    std::stable_sort(found.begin(), found.end(),
                     [](const Row& a, const Row& b) { return a.id < b.id; });
    auto kept = found.begin();
    for (auto it = found.begin(); it != found.end(); ++it) {
        if (kept != found.begin() && (kept - 1)->id == it->id)
            *(kept - 1) = *it;
        else
            *kept++ = *it;
    }
    found.erase(kept, found.end());
    found.shrink_to_fit();
    texts.squeeze();
    mRowTexts = texts;
    mRows = std::move(found);
}

const ProductsHelper::Row* ProductsHelper::find(unsigned long productId)
{
    const auto it = std::lower_bound(mRows.begin(), mRows.end(), productId,
                                     [](const Row& row, unsigned long id) { return row.id < id; });
    return it != mRows.end() && it->id == productId ? &*it : nullptr;
}

QJsonObject ProductsHelper::device(unsigned long productId)
{
    const Row* row = find(productId);
    if (!row)
        return {};
    return QCborValue::fromCbor(QByteArray::fromRawData(mRowTexts.constData() + row->at, row->size))
        .toMap()
        .toJsonObject();
}

QJsonObject ProductsHelper::device(const QString& productId)
{
    bool ok = false;
    const unsigned long id = productId.toULong(&ok, 10);
    return device(ok ? id : 0UL);
}

bool ProductsHelper::isOrlinDevice(unsigned long productId)
{
    return (productId >= 0xC001 && productId <= 0xC003) ||
           (productId >= 0xC006 && productId <= 0xC01F);
}

bool ProductsHelper::isStrevin(unsigned long productId)
{
    return TcProductFamilies::isStrevin(productId);
}

QString ProductsHelper::modelFromType(unsigned long productId)
{
    return device(productId).value(QLatin1String("model")).toString();
}

QString ProductsHelper::pageUrl(const QString& fileName)
{
    // Resources do not change during the run: the folders are walked once.
    static const PageFiles pages(QStringLiteral(":/qml"));
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) ||
        fileName.contains(QLatin1Char('\\')))
        return {};
    const QString path = pages.pathOf(fileName);
    return path.isEmpty() ? QString() : QStringLiteral("qrc") + path;
}
