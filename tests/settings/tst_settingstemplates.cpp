/*
 * Checks that SettingsTemplates gives the same answers as a plain hash with one entry per id. The
 * hash is built from the same list of files, and both are asked about ids chosen around its keys.
 * One test uses small hand-made lists, the other the built-in files read through SettingsFile. The
 * order of the files matters in both, because a later file wins an id.
 */
#include "settings/BuiltInSettingsTables.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTemplates.h"

#include <QtCore/QDirIterator>
#include <QtCore/QHash>
#include <QtTest/QtTest>

#include <algorithm>

namespace {

// The plain form of the table: one entry per id, a later file's over an
// earlier one's. The runs must answer as it does.
QHash<uint, QString> plainTable(const QList<SettingsTemplates::File>& files)
{
    QHash<uint, QString> table;
    // Inserting an existing key replaces its value, so list order decides: a with 10 to 14, then b
    // with 12, leaves 12 to b and the other four to a.
    for (const auto& [path, ids] : files)
        for (uint id : ids)
            table.insert(id, path);
    return table;
}

// Every id of the table, its neighbours and the ends of the id range.
QList<uint> idsAround(const QHash<uint, QString>& table)
{
    QList<uint> ids{0u, 1u, 0xFFFFu, 0x10000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    // Unsigned arithmetic wraps, so the neighbours of 0 and 0xFFFFFFFF are each other and still
    // valid ids to ask for.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        ids << it.key() - 1 << it.key() << it.key() + 1;
    return ids;
}

} // namespace

class TstSettingsTemplates : public QObject
{
    Q_OBJECT
private slots:
    void answersAsOneEntryPerId_data();
    void answersAsOneEntryPerId();
    void builtInTemplatesServeTheirIds();
};

void TstSettingsTemplates::answersAsOneEntryPerId_data()
{
    QTest::addColumn<QList<SettingsTemplates::File>>("files");
    using Ids = QList<uint>;
    QTest::newRow("a later file takes the middle of a run")
        << QList<SettingsTemplates::File>{{"a", Ids{10, 11, 12, 13, 14}}, {"b", Ids{12}}};
    // Only 11 is left to a; 9, 10, 12 and 13 go to b.
    QTest::newRow("a later file takes both ends")
        << QList<SettingsTemplates::File>{{"a", Ids{10, 11, 12}}, {"b", Ids{9, 10, 12, 13}}};
    QTest::newRow("ids out of order and named twice")
        << QList<SettingsTemplates::File>{{"a", Ids{7, 3, 5, 4, 3, 6, 20}}};
    QTest::newRow("neighbouring runs of two files")
        << QList<SettingsTemplates::File>{{"a", Ids{1, 2, 3}}, {"b", Ids{4, 5}}, {"a", Ids{6}}};
    // The third entry takes 3 back from b, which gives 1 to a, 2 to b, and 3 and 4 to a.
    QTest::newRow("one file listed twice, the other between")
        << QList<SettingsTemplates::File>{{"a", Ids{1, 2}}, {"b", Ids{2, 3}}, {"a", Ids{3, 4}}};
    QTest::newRow("the ends of the id range") << QList<SettingsTemplates::File>{
        {"a", Ids{0, 1, 0xFFFFFFFEu, 0xFFFFFFFFu}}, {"b", Ids{0xFFFFFFFFu}}};
    QTest::newRow("a file without ids")
        << QList<SettingsTemplates::File>{{"a", Ids{}}, {"b", Ids{2}}, {"c", Ids{}}};
}

void TstSettingsTemplates::answersAsOneEntryPerId()
{
    QFETCH(QList<SettingsTemplates::File>, files);
    const SettingsTemplates templates(files);
    const QHash<uint, QString> plain = plainTable(files);
    QCOMPARE(templates.isEmpty(), plain.isEmpty());
    for (uint id : idsAround(plain)) {
        QCOMPARE(templates.value(id), plain.value(id));
        // An absent id gives an empty path, so presence is compared on its own.
        QCOMPARE(templates.contains(id), plain.contains(id));
    }
}

void TstSettingsTemplates::builtInTemplatesServeTheirIds()
{
    // The built-in files read here as the program reads them, in the order
    // of their names.
    QStringList paths;
    QDirIterator it(QStringLiteral(":/settings_files"), {QStringLiteral("*.vozo")}, QDir::Files);
    while (it.hasNext())
        paths << it.next();
    // QDirIterator promises no order, and the order decides which file keeps an id that two of
    // them name.
    std::sort(paths.begin(), paths.end());
    QList<SettingsTemplates::File> files;
    for (const QString& path : std::as_const(paths)) {
        SettingsFile file(path);
        QVERIFY2(file.readFile(), qPrintable(path));
        files.append({path, file.productIds});
    }
    const QHash<uint, QString> plain = plainTable(files);
    // Guards against a comparison of two nearly empty tables, which would pass and show little.
    QVERIFY(plain.size() > 1000);

    const SettingsTemplates templates = BuiltInSettingsTables::templates();
    for (uint id = 0; id <= 0xFFFF; ++id)
        QCOMPARE(templates.value(id), plain.value(id));
    for (uint id : idsAround(plain))
        QCOMPARE(templates.contains(id), plain.contains(id));
}

QTEST_GUILESS_MAIN(TstSettingsTemplates)
#include "tst_settingstemplates.moc"
