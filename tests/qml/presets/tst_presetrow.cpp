// The battery preset row and its editor over a real preset store in a
// temporary folder: what "Create preset" stores (read back with the sqlite3
// tool), the order of the writes when a preset is applied to a device, and
// where the editor stands after a save or a removal.
#include "app/shell/DesktopColorScheme.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtSql/QSqlDatabase>
#include <QtTest/QtTest>

#include <memory>

// Links the module's static plugin into this program, which the page's "import qml" relies on. The
// macro has to stand at file scope, outside the namespace below.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// Has to be the very name the preset store opens its database under: both the file's name and the
// connection's name are derived from it.
const QString kDbName = QStringLiteral("Battery_Presets");

// A 24 V charger: every item notes its writes in one journal on the page.
const char* kPage = R"(
import QtQuick
import qml

Window {
    id: page
    width: 480
    height: 800
    visible: true
    property var journal: []
    property bool connected: true
    property Item stackView: stack
    property alias row: row

    component Rec: ZUdiItem {
        property string tag: ""
        function setValue(v) {
            page.journal = page.journal.concat([[tag, v]])
            value = v
            valid = true
        }
    }

    // A real item set with a family's battery group of its own.
    property ProductZUdiItems set: ProductZUdiItems {
        property QtObject battery_settings: QtObject {
            property ZUdiItem batteryType: Rec { tag: "type"; value: 255; valid: true }
            property ZUdiItem absorptionVoltage: Rec { tag: "abs"; value: 28.8; valid: true }
            property ZUdiItem absorptionMaxTime: Rec { tag: "absTime"; value: 3; valid: true }
            property ZUdiItem floatVoltage: Rec { tag: "float"; value: 27.6; valid: true }
            property ZUdiItem storageVoltage: Rec { tag: "storage"; value: 26.4; valid: true }
            property ZUdiItem equalizationVoltage: Rec { tag: "eq"; value: 32.4; valid: true }
            property ZUdiItem autoEqualize: Rec { tag: "autoEq"; value: 0; valid: true }
            property ZUdiItem temperatureCompensation: Rec { tag: "tempComp"; value: -32.4; valid: true }
            property ZUdiItem lowBatteryTempCurrent: Rec { tag: "lowTempCurrent" }
            property ZUdiItem lowBatteryTempLevel: Rec { tag: "lowTempLevel"; value: 5; valid: true }
            property ZUdiItem tailCurrent: Rec { tag: "tail"; value: 2; valid: true }
        }
    }

    function writes() { return JSON.stringify(journal) }
    function clearWrites() { journal = [] }
    function indexOf(name) {
        for (var i = 0; i < row.listModel.count; ++i) {
            if (row.listModel.get(i).name === name)
                return i
        }
        return -1
    }
    function names() {
        var list = []
        for (var i = 0; i < row.listModel.count; ++i)
            list.push(row.listModel.get(i).name)
        return JSON.stringify(list)
    }
    function editor() { return row.dialogLoader.item }

    Item {
        id: stack
        anchors.fill: parent
    }

    SettingItemBatteryPresets {
        id: row
        width: 480
        name: "Battery preset"
        items: page.set
        batteryVoltageFactor: 2
        factoryPresetTailCurrentMultiplier: 2
        hasStorage: true
        hasTailCurrent: true
    }
}
)";

// QML's local storage keeps a database under "Databases" in the engine's storage path, in a file
// named by the MD5 of the database name in hex. The result has no extension; query() adds
// ".sqlite".
QString fileBase(const QString& storage)
{
    const QByteArray id =
        QCryptographicHash::hash(kDbName.toUtf8(), QCryptographicHash::Md5).toHex();
    return storage + QStringLiteral("/Databases/") + QString::fromLatin1(id);
}

} // namespace

// Every test gets its own folder, engine and page from init(), so presets made in one test are not
// there in the next. The tests drive the page through its QML functions and properties, and check
// the stored result in the database file itself.
class TstPresetRow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void createStoresTwelveVoltValues();
    void selectWritesInOrder();
    void editorSaveAndRemoveKeepTheirPlace();

private:
    QVariant call(const char* method, const QVariant& arg = QVariant());
    QObject* row() const { return m_page->property("row").value<QObject*>(); }
    QJsonArray query(const QString& sql) const;
    void loadPage();

    // TC_SQLITE3 comes from the build and has to be a quoted string, since QStringLiteral takes
    // only a literal.
    const QString m_sqlite = QStringLiteral(TC_SQLITE3);
    DesktopColorScheme m_colorScheme{false};
    // Folder, engine and page are declared in this order because members are destroyed in reverse:
    // the page goes before its engine, and the engine before the folder with its files.
    std::unique_ptr<QTemporaryDir> m_storage;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_page;
};

// A failure here makes Qt Test skip all the test functions.
void TstPresetRow::initTestCase()
{
    QVERIFY(quickpage::prepareApplication(QStringLiteral("tst_presetrow")));
}

void TstPresetRow::init()
{
    m_storage = std::make_unique<QTemporaryDir>();
    QVERIFY(m_storage->isValid());
    // A failed check inside loadPage() returns from that function alone, though the test is still
    // marked as failed. It is therefore the last step here.
    loadPage();
}

// The storage path is set before the page is created, so that a database the page opens lands in
// the temporary folder and not in the user's default one.
void TstPresetRow::loadPage()
{
    m_engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*m_engine, m_colorScheme);
    m_engine->setOfflineStoragePath(m_storage->path());
    QQmlComponent component(m_engine.get());
    // The text is compiled from memory; the URL only gives it a name in error messages and a base
    // for relative paths, and no such resource has to exist.
    component.setData(kPage, QUrl(QStringLiteral("qrc:/tst_presetrow/Page.qml")));
    // create() hands the root object to the caller, so m_page owns it and it outlives the local
    // component. On a QML error it is null, and the check below prints the component's errors.
    m_page.reset(component.create());
    QVERIFY2(m_page, qPrintable(component.errorString()));
}

// Page and engine go first, so that nothing in QML still uses the connection when it is removed;
// Qt warns about removing one in use. The folder goes last, once the database file in it is
// closed.
void TstPresetRow::cleanup()
{
    m_page.reset();
    m_engine.reset();
    // The store's connection is process-wide and keyed by the store's name.
    const QByteArray id =
        QCryptographicHash::hash(kDbName.toUtf8(), QCryptographicHash::Md5).toHex();
    // A connection left under this name could be picked up by the next test's page, although its
    // file lies in a deleted folder.
    QSqlDatabase::removeDatabase(QString::fromLatin1(id));
    m_storage.reset();
}

// Calls a function of the page's root. QML functions take and return QVariant, so the argument
// types must be exactly that. An invalid `arg` means a call without arguments. If the call does
// not succeed the result stays invalid, which toInt() reads as 0 and toString() as an empty
// string.
QVariant TstPresetRow::call(const char* method, const QVariant& arg)
{
    QVariant result;
    QObject* target = m_page.get();
    if (arg.isValid())
        QMetaObject::invokeMethod(target, method, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, arg));
    else
        QMetaObject::invokeMethod(target, method, Q_RETURN_ARG(QVariant, result));
    return result;
}

// Reads the file from a separate process, so it sees what the store has committed and not what the
// page's model holds. Each row becomes an object keyed by column name. An empty array stands for
// no rows as well as for a run that failed or took over ten seconds.
QJsonArray TstPresetRow::query(const QString& sql) const
{
    QProcess p;
    p.start(m_sqlite, {QStringLiteral("-json"),
                       fileBase(m_storage->path()) + QStringLiteral(".sqlite"), sql});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The device's voltages are for 24 V and the row's batteryVoltageFactor is 2, so each is stored
// halved: absorption 28.8 becomes 14.4, and the temperature compensation -32.4 becomes -16.2. The
// absorption time of 3 is no voltage and stays as it is.
void TstPresetRow::createStoresTwelveVoltValues()
{
    // Nothing stored equals the device yet.
    QCOMPARE(row()->property("currentPreset").toInt(), -1);
    // The page lives in this thread, so the call runs to its end before returning and the file can
    // be read right after it.
    QMetaObject::invokeMethod(row(), "createPreset", Q_ARG(QVariant, QStringLiteral("Boat")));

    const QJsonArray rows = query(QStringLiteral(
        "SELECT abs_volt, abs_max_time, float_volt, storage_volt, eq_volt, temp_comp, "
        "tail_current, "
        "low_temp_current, adaptive_mode, builtin FROM battery_presets WHERE name = 'Boat'"));
    QCOMPARE(rows.size(), 1);
    const QJsonObject stored = rows.first().toObject();
    // QCOMPARE compares doubles with a small relative tolerance, so rounding in the division does
    // not matter.
    QCOMPARE(stored.value(QStringLiteral("abs_volt")).toDouble(), 14.4);
    QCOMPARE(stored.value(QStringLiteral("abs_max_time")).toDouble(), 3.0);
    QCOMPARE(stored.value(QStringLiteral("float_volt")).toDouble(), 13.8);
    QCOMPARE(stored.value(QStringLiteral("storage_volt")).toDouble(), 13.2);
    QCOMPARE(stored.value(QStringLiteral("eq_volt")).toDouble(), 16.2);
    QCOMPARE(stored.value(QStringLiteral("temp_comp")).toDouble(), -16.2);
    // The tail current is the device's own, not per 12 V.
    QCOMPARE(stored.value(QStringLiteral("tail_current")).toDouble(), 2.0);
    // A cut-off current without value means no limit.
    QCOMPARE(stored.value(QStringLiteral("low_temp_current")).toDouble(), 65535.0);
    // Off by the row's flags: the fixed values.
    QCOMPARE(stored.value(QStringLiteral("adaptive_mode")).toDouble(), 0.0);
    QCOMPARE(stored.value(QStringLiteral("builtin")).toInt(), 0);

    // The device now equals the new preset.
    const int boat = call("indexOf", QStringLiteral("Boat")).toInt();
    QVERIFY(boat >= 0);
    // Compared with the index found by name, so the test does not depend on where the list sorts
    // the new preset.
    QCOMPARE(row()->property("currentPreset").toInt(), boat);

    // A blank name stores nothing.
    QMetaObject::invokeMethod(row(), "createPreset", Q_ARG(QVariant, QStringLiteral("   ")));
    // Nine is "Boat" plus the eight rows a new store has without it. A row stored for the blank
    // name would make it ten.
    QCOMPARE(query(QStringLiteral("SELECT COUNT(*) AS n FROM battery_presets"))
                 .first()
                 .toObject()
                 .value(QStringLiteral("n"))
                 .toInt(),
             9);
}

// Each item's setValue() appends its tag and value to the page's one journal, so the order of the
// entries is the order of the writes across all items.
void TstPresetRow::selectWritesInOrder()
{
    const int agm = call("indexOf", QStringLiteral("AGM spiral cell")).toInt();
    QVERIFY(agm >= 0);
    // Drops whatever was noted before, so that the journal holds the writes of applyPreset()
    // alone.
    call("clearWrites");
    QMetaObject::invokeMethod(row(), "applyPreset", Q_ARG(QVariant, agm));
    // The journal crosses over as JSON text, in which JSON.stringify writes undefined and NaN
    // inside an array as null. Any of these "no value" forms therefore arrives as null.
    const QJsonArray writes = QJsonDocument::fromJson(call("writes").toString().toUtf8()).array();
    // Voltages at 24 V as plain products; the built-in tail current times
    // the charger's multiplier; the stored 65535, no low-temperature
    // cut-off, as no value (null here), which a device's scaled register takes.
    const QList<QPair<QString, QJsonValue>> expected = {
        {QStringLiteral("type"), 255},
        {QStringLiteral("abs"), 29.4},
        {QStringLiteral("absTime"), 6},
        {QStringLiteral("float"), 27.6},
        {QStringLiteral("storage"), 26.4},
        {QStringLiteral("eq"), 33},
        {QStringLiteral("autoEq"), 0},
        {QStringLiteral("tempComp"), -32.4},
        {QStringLiteral("lowTempCurrent"), QJsonValue::Null},
        {QStringLiteral("lowTempLevel"), 5},
        {QStringLiteral("tail"), 2},
    };
    // Catches a write too many at the end, which the loop over the expected entries would not
    // reach.
    QCOMPARE(writes.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QJsonArray write = writes.at(i).toArray();
        const QJsonValue value = expected.at(i).second;
        QCOMPARE(write.at(0).toString(), expected.at(i).first);
        QVERIFY2(value.isNull() ? write.at(1).isNull()
                                : qFuzzyCompare(write.at(1).toDouble(), value.toDouble()),
                 qPrintable(QStringLiteral("%1: %2").arg(
                     expected.at(i).first,
                     QString::fromUtf8(QJsonDocument(write).toJson(QJsonDocument::Compact)))));
    }
    // None of these items belongs to a device that confirms: the row says so.
    QObject* message = row()->property("messageDialog").value<QObject*>();
    // The message comes some time after the writes. This runs the event loop until the dialog
    // shows, for 15 seconds at most, and goes on as soon as it does.
    QTRY_VERIFY_WITH_TIMEOUT(message->property("visible").toBool(), 15000);
    const QString text = message->property("text").toString();
    QVERIFY2(text.contains(QLatin1String("not confirmed")), qPrintable(text));
}

// Follows one editor through a save, a removal at the end and a removal in the middle. The steps
// build on each other: the preset renamed by the save is the one the first removal takes away.
void TstPresetRow::editorSaveAndRemoveKeepTheirPlace()
{
    for (const char* name : {"aa one", "ab two", "ac three"})
        QMetaObject::invokeMethod(row(), "createPreset",
                                  Q_ARG(QVariant, QString::fromLatin1(name)));
    // Only the first one matched the device when it was made; the others are
    // stored all the same.
    QMetaObject::invokeMethod(row(), "openEditor");
    QObject* editor = call("editor").value<QObject*>();
    // The editor has to exist as soon as openEditor() returns; there is no waiting for it here.
    QVERIFY(editor);

    // Save: the index stays where it was, whichever preset now sorts there.
    const int two = call("indexOf", QStringLiteral("ab two")).toInt();
    // The preset is chosen before its fields are changed, so that the edits below belong to "ab
    // two".
    editor->setProperty("currentIndex", two);
    QObject* nameItem = editor->property("nameItem").value<QObject*>();
    QObject* floatItem = editor->property("floatVoltageItem").value<QObject*>();
    // The new name moves the preset from near the start of the list to its end, so keeping the
    // index and following the preset give different results.
    QMetaObject::invokeMethod(nameItem, "setValue", Q_ARG(QVariant, QStringLiteral("zz renamed")));
    QMetaObject::invokeMethod(floatItem, "setValue", Q_ARG(QVariant, 27.0));
    QMetaObject::invokeMethod(editor, "save");
    QCOMPARE(editor->property("currentIndex").toInt(), two);
    const QJsonArray renamed =
        query(QStringLiteral("SELECT float_volt FROM battery_presets WHERE name = 'zz renamed'"));
    QCOMPARE(renamed.size(), 1);
    // The editor takes the voltage at the device's 24 V, so the 27.0 entered above is stored as
    // 27.0 / 2 = 13.5.
    QCOMPARE(renamed.first().toObject().value(QStringLiteral("float_volt")).toDouble(), 13.5);

    // Remove at the last index: the editor moves to the new last entry.
    const int count = row()->property("listModel").value<QObject*>()->property("count").toInt();
    // With 11 entries, for example, this selects index 10; after the removal 10 entries are left
    // and the editor has to stand at 9.
    editor->setProperty("currentIndex", count - 1);
    QMetaObject::invokeMethod(editor, "remove");
    QCOMPARE(row()->property("listModel").value<QObject*>()->property("count").toInt(), count - 1);
    QCOMPARE(editor->property("currentIndex").toInt(), count - 2);
    // "zz renamed" sorted last, so it is the preset that was removed. The query shows that it has
    // left the file as well as the list.
    QVERIFY(query(QStringLiteral("SELECT name FROM battery_presets WHERE name = 'zz renamed'"))
                .isEmpty());
    // Remove in the middle: the same index, now the next preset.
    const QString next =
        QJsonDocument::fromJson(call("names").toString().toUtf8()).array().at(2).toString();
    // `next` was read at index 2 before this removal, as every later preset moves up by one.
    // Afterwards the same name has to be found at index 1.
    editor->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(editor, "remove");
    QCOMPARE(editor->property("currentIndex").toInt(), 1);
    QCOMPARE(call("indexOf", next).toInt(), 1);
}

// Creates the application object before the tests run, which the page's window needs. The class is
// declared in this source file, so moc's output is included after it.
QTEST_MAIN(TstPresetRow)
#include "tst_presetrow.moc"
