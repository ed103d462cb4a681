.pragma library
.import QtQuick.LocalStorage 2.0 as Sql

// Battery charge presets: the built-in ones and the user's own, in one local
// SQL store shared by every importer of this library. Voltages and the
// temperature coefficient are kept for a 12 V battery; callers scale them.

var TAG = "[BATPRESETSDB]";
var DBVERSION = "1.9";
var LocalStorage = Sql.LocalStorage;
var dbh = null;

// Why the store could not be opened; empty while it is usable. A library
// script cannot emit signals, so callers ask for it through dbOpenError().
var openError = "";

var DB_NAME = "Battery_Presets";
var DB_DESCRIPTION = "Custom battery presets";
var DB_ESTIMATED_SIZE = 1000000;
var TABLE = "battery_presets";

// Table order. Rows are written by position, and older stores got their
// newer columns appended, so this order is part of the file format.
var COLUMNS = [
    "name", "abs_volt", "abs_max_time", "float_volt", "eq_volt", "eq_auto_interval", "temp_comp",
    "builtin", "low_temp_current", "low_temp_level", "rebulk_voltage_offset",
    "equalisation_max_hours", "adaptive_mode", "equalisation_current_percentage",
    "equalisation_auto_stop", "tail_current", "storage_volt", "battery_chemistry",
    "low_shutdown_volt", "low_restart_volt", "charge_detect_volt", "remote_input_mode",
    "dyn_cutoff5", "dyn_cutoff250", "dyn_cutoff700", "dyn_cutoff2000", "peukert_exponent",
    "charge_efficiency", "discharge_floor", "soc_bulk_finish"
];

var COLUMN_TYPES = {
    "name": "text", "builtin": "integer", "adaptive_mode": "integer",
    "equalisation_auto_stop": "integer", "tail_current": "integer",
    "battery_chemistry": "integer", "remote_input_mode": "integer"
};

// Order of the value arguments of dbInsertInit, dbInsert and dbUpdate; it is
// not the table order (storage_volt follows float_volt here).
var ARGUMENT_COLUMNS = [
    "name", "abs_volt", "abs_max_time", "float_volt", "storage_volt", "eq_volt",
    "eq_auto_interval", "temp_comp", "low_temp_current", "low_temp_level",
    "rebulk_voltage_offset", "equalisation_max_hours", "adaptive_mode",
    "equalisation_current_percentage", "equalisation_auto_stop", "tail_current",
    "battery_chemistry", "low_shutdown_volt", "low_restart_volt", "charge_detect_volt",
    "remote_input_mode", "dyn_cutoff5", "dyn_cutoff250", "dyn_cutoff700", "dyn_cutoff2000",
    "peukert_exponent", "charge_efficiency", "discharge_floor", "soc_bulk_finish"
];

// Filled into NULL cells of columns that older stores lacked. storage_volt,
// low_temp_current and low_temp_level have no sensible default for a user
// preset and stay NULL.
var DEFAULT_VALUES = [
    ["rebulk_voltage_offset", 0.1], ["equalisation_max_hours", 4], ["adaptive_mode", 1],
    ["equalisation_current_percentage", 25], ["equalisation_auto_stop", 0], ["tail_current", 1],
    ["battery_chemistry", 1], ["low_shutdown_volt", 9.3], ["low_restart_volt", 10.9],
    ["charge_detect_volt", 14], ["remote_input_mode", 0], ["dyn_cutoff5", 12],
    ["dyn_cutoff250", 11.65], ["dyn_cutoff700", 11.4], ["dyn_cutoff2000", 11.2],
    ["peukert_exponent", 1.25], ["charge_efficiency", 95], ["discharge_floor", 50],
    ["soc_bulk_finish", 85]
];

function placeholders(count) {
    var marks = [];
    for (var i = 0; i < count; ++i)
        marks.push("?");
    return marks.join(", ");
}

// Maps the 29 value arguments (argument order) onto table order.
function valuesByColumn(args, first) {
    var byName = {};
    for (var i = 0; i < ARGUMENT_COLUMNS.length; ++i)
        byName[ARGUMENT_COLUMNS[i]] = args[first + i];
    return byName;
}

function rowInTableOrder(byName, builtin) {
    var values = [];
    for (var i = 0; i < COLUMNS.length; ++i)
        values.push(COLUMNS[i] === "builtin" ? builtin : byName[COLUMNS[i]]);
    return values;
}

function handle() {
    if (!dbh)
        throw new Error(TAG + " the battery preset store is not open: " + openError);
    return dbh;
}

function dbOpenError() {
    return openError;
}

function dbInit() {
    var isNew = false;
    try {
        var db = LocalStorage.openDatabaseSync(DB_NAME, "", DB_DESCRIPTION, DB_ESTIMATED_SIZE,
                                               function (newDb) {
                                                   createSchema(newDb);
                                                   insertDefaultBatteries(newDb);
                                                   isNew = true;
                                               });
        if (isNew)
            db.changeVersion("", DBVERSION, function (tx) {});
    } catch (err) {
        console.log(TAG, "Errorr opening database: " + err);
    }

    // A store that cannot be opened must not take the importing page down
    // with it: the failure is kept for dbOpenError() and every operation
    // then reports it.
    try {
        dbh = LocalStorage.openDatabaseSync(DB_NAME, "", DB_DESCRIPTION, DB_ESTIMATED_SIZE);
    } catch (err) {
        dbh = null;
        openError = String(err && err.message ? err.message : err);
        console.warn(TAG, "Battery preset store unavailable: " + openError);
        return;
    }
    checkDBVersion(dbh);
}

function createSchema(db) {
    try {
        db.transaction(function (tx) {
            var found = tx.executeSql("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?",
                                      [TABLE]);
            if (found.rows.length > 0) {
                console.log(TAG, "DATABASE VERSION:", db.version);
                return;
            }
            var columns = [];
            for (var i = 0; i < COLUMNS.length; ++i)
                columns.push(COLUMNS[i] + " " + (COLUMN_TYPES[COLUMNS[i]] || "numeric"));
            tx.executeSql("CREATE TABLE " + TABLE + " (" + columns.join(", ") + ")");
        });
    } catch (err) {
        console.log(TAG, "Error creating table in database: " + err);
    }
}

// Values of the built-in presets, one array per row id 1 to 8, in argument
// order (name first, storage_volt after float_volt).
var BUILTIN_PRESETS = [
    ["Gel Tamselo long life (OPzV)", 14.1, 6, 13.8, 13.2, 15.9, 0, -16.2, 65535, 5, 0.4, 1, 1, 8, 1, 1,
     1, 9.3, 10.9, 14, 0, 12, 11.65, 11.4, 11.2, 1.25, 95, 50, 85],
    ["Gel Tamselo deep discharge(1)", 14.3, 6, 13.8, 13.2, 16.1, 0, -16.2, 65535, 5, 0.4, 1, 1, 8, 1, 1,
     1, 9.3, 10.9, 14, 0, 12, 11.65, 11.4, 11.2, 1.25, 95, 50, 85],
    ["Gel Tamselo deep discharge(2)", 14.4, 6, 13.8, 13.2, 16.2, 0, -16.2, 65535, 5, 0.4, 1, 1, 8, 1, 1,
     1, 9.3, 10.9, 14, 0, 12, 11.65, 11.4, 11.2, 1.25, 95, 50, 85],
    ["AGM spiral cell", 14.7, 6, 13.8, 13.2, 16.5, 0, -16.2, 65535, 5, 0.4, 1, 1, 8, 1, 1,
     1, 9.3, 10.9, 14, 0, 12, 11.65, 11.4, 11.2, 1.25, 95, 50, 85],
    ["PzS tubular plate traction(1)", 14.9, 6, 13.8, 13.2, 16.7, 0, -16.2, 65535, 5, 0.4, 4, 1, 25, 0, 1,
     0, 9.3, 10.9, 14, 0, 12, 11.25, 10.55, 10, 1.25, 95, 50, 85],
    ["PzS tubular plate traction(2)", 15.1, 6, 13.8, 13.2, 16.9, 0, -16.2, 65535, 5, 0.4, 4, 1, 25, 0, 1,
     0, 9.3, 10.9, 14, 0, 12, 11.25, 10.55, 10, 1.25, 95, 50, 85],
    ["PzS tubular plate traction(3)", 15.3, 6, 13.8, 13.2, 17.1, 0, -16.2, 65535, 5, 0.4, 4, 1, 25, 0, 1,
     0, 9.3, 10.9, 14, 0, 12, 11.25, 10.55, 10, 1.25, 95, 50, 85],
    ["Pramel (LiFePo4)", 14.2, 2, 13.5, 13.5, 0, 0, 0, 0, 5, 0.1, 2, 0, 0, 0, 0,
     2, 12, 12.25, 12.5, 1, 13, 12.5, 12.3, 12, 1.05, 99, 15, 85]
];

function insertDefaultBatteries(db) {
    for (var i = 0; i < BUILTIN_PRESETS.length; ++i)
        dbInsertInit.apply(null, [db, i + 1].concat(BUILTIN_PRESETS[i], [1]));
}

// One migration step; see checkDBVersion.
function migrate(db, target, statements, work) {
    var next = db;
    try {
        next = db.changeVersion(db.version, target, function (tx) {
            console.log("===== UPDATING DATABASE VERSION to v" + target + " =====");
            for (var i = 0; i < statements.length; ++i)
                tx.executeSql(statements[i][0], statements[i][1] || []);
        });
        // Operations on the old object now fail on its stale version.
        dbh = next;
        if (work)
            work(next);
    } catch (err) {
        console.log(TAG, "Something happened when updating database to v" + target + ": " + err);
    }
    return next;
}

function addColumn(column, type) {
    return ["ALTER TABLE " + TABLE + " ADD COLUMN " + column + " " + type];
}

function rewriteBuiltins(db) {
    insertDefaultBatteries(db);
}

function rewriteBuiltinsAndFill(db) {
    insertDefaultBatteries(db);
    fillWithDefaultValues();
}

var MIGRATIONS = [
    ["", "1.1", [
        addColumn("low_temp_current", "numeric"), addColumn("low_temp_level", "numeric"),
        ["UPDATE " + TABLE + " SET low_temp_current = ? WHERE rowid = ?", [0, 8]],
        ["UPDATE " + TABLE + " SET low_temp_current = ? WHERE rowid < ?", [65535, 8]],
        ["UPDATE " + TABLE + " SET low_temp_level = ? WHERE rowid <= ?", [5, 9]],
        ["UPDATE " + TABLE + " SET float_volt = ? WHERE rowid = ?", [13.5, 8]]
    ], null],
    ["1.1", "1.2", [
        addColumn("rebulk_voltage_offset", "numeric"), addColumn("equalisation_max_hours", "numeric"),
        addColumn("adaptive_mode", "integer"), addColumn("equalisation_current_percentage", "numeric"),
        addColumn("equalisation_auto_stop", "integer"), addColumn("tail_current", "integer")
    ], rewriteBuiltins],
    // An early 1.2 store had the built-in flag and temperature compensation
    // of its built-in rows swapped; rewriting them repairs that.
    ["1.2", "1.3", [], rewriteBuiltins],
    ["1.3", "1.4", [addColumn("storage_volt", "numeric")], rewriteBuiltins],
    ["1.4", "1.5", [
        addColumn("battery_chemistry", "integer"), addColumn("low_shutdown_volt", "numeric"),
        addColumn("low_restart_volt", "numeric"), addColumn("charge_detect_volt", "numeric"),
        addColumn("remote_input_mode", "integer"), addColumn("dyn_cutoff5", "numeric"),
        addColumn("dyn_cutoff250", "numeric"), addColumn("dyn_cutoff700", "numeric"),
        addColumn("dyn_cutoff2000", "numeric")
    ], rewriteBuiltinsAndFill],
    ["1.5", "1.6", [], rewriteBuiltinsAndFill],
    ["1.6", "1.7", [
        addColumn("peukert_exponent", "numeric"), addColumn("charge_efficiency", "numeric"),
        addColumn("discharge_floor", "numeric"), addColumn("soc_bulk_finish", "numeric")
    ], rewriteBuiltinsAndFill],
    // Corrects the equalisation stop mode of the lithium preset.
    ["1.7", "1.8", [], rewriteBuiltins],
    // Renames the lithium preset.
    ["1.8", "1.9", [], rewriteBuiltins]
];

// Walks the store through every later step. Rewriting the built-in rows
// needs all columns, so on stores older than 1.7 those rewrites fail (and
// are logged) until the 1.7 step has added the last columns.
function checkDBVersion(db) {
    console.log("CURRENT DB VERSION:", db.version);
    var current = db;
    for (var i = 0; i < MIGRATIONS.length; ++i) {
        var step = MIGRATIONS[i];
        if (current.version === step[0])
            current = migrate(current, step[1], step[2], step[3]);
    }
    dbh = current;
}

function dbGetHandle() {
    return dbh;
}

function dbInsertInit(db, rowid, name, abs_volt, abs_max_time, float_volt, storage_volt, eq_volt,
                      eq_auto_interval, temp_comp, low_temp_current, low_temp_level,
                      rebulk_voltage_offset, equalisation_max_hours, adaptive_mode,
                      equalisation_current_percentage, equalisation_auto_stop, tail_current,
                      battery_chemistry, low_shutdown_volt, low_restart_volt, charge_detect_volt,
                      remote_input_mode, dyn_cutoff5, dyn_cutoff250, dyn_cutoff700, dyn_cutoff2000,
                      peukert_exponent, charge_efficiency, discharge_floor, soc_bulk_finish,
                      builtin) {
    if (builtin === undefined)
        builtin = 0;
    var row = rowInTableOrder(valuesByColumn(arguments, 2), builtin);
    var lastId;
    db.transaction(function (tx) {
        var found = tx.executeSql("SELECT rowid FROM " + TABLE + " WHERE rowid = ?", [rowid]);
        if (found.rows.length > 0 && parseInt(found.rows.item(0).rowid, 10) === rowid) {
            console.log("UPDATING EXISTING", name);
            tx.executeSql("UPDATE " + TABLE + " SET " + COLUMNS.join(" = ?, ") + " = ? WHERE rowid = ?",
                          row.concat([rowid]));
            lastId = rowid;
        } else {
            // The row goes back to its own id: a built-in row the user had
            // deleted would otherwise come back under a new id at every
            // migration step and be listed several times.
            var inserted = tx.executeSql("INSERT INTO " + TABLE + " (rowid, " + COLUMNS.join(", ")
                                         + ") VALUES (" + placeholders(COLUMNS.length + 1) + ")",
                                         [rowid].concat(row));
            lastId = parseInt(inserted.insertId, 10);
        }
    });
    return lastId;
}

function dbInsert(name, abs_volt, abs_max_time, float_volt, storage_volt, eq_volt, eq_auto_interval,
                  temp_comp, low_temp_current, low_temp_level, rebulk_voltage_offset,
                  equalisation_max_hours, adaptive_mode, equalisation_current_percentage,
                  equalisation_auto_stop, tail_current, battery_chemistry, low_shutdown_volt,
                  low_restart_volt, charge_detect_volt, remote_input_mode, dyn_cutoff5,
                  dyn_cutoff250, dyn_cutoff700, dyn_cutoff2000, peukert_exponent,
                  charge_efficiency, discharge_floor, soc_bulk_finish, builtin) {
    if (builtin === undefined)
        builtin = 0;
    var row = rowInTableOrder(valuesByColumn(arguments, 0), builtin);
    var newId;
    handle().transaction(function (tx) {
        var inserted = tx.executeSql("INSERT INTO " + TABLE + " VALUES ("
                                     + placeholders(COLUMNS.length) + ")", row);
        newId = parseInt(inserted.insertId, 10);
    });
    return newId;
}

function dbReadAll(listModel, clipValues) {
    listModel.clear();
    var clip = clipValues || {};
    var rows = [];
    handle().transaction(function (tx) {
        var result = tx.executeSql("SELECT *, rowid FROM " + TABLE + " ORDER BY name ASC, rowid ASC");
        for (var i = 0; i < result.rows.length; ++i)
            rows.push(result.rows.item(i));
    });
    for (var r = 0; r < rows.length; ++r) {
        var source = rows[r];
        var entry = {};
        for (var key in source) {
            var value = source[key];
            if (value !== null && value !== undefined
                    && Object.prototype.hasOwnProperty.call(clip, key)) {
                var range = clip[key];
                if (value < range[0])
                    value = range[0];
                else if (value > range[1])
                    value = range[1];
            }
            entry[key] = value;
        }
        entry.id = source.rowid;
        listModel.append(entry);
    }
}

function fillWithDefaultValues() {
    handle().transaction(function (tx) {
        for (var i = 0; i < DEFAULT_VALUES.length; ++i) {
            var column = DEFAULT_VALUES[i][0];
            tx.executeSql("UPDATE " + TABLE + " SET " + column + " = ? WHERE " + column + " IS NULL",
                          [DEFAULT_VALUES[i][1]]);
        }
    });
}

function dbUpdate(name, abs_volt, abs_max_time, float_volt, storage_volt, eq_volt, eq_auto_interval,
                  temp_comp, low_temp_current, low_temp_level, rebulk_voltage_offset,
                  equalisation_max_hours, adaptive_mode, equalisation_current_percentage,
                  equalisation_auto_stop, tail_current, battery_chemistry, low_shutdown_volt,
                  low_restart_volt, charge_detect_volt, remote_input_mode, dyn_cutoff5,
                  dyn_cutoff250, dyn_cutoff700, dyn_cutoff2000, peukert_exponent,
                  charge_efficiency, discharge_floor, soc_bulk_finish, rowid) {
    var byName = valuesByColumn(arguments, 0);
    var assignments = [];
    var values = [];
    for (var i = 0; i < COLUMNS.length; ++i) {
        if (COLUMNS[i] === "builtin")
            continue;
        assignments.push(COLUMNS[i] + " = ?");
        values.push(byName[COLUMNS[i]]);
    }
    values.push(rowid);
    handle().transaction(function (tx) {
        tx.executeSql("UPDATE " + TABLE + " SET " + assignments.join(", ") + " WHERE rowid = ?", values);
    });
    console.log.apply(console, ["DB UPDATING"].concat(Array.prototype.slice.call(arguments, 0, 30)));
}

function dbDeleteRow(rowid) {
    handle().transaction(function (tx) {
        tx.executeSql("DELETE FROM " + TABLE + " WHERE rowid = ?", [rowid]);
    });
}

dbInit();
