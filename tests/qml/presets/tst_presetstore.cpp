// The battery preset store as the pages reach it: the QML library opened by a
// QML engine whose offline storage lies in a temporary folder. Legacy stores
// are written with the sqlite3 tool, and what the library leaves on disk is
// read back with it, so the checks never go through the code under test.

#include "app/shell/PinHelper.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtSql/QSqlDatabase>
#include <QtTest/QtTest>

#include <memory>

// Checks a battery preset store from both sides: QML calls go in through a Session, and the
// resulting SQLite and ini files are prepared or inspected from outside the engine. Each test
// makes its own temporary folder, so no state passes between tests on disk. The tables at the top
// hold the expected schema, built-in rows and fill values, and both the legacy file builder and
// the checks read from them. Messages logged during a session are collected in a global list,
// which tests use to tell a fresh creation from a migration. Only one Session may exist at a time,
// because the log handler and the database connection are process-wide.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// Has to equal the name the library opens the store with: its hash gives the file name and the
// connection name, and the legacy ini repeats it as text.
const QString kDbName = QStringLiteral("Battery_Presets");

// Used in two ways: the array order is compared with the real table, and the version number
// decides which columns a generated legacy file gets. For 1.2 that is 8 + 2 + 6 = 16 columns, for
// 1.5 it is 26, and for 1.7 all 30. A new column goes into the array at its place in the table.
struct Column
{
    const char* name;
    const char* type;
    double since; // schema version that added it; 0 = the first schema
};

// Table order, as the file format fixes it.
const Column kColumns[] = {
    {"name", "text", 0},
    {"abs_volt", "numeric", 0},
    {"abs_max_time", "numeric", 0},
    {"float_volt", "numeric", 0},
    {"eq_volt", "numeric", 0},
    {"eq_auto_interval", "numeric", 0},
    {"temp_comp", "numeric", 0},
    {"builtin", "integer", 0},
    {"low_temp_current", "numeric", 1.1},
    {"low_temp_level", "numeric", 1.1},
    {"rebulk_voltage_offset", "numeric", 1.2},
    {"equalisation_max_hours", "numeric", 1.2},
    {"adaptive_mode", "integer", 1.2},
    {"equalisation_current_percentage", "numeric", 1.2},
    {"equalisation_auto_stop", "integer", 1.2},
    {"tail_current", "integer", 1.2},
    {"storage_volt", "numeric", 1.4},
    {"battery_chemistry", "integer", 1.5},
    {"low_shutdown_volt", "numeric", 1.5},
    {"low_restart_volt", "numeric", 1.5},
    {"charge_detect_volt", "numeric", 1.5},
    {"remote_input_mode", "integer", 1.5},
    {"dyn_cutoff5", "numeric", 1.5},
    {"dyn_cutoff250", "numeric", 1.5},
    {"dyn_cutoff700", "numeric", 1.5},
    {"dyn_cutoff2000", "numeric", 1.5},
    {"peukert_exponent", "numeric", 1.7},
    {"charge_efficiency", "numeric", 1.7},
    {"discharge_floor", "numeric", 1.7},
    {"soc_bulk_finish", "numeric", 1.7},
};

// Indexed by row id minus one, in step with the value lists below; reordering the names alone
// would make every lookup by id compare the wrong preset.
const QStringList kBuiltinNames = {
    QStringLiteral("Gel Tamselo long life (OPzV)"),
    QStringLiteral("Gel Tamselo deep discharge(1)"),
    QStringLiteral("Gel Tamselo deep discharge(2)"),
    QStringLiteral("AGM spiral cell"),
    QStringLiteral("PzS tubular plate traction(1)"),
    QStringLiteral("PzS tubular plate traction(2)"),
    QStringLiteral("PzS tubular plate traction(3)"),
    QStringLiteral("Pramel (LiFePo4)"),
};

// The built-in presets, one line per column, row ids 1 to 8.
const QHash<QString, QList<double>>& builtinValues()
{
    // Built once on the first call. The map holds 29 keys, the schema's 30 columns without the
    // name, which is compared as text. Each list needs eight entries, since the check indexes it
    // with id - 1: row 8 reads 14.2 for abs_volt.
    static const QHash<QString, QList<double>> values = {
        {"abs_volt", {14.1, 14.3, 14.4, 14.7, 14.9, 15.1, 15.3, 14.2}},
        {"abs_max_time", {6, 6, 6, 6, 6, 6, 6, 2}},
        {"float_volt", {13.8, 13.8, 13.8, 13.8, 13.8, 13.8, 13.8, 13.5}},
        {"storage_volt", {13.2, 13.2, 13.2, 13.2, 13.2, 13.2, 13.2, 13.5}},
        {"eq_volt", {15.9, 16.1, 16.2, 16.5, 16.7, 16.9, 17.1, 0}},
        {"eq_auto_interval", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"temp_comp", {-16.2, -16.2, -16.2, -16.2, -16.2, -16.2, -16.2, 0}},
        {"builtin", {1, 1, 1, 1, 1, 1, 1, 1}},
        {"low_temp_current", {65535, 65535, 65535, 65535, 65535, 65535, 65535, 0}},
        {"low_temp_level", {5, 5, 5, 5, 5, 5, 5, 5}},
        {"rebulk_voltage_offset", {0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.1}},
        {"equalisation_max_hours", {1, 1, 1, 1, 4, 4, 4, 2}},
        {"adaptive_mode", {1, 1, 1, 1, 1, 1, 1, 0}},
        {"equalisation_current_percentage", {8, 8, 8, 8, 25, 25, 25, 0}},
        {"equalisation_auto_stop", {1, 1, 1, 1, 0, 0, 0, 0}},
        {"tail_current", {1, 1, 1, 1, 1, 1, 1, 0}},
        {"battery_chemistry", {1, 1, 1, 1, 0, 0, 0, 2}},
        {"low_shutdown_volt", {9.3, 9.3, 9.3, 9.3, 9.3, 9.3, 9.3, 12}},
        {"low_restart_volt", {10.9, 10.9, 10.9, 10.9, 10.9, 10.9, 10.9, 12.25}},
        {"charge_detect_volt", {14, 14, 14, 14, 14, 14, 14, 12.5}},
        {"remote_input_mode", {0, 0, 0, 0, 0, 0, 0, 1}},
        {"dyn_cutoff5", {12, 12, 12, 12, 12, 12, 12, 13}},
        {"dyn_cutoff250", {11.65, 11.65, 11.65, 11.65, 11.25, 11.25, 11.25, 12.5}},
        {"dyn_cutoff700", {11.4, 11.4, 11.4, 11.4, 10.55, 10.55, 10.55, 12.3}},
        {"dyn_cutoff2000", {11.2, 11.2, 11.2, 11.2, 10, 10, 10, 12}},
        {"peukert_exponent", {1.25, 1.25, 1.25, 1.25, 1.25, 1.25, 1.25, 1.05}},
        {"charge_efficiency", {95, 95, 95, 95, 95, 95, 95, 99}},
        {"discharge_floor", {50, 50, 50, 50, 50, 50, 50, 15}},
        {"soc_bulk_finish", {85, 85, 85, 85, 85, 85, 85, 85}},
    };
    return values;
}

// What the migration puts into NULL cells of columns a store lacked.
const QHash<QString, double>& fillDefaults()
{
    // Three later columns are left out on purpose: low_temp_current, low_temp_level and
    // storage_volt get no general default, and the migration test handles them in its own
    // branches.
    static const QHash<QString, double> values = {
        {"rebulk_voltage_offset", 0.1}, {"equalisation_max_hours", 4},
        {"adaptive_mode", 1},           {"equalisation_current_percentage", 25},
        {"equalisation_auto_stop", 0},  {"tail_current", 1},
        {"battery_chemistry", 1},       {"low_shutdown_volt", 9.3},
        {"low_restart_volt", 10.9},     {"charge_detect_volt", 14},
        {"remote_input_mode", 0},       {"dyn_cutoff5", 12},
        {"dyn_cutoff250", 11.65},       {"dyn_cutoff700", 11.4},
        {"dyn_cutoff2000", 11.2},       {"peukert_exponent", 1.25},
        {"charge_efficiency", 95},      {"discharge_floor", 50},
        {"soc_bulk_finish", 85},
    };
    return values;
}

// Path without extension, to which callers add .sqlite or .ini. QML's local storage keeps its
// files in a Databases folder and names them by the MD5 hex digest of the database name.
QString fileBase(const QString& storage)
{
    const QByteArray id =
        QCryptographicHash::hash(kDbName.toUtf8(), QCryptographicHash::Md5).toHex();
    return storage + QStringLiteral("/Databases/") + QString::fromLatin1(id);
}

// Emptied when a Session starts, not when it ends, so it holds the messages of the latest session
// only.
QStringList gLog;
// A single slot, which is why sessions must not overlap: a second one would save collectLog itself
// as the previous handler, and the first message would then recurse without end.
QtMessageHandler gPreviousHandler = nullptr;

// Records the message and then passes it on, so the test framework still sees and prints what the
// library logs.
void collectLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    gLog << message;
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

// A user value that no migration or default produces.
double userValue(int rowid, int column)
{
    // Distinct for each cell, because column indexes stay below 100: row 9, column 3 gives 903.5
    // and row 10, column 3 gives 1003.5. A value that slipped into a neighbouring column or row
    // therefore shows up in the comparison. SQLite keeps the fraction even in integer columns.
    return rowid * 100 + column + 0.5;
}

// One run of the program: an engine that loads a component importing the
// store library, which opens and migrates the store on the way.
class Session
{
public:
    explicit Session(const QString& storage)
    {
        // The log is emptied and the handler installed before the engine exists, so that the
        // messages the store prints while the component loads are caught as well.
        gLog.clear();
        gPreviousHandler = qInstallMessageHandler(collectLog);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        // Must come before the component is created, since loading the script already opens the
        // store and would otherwise use the default folder.
        m_engine->setOfflineStoragePath(storage);
        QQmlComponent component(m_engine.get());
        // The component is a ListModel that wraps the library's functions, each taking at most one
        // argument. Lists for insert and update are spread into positional arguments by apply.
        // readAll copies the library's column roles plus rowid and id into plain objects and
        // returns JSON text; if the library throws, the text is an object with the error and the
        // model's row count instead of an array.
        component.setData(R"(
import QtQuick
import qml
import "qrc:/qml/js/BatteryPresetsDB.js" as BatteryPresetsDB
ListModel {
    id: store
    dynamicRoles: true
    function openError() { return BatteryPresetsDB.dbOpenError() }
    function readAll(clip) {
        try {
            BatteryPresetsDB.dbReadAll(store, clip)
        } catch (e) {
            return JSON.stringify({ error: String(e), count: count })
        }
        var roles = BatteryPresetsDB.COLUMNS.concat(["rowid", "id"])
        var rows = []
        for (var i = 0; i < count; ++i) {
            var row = {}
            for (var r = 0; r < roles.length; ++r)
                row[roles[r]] = get(i)[roles[r]]
            rows.push(row)
        }
        return JSON.stringify(rows)
    }
    function insert(values) { return BatteryPresetsDB.dbInsert.apply(null, values) }
    function update(values) { BatteryPresetsDB.dbUpdate.apply(null, values) }
    function remove(rowid) { BatteryPresetsDB.dbDeleteRow(rowid) }
}
)",
                          QUrl(QStringLiteral("qrc:/tst_presetstore/Session.qml")));
        // create() returns null when the component cannot load, and the reason goes to the log;
        // tests therefore check root() before calling anything. The object has no parent and
        // belongs to this session.
        m_root.reset(component.create());
        if (!m_root)
            qWarning() << component.errorString();
    }

    ~Session()
    {
        // The order matters: the model goes before the engine it runs in, and the handler is
        // restored after both so that messages during teardown are still collected.
        m_root.reset();
        m_engine.reset();
        qInstallMessageHandler(gPreviousHandler);
        // The store's connection is process-wide and keyed by the store's
        // name; the next session may use another folder.
        const QByteArray id =
            QCryptographicHash::hash(kDbName.toUtf8(), QCryptographicHash::Md5).toHex();
        // Comes after the engine is gone, because Qt wants no open user of a connection when it is
        // removed. The connection carries the same MD5 name as the files.
        QSqlDatabase::removeDatabase(QString::fromLatin1(id));
    }

    QObject* root() const { return m_root.get(); }

    // An invalid QVariant means "no argument", and the two calls differ because invokeMethod looks
    // a method up by its exact parameter list. QML functions take and return QVariant. An empty
    // map is still a valid QVariant, so it is passed on as an argument.
    QVariant call(const char* method, const QVariant& arg = QVariant())
    {
        QVariant result;
        if (arg.isValid())
            QMetaObject::invokeMethod(m_root.get(), method, Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, arg));
        else
            QMetaObject::invokeMethod(m_root.get(), method, Q_RETURN_ARG(QVariant, result));
        return result;
    }

    // Gives the rows as an array. The error object that the QML side returns on a throw turns into
    // an empty array here, so a test interested in the error has to use call("readAll") and parse
    // the text itself.
    QJsonValue readAll(const QVariantMap& clip = QVariantMap())
    {
        const QString raw = call("readAll", clip).toString();
        return QJsonDocument::fromJson(raw.toUtf8()).array();
    }

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
};

} // namespace

// The test framework runs the private slots in the order of their declaration and feeds
// migratesLegacyStore once per row of the function with the _data suffix. Q_OBJECT in a source
// file needs the moc include at the end.
class TstPresetStore : public QObject
{
    Q_OBJECT

private slots:
    // The module's demo-lock singleton imports the program's PIN helper.
    void initTestCase() { PinHelper::registerQmlSingleton(); }
    void createsFreshStore();
    void migratesLegacyStore_data();
    void migratesLegacyStore();
    void readsSortedAndClipped();
    void writesAndDeletes();
    void reportsUnavailableStore();

private:
    QJsonArray query(const QString& storage, const QString& sql);
    void runSql(const QString& storage, const QString& sql);
    QString storedVersion(const QString& storage);
    const QString m_sqlite = QStringLiteral(TC_SQLITE3);
};

// Runs one statement and returns an object per row, keyed by column name. sqlite3 prints nothing
// for an empty result, so no rows and a failed run both come back as an empty array; only the
// failure leaves a warning.
QJsonArray TstPresetStore::query(const QString& storage, const QString& sql)
{
    QProcess p;
    p.start(m_sqlite,
            {QStringLiteral("-json"), fileBase(storage) + QStringLiteral(".sqlite"), sql});
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        qWarning() << "sqlite3 failed:" << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Feeds the script through standard input, so it may hold many statements. sqlite3 creates a
// missing file but not its folder. A failed check in here marks the test as failed but returns
// from this helper only, and the caller goes on.
void TstPresetStore::runSql(const QString& storage, const QString& sql)
{
    QProcess p;
    p.start(m_sqlite, {fileBase(storage) + QStringLiteral(".sqlite")});
    p.write(sql.toUtf8());
    // Signals the end of input; without it sqlite3 would wait for more statements until the ten
    // seconds run out.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(10000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

// Local storage keeps the schema version in the ini file beside the database, not in the database.
// Both callers read it after their session has ended. A missing key reads as an empty string.
QString TstPresetStore::storedVersion(const QString& storage)
{
    return QSettings(fileBase(storage) + QStringLiteral(".ini"), QSettings::IniFormat)
        .value(QStringLiteral("Version"))
        .toString();
}

static void compareNumber(const QJsonValue& actual, double expected, const QString& where)
{
    // A NULL cell would convert to 0 and pass wherever 0 is expected, such as eq_volt in row 8, so
    // the type is checked first.
    QVERIFY2(actual.isDouble(), qPrintable(where + QStringLiteral(" is not a number")));
    // qFuzzyCompare is relative and useless around 0. Adding 1000 to both sides gives small values
    // a tolerance of about 1e-9: an expected 0 is compared as 1000 with 1000.
    QVERIFY2(qFuzzyCompare(actual.toDouble() + 1000, expected + 1000),
             qPrintable(where + QStringLiteral(": %1 != %2").arg(actual.toDouble()).arg(expected)));
}

static void checkBuiltins(const QJsonArray& rows)
{
    for (int id = 1; id <= 8; ++id) {
        QJsonObject row;
        // Rows are found by their rowid and not by position, so the array may hold user rows too.
        // The query behind it must select rowid explicitly, as * leaves it out.
        for (const QJsonValue& r : rows)
            if (r[QStringLiteral("rowid")].toInt() == id)
                row = r.toObject();
        QVERIFY2(!row.isEmpty(), qPrintable(QStringLiteral("built-in row %1 missing").arg(id)));
        QCOMPARE(row[QStringLiteral("name")].toString(), kBuiltinNames[id - 1]);
        for (auto it = builtinValues().cbegin(); it != builtinValues().cend(); ++it)
            compareNumber(row[it.key()], it.value()[id - 1],
                          QStringLiteral("row %1 %2").arg(id).arg(it.key()));
    }
}

void TstPresetStore::createsFreshStore()
{
    QTemporaryDir dir;
    {
        Session session(dir.path());
        QVERIFY(session.root());
        QCOMPARE(session.call("openError").toString(), QString());
        // Comparing the whole filtered list, not just looking for a match, also requires that the
        // version is logged exactly once.
        QCOMPARE(gLog.filter(QStringLiteral("CURRENT DB VERSION:")),
                 QStringList{QStringLiteral("CURRENT DB VERSION: 1.9")});
        QVERIFY(gLog.filter(QStringLiteral("UPDATING DATABASE VERSION")).isEmpty());
    }
    QCOMPARE(storedVersion(dir.path()), QStringLiteral("1.9"));

    const QJsonArray columns =
        query(dir.path(), QStringLiteral("PRAGMA table_info(battery_presets)"));
    // The size is checked before the loop, which uses the same index for both sides; table_info
    // lists columns in table order.
    QCOMPARE(columns.size(), int(std::size(kColumns)));
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(columns[i][QStringLiteral("name")].toString(),
                 QString::fromLatin1(kColumns[i].name));

    const QJsonArray rows =
        query(dir.path(), QStringLiteral("SELECT rowid, * FROM battery_presets ORDER BY rowid"));
    QCOMPARE(rows.size(), 8);
    checkBuiltins(rows);
}

void TstPresetStore::migratesLegacyStore_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("dropRow3");

    // The empty string stands for a store whose ini has an empty version. 1.3, 1.6 and 1.8 added
    // no column, so their files have the same columns as 1.2, 1.5 and 1.7 and differ in the
    // version alone.
    for (const char* v : {"", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8"})
        QTest::newRow(*v ? v : "empty") << QString::fromLatin1(v) << false;
    // A built-in row the user deleted comes back once, under its own id.
    QTest::newRow("empty, row 3 deleted") << QString() << true;
    QTest::newRow("1.5, row 3 deleted") << QStringLiteral("1.5") << true;
}

void TstPresetStore::migratesLegacyStore()
{
    QFETCH(QString, version);
    QFETCH(bool, dropRow3);
    // An empty version becomes 0, which selects just the eight columns of the first schema.
    const double legacy = version.isEmpty() ? 0 : version.toDouble();

    QTemporaryDir dir;
    // Normally the engine makes this folder, but here the sqlite3 tool writes first.
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/Databases")));

    // The legacy file: the columns of its version, eight stale built-in rows
    // (built-in flag and temperature compensation swapped, as an early 1.2
    // store had them) and two user rows.
    QStringList defs;
    QList<int> present;
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        // The small margin keeps rounding of the decimal versions from dropping a column that
        // belongs to exactly this version.
        if (kColumns[c].since <= legacy + 1e-9) {
            defs << QStringLiteral("%1 %2").arg(kColumns[c].name, kColumns[c].type);
            present << c;
        }
    }
    QString sql = QStringLiteral("CREATE TABLE battery_presets (%1);\n").arg(defs.join(", "));
    for (int id = 1; id <= 10; ++id) {
        QStringList values;
        for (int c : std::as_const(present)) {
            const QString column = QString::fromLatin1(kColumns[c].name);
            if (column == QLatin1String("name"))
                values << (id <= 8 ? QStringLiteral("'Old preset %1'").arg(id)
                                   : QStringLiteral("'User %1'").arg(id));
            else if (id <= 8 && column == QLatin1String("builtin"))
                values << QStringLiteral("-16.2");
            else if (id <= 8 && column == QLatin1String("temp_comp"))
                values << QStringLiteral("1");
            else if (column == QLatin1String("builtin"))
                values << QStringLiteral("0");
            else
                values << QString::number(userValue(id, c));
        }
        // The insert needs bare column names, so the expression strips the type word before each
        // comma and at the end: "name text, abs_volt numeric" becomes "name, abs_volt". The
        // explicit rowid fixes which rows count as built-in (1 to 8) and which as the user's (9
        // and 10).
        sql += QStringLiteral("INSERT INTO battery_presets (rowid, %1) VALUES (%2, %3);\n")
                   .arg(defs.join(", ").replace(QRegularExpression(QStringLiteral(" \\w+(,|$)")),
                                                QStringLiteral("\\1")))
                   .arg(id)
                   .arg(values.join(", "));
    }
    if (dropRow3)
        sql += QStringLiteral("DELETE FROM battery_presets WHERE rowid = 3;\n");
    runSql(dir.path(), sql);
    {
        // The block ends the QSettings object, which writes the ini to disk, before the session
        // below reads it.
        QSettings ini(fileBase(dir.path()) + QStringLiteral(".ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Name"), kDbName);
        ini.setValue(QStringLiteral("Version"), version);
        ini.setValue(QStringLiteral("Description"), QStringLiteral("Custom battery presets"));
        ini.setValue(QStringLiteral("EstimatedSize"), 1000000);
        ini.setValue(QStringLiteral("Driver"), QStringLiteral("QSQLITE"));
    }

    {
        Session session(dir.path());
        QVERIFY(session.root());
        QCOMPARE(session.call("openError").toString(), QString());
        QVERIFY2(!gLog.filter(QStringLiteral("UPDATING DATABASE VERSION to v1.9")).isEmpty(),
                 qPrintable(gLog.join('\n')));
    }
    QCOMPARE(storedVersion(dir.path()), QStringLiteral("1.9"));

    const QJsonArray columns =
        query(dir.path(), QStringLiteral("PRAGMA table_info(battery_presets)"));
    QCOMPARE(columns.size(), int(std::size(kColumns)));
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(columns[i][QStringLiteral("name")].toString(),
                 QString::fromLatin1(kColumns[i].name));

    const QJsonArray rows =
        query(dir.path(), QStringLiteral("SELECT rowid, * FROM battery_presets ORDER BY rowid"));
    // Ten also holds for the runs with row 3 deleted, as the migration puts that row back. It is
    // also what lets the loop below take row id at index id - 1.
    QCOMPARE(rows.size(), 10);
    checkBuiltins(rows);

    for (int id = 9; id <= 10; ++id) {
        const QJsonObject row = rows[id - 1].toObject();
        QCOMPARE(row[QStringLiteral("rowid")].toInt(), id);
        QCOMPARE(row[QStringLiteral("name")].toString(), QStringLiteral("User %1").arg(id));
        QCOMPARE(row[QStringLiteral("builtin")].toInt(), 0);
        for (int c = 1; c < int(std::size(kColumns)); ++c) {
            const QString column = QString::fromLatin1(kColumns[c].name);
            if (column == QLatin1String("builtin"))
                continue;
            const QString where = QStringLiteral("user row %1 %2").arg(id).arg(column);
            const QJsonValue value = row[column];
            // The order of the branches is the rule: a column the file already had keeps the
            // user's value, and only then do defaults apply. From 1.2, row 10 keeps 1003.5 in
            // float_volt, gets 1.25 in peukert_exponent and stays NULL in storage_volt. From an
            // empty version, low_temp_level becomes 5 in row 9 but stays NULL in row 10.
            if (kColumns[c].since <= legacy + 1e-9)
                compareNumber(value, userValue(id, c), where);
            else if (fillDefaults().contains(column))
                compareNumber(value, fillDefaults().value(column), where);
            else if (column == QLatin1String("low_temp_level") && id == 9)
                compareNumber(value, 5, where);
            else
                QVERIFY2(value.isNull(), qPrintable(where + QStringLiteral(" should be NULL")));
        }
    }
}

void TstPresetStore::readsSortedAndClipped()
{
    QTemporaryDir dir;
    Session session(dir.path());
    QVERIFY(session.root());
    // Inserted by another process while the session is open, so the read below has to fetch from
    // the file. The ids 20 to 22 leave a gap after 8, which keeps a row id from passing for a list
    // position.
    runSql(
        dir.path(),
        QStringLiteral("INSERT INTO battery_presets (rowid, name, abs_volt, storage_volt, builtin) "
                       "VALUES (20, 'aaa', 14, NULL, 0), (21, 'Zeta', 14, 12, 0), (22, 'Zeta', 13, "
                       "12, 0);\n"));

    // Maps a role to its lower and upper bound. The limits are chosen so that rows 1 to 7 exceed
    // both equalisation ranges (15.9 to 17.1 against 15.5, 8 or 25 against 6), while row 8 with 0
    // lies inside them.
    const QVariantMap clip = {
        {QStringLiteral("eq_volt"), QVariantList{0, 15.5}},
        {QStringLiteral("equalisation_current_percentage"), QVariantList{0, 6}},
        {QStringLiteral("storage_volt"), QVariantList{12.5, 20}},
    };
    const QJsonArray rows = session.readAll(clip).toArray();
    QCOMPARE(rows.size(), 11);

    // Collected in model order. A sort that ignored case would put "aaa" first; by bytes it comes
    // last.
    QStringList names;
    for (const QJsonValue& r : rows) {
        names << r[QStringLiteral("name")].toString();
        QCOMPARE(r[QStringLiteral("id")].toInt(), r[QStringLiteral("rowid")].toInt());
    }
    // Byte order: upper case before lower case, equal names both listed.
    QCOMPARE(names,
             (QStringList{QStringLiteral("AGM spiral cell"), kBuiltinNames[1], kBuiltinNames[2],
                          kBuiltinNames[0], kBuiltinNames[7], kBuiltinNames[4], kBuiltinNames[5],
                          kBuiltinNames[6], QStringLiteral("Zeta"), QStringLiteral("Zeta"),
                          QStringLiteral("aaa")}));

    for (const QJsonValue& r : rows) {
        const int id = r[QStringLiteral("rowid")].toInt();
        if (id >= 1 && id <= 7) {
            compareNumber(r[QStringLiteral("eq_volt")], 15.5, QStringLiteral("eq_volt"));
            compareNumber(r[QStringLiteral("equalisation_current_percentage")], 6,
                          QStringLiteral("eq current"));
        } else if (id == 8) {
            compareNumber(r[QStringLiteral("eq_volt")], 0, QStringLiteral("lithium eq_volt"));
            compareNumber(r[QStringLiteral("equalisation_current_percentage")], 0,
                          QStringLiteral("lithium eq current"));
        } else if (id == 20) {
            // NULL means no value and must survive clipping, not turn into the lower bound 12.5.
            QVERIFY(r[QStringLiteral("storage_volt")].isNull());
        } else if (id == 21) {
            compareNumber(r[QStringLiteral("storage_volt")], 12.5, QStringLiteral("clipped up"));
        }
    }

    // Clipping touches the model only.
    const QJsonArray stored =
        query(dir.path(), QStringLiteral("SELECT eq_volt, equalisation_current_percentage FROM "
                                         "battery_presets WHERE rowid = 7"));
    // Row 7 had both values clipped in the model, to 15.5 and 6, so a write-back would be visible
    // here.
    compareNumber(stored[0][QStringLiteral("eq_volt")], 17.1, QStringLiteral("stored eq_volt"));
    compareNumber(stored[0][QStringLiteral("equalisation_current_percentage")], 25,
                  QStringLiteral("stored eq current"));

    // A second read into the same model: 11 rows and not 22 shows that it replaces the earlier
    // content.
    const QJsonArray unclipped = session.readAll().toArray();
    QCOMPARE(unclipped.size(), 11);
    for (const QJsonValue& r : unclipped)
        if (r[QStringLiteral("rowid")].toInt() == 7)
            compareNumber(r[QStringLiteral("eq_volt")], 17.1, QStringLiteral("unclipped"));
}

void TstPresetStore::writesAndDeletes()
{
    QTemporaryDir dir;
    Session session(dir.path());
    QVERIFY(session.root());

    // Argument order: storage_volt right after float_volt.
    auto values = [](const QString& name) {
        // Yields 29 values, one for every column except builtin, which callers cannot pass.
        QVariantList v{name, 14.4, 3, 13.6, 13.1};
        // Five values are already in the list, so each further one equals 100 plus its position:
        // eq_volt at position 5 is 105 and soc_bulk_finish at 28 is 128. An argument bound to the
        // wrong column is thus easy to spot.
        for (int i = 5; i < 29; ++i)
            v << 100 + i;
        return v;
    };
    // The quote would end a text literal if the name were pasted into the SQL; the name has to
    // come back unchanged and the table has to survive.
    const QString hostile = QStringLiteral("x'); DROP TABLE battery_presets; --");
    const int hostileId = session.call("insert", values(hostile)).toInt();
    const int emptyId = session.call("insert", values(QString())).toInt();
    // insert returns the new row id, which continues after the eight built-in rows.
    QCOMPARE(hostileId, 9);
    QCOMPARE(emptyId, 10);

    QJsonArray rows =
        query(dir.path(), QStringLiteral("SELECT rowid, * FROM battery_presets WHERE rowid >= 9 "
                                         "ORDER BY rowid"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][QStringLiteral("name")].toString(), hostile);
    QCOMPARE(rows[1][QStringLiteral("name")].toString(), QString());
    compareNumber(rows[0][QStringLiteral("float_volt")], 13.6, QStringLiteral("float_volt"));
    compareNumber(rows[0][QStringLiteral("storage_volt")], 13.1, QStringLiteral("storage_volt"));
    compareNumber(rows[0][QStringLiteral("eq_volt")], 105, QStringLiteral("eq_volt"));
    compareNumber(rows[0][QStringLiteral("soc_bulk_finish")], 128,
                  QStringLiteral("soc_bulk_finish"));
    QCOMPARE(rows[0][QStringLiteral("builtin")].toInt(), 0);

    // Updating a built-in row keeps its flag.
    QVariantList update = values(QStringLiteral("Renamed"));
    // The row id is the last argument, after the same 29 values that insert takes.
    update << 4;
    session.call("update", update);
    rows = query(dir.path(), QStringLiteral("SELECT * FROM battery_presets WHERE rowid = 4"));
    QCOMPARE(rows[0][QStringLiteral("name")].toString(), QStringLiteral("Renamed"));
    compareNumber(rows[0][QStringLiteral("abs_volt")], 14.4, QStringLiteral("abs_volt"));
    QCOMPARE(rows[0][QStringLiteral("builtin")].toInt(), 1);
    QVERIFY(!gLog.filter(QStringLiteral("DB UPDATING Renamed 14.4")).isEmpty());

    // Removing an id that does not exist leaves all ten rows, eight built-in and two inserted, in
    // place.
    session.call("remove", 99);
    QCOMPARE(
        query(dir.path(),
              QStringLiteral("SELECT count(*) AS n FROM battery_presets"))[0][QStringLiteral("n")]
            .toInt(),
        10);
    // Row 2 is a built-in preset: the flag does not keep a row from being deleted.
    session.call("remove", 2);
    QCOMPARE(query(dir.path(), QStringLiteral("SELECT count(*) AS n FROM battery_presets WHERE "
                                              "rowid = 2"))[0][QStringLiteral("n")]
                 .toInt(),
             0);
}

void TstPresetStore::reportsUnavailableStore()
{
    QTemporaryDir dir;
    // A plain file where the storage folder should be: nothing can be created.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    Session session(blocker + QStringLiteral("/storage"));
    QVERIFY2(session.root(), "a store that cannot be opened must not stop the importer loading");
    QVERIFY(!session.call("openError").toString().isEmpty());

    // Parsed here and not through Session::readAll, which would reduce the error object to an
    // empty array.
    const QJsonDocument failed =
        QJsonDocument::fromJson(session.call("readAll", QVariantMap()).toString().toUtf8());
    QVERIFY(failed.isObject());
    QVERIFY(failed[QStringLiteral("error")].toString().contains(QStringLiteral("not open")));
    QCOMPARE(failed[QStringLiteral("count")].toInt(), 0);
}

// Runs on a QCoreApplication, so the test needs no display; the QML it loads is a model without
// visual items.
QTEST_GUILESS_MAIN(TstPresetStore)
#include "tst_presetstore.moc"
