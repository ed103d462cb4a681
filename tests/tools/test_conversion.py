"""Converts a gateway log fixture with the real converter (convert_log, the
first argument) under the zone in TZ, and the locale in LC_ALL when it names
one, and reads the workbook back: with the small reader beside this file and
with openpyxl, as a user's script would."""
import datetime
import locale
import os
import sqlite3
import subprocess
import sys
import tempfile
import unittest
import zoneinfo

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xlsxread  # noqa: E402

CONVERTER = None
ZONE = zoneinfo.ZoneInfo(os.environ.get("TZ", "UTC"))
MIDNIGHT = int(datetime.datetime(2024, 1, 1, tzinfo=ZONE).timestamp())
TIMESTAMP_FORMAT = "yyyy\\-mm\\-dd\\ hh:mm:ss"

# id, seconds after local midnight of 1 January 2024, data text
RECORDS = [
    (1, 0, "c=1&V[258]=12.52&I[258]=-3.10&SOC[258]=87.5&s[258]=3"),
    (2, 60, "c=1&V[1]=7654321&V[01]=52.123456&V=1&I[0]=2&s[258]=7&s[1]=x&lt=nan&bp=inf"),
    (3, 120, "c=3&Gb=1.25&Gc=0.5"),
    (4, 180, "c=2&V[0]=1"),
    (5, 200, "V[5]=3"),
    (6, 240, "c=1&AZAT[3]=1&msI=1%2C5&v=hello&si1=1&OF=a%01b+c%26d"),
    (7, 300, "c=1&zzz=4"),
    (8, 360, "c=1&V[a]=3&V[2]x=4&c=4&c=1"),
    # Summer: the wall-clock time, not the winter offset.
    (9, 0, "c=3&Gb=2"),
]
SUMMER = int(datetime.datetime(2024, 7, 1, 12, 30, tzinfo=ZONE).timestamp())


def setUpModule():
    # The converter takes its number texts' locale from the environment: a
    # run meant for a decimal-comma locale proves nothing without it.
    wanted = os.environ.get("LC_ALL", "")
    if wanted not in ("", "C", "POSIX"):
        try:
            locale.setlocale(locale.LC_ALL, wanted)
        except locale.Error:
            raise unittest.SkipTest("the %s locale is not generated on this machine "
                                    "(scripts/install-deps.sh makes it)" % wanted)
        if locale.localeconv()["decimal_point"] != "," and wanted.startswith("de_"):
            raise AssertionError("%s has no decimal comma" % wanted)
        locale.setlocale(locale.LC_ALL, "C")


def serial(ts):
    local = datetime.datetime.fromtimestamp(ts, ZONE)
    days = (local.date() - datetime.date(1899, 12, 30)).days
    return days + (local.hour * 3600 + local.minute * 60 + local.second) / 86400


def make_log(folder, records, name="log.db"):
    path = os.path.join(folder, name)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE queue (id INTEGER PRIMARY KEY, timestamp INTEGER, data TEXT, extra TEXT)")
    db.executemany("INSERT INTO queue (id, timestamp, data) VALUES (?, ?, ?)", records)
    db.commit()
    db.close()
    return path


def convert(db, out):
    result = subprocess.run([CONVERTER, db, out], capture_output=True, text=True, timeout=60)
    lines = result.stdout.splitlines()
    progress = [int(p) for p in lines[0].split(" ", 1)[1].split(",") if p]
    return result.returncode, progress, "\n".join(lines[1:])


class Conversion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        records = [(i, MIDNIGHT + s, d) for i, s, d in RECORDS]
        records[-1] = (9, SUMMER, RECORDS[-1][2])
        db = make_log(cls.folder.name, records)
        cls.out = os.path.join(cls.folder.name, "out.xlsx")
        cls.code, cls.progress, cls.text = convert(db, cls.out)
        cls.book = xlsxread.Workbook(cls.out)
        cls.log = cls.book.sheets["Log Data"]
        cls.deltas = cls.book.sheets["Hourly Deltas"]

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def column(self, device_type, name):
        for address, (value, _, _) in self.log.cells.items():
            letters = address.rstrip("0123456789")
            if address == letters + "1" and value == device_type and self.log.value(letters + "2") == name:
                return letters
        self.fail("no column %s / %s" % (device_type, name))

    def test_result_and_package(self):
        self.assertEqual(self.code, 0, self.text)
        self.assertEqual(self.book.sheet_order, ["Log Data", "Hourly Deltas"])
        self.assertEqual(self.book.names[:5], ["xl/workbook.xml", "xl/_rels/workbook.xml.rels", "_rels/.rels",
                                               "[Content_Types].xml", "xl/styles.xml"])
        self.assertEqual(self.book.names[5:], ["xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                                               "xl/sharedStrings.xml"])
        for name, raw in self.book.raw.items():
            self.assertTrue(raw.startswith(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'), name)

    def test_styles(self):
        self.assertEqual(self.book.xf_formats, ["0.00000", "0.0", "0.00", "0", "0.000000", "0.000",
                                                "0.0000", TIMESTAMP_FORMAT])
        self.assertEqual(sorted(self.book.numfmts), list(range(100, 108)))

    def test_progress(self):
        # 9 records, 18 steps: each walk reports from its first record on.
        self.assertEqual(self.progress[0], 0)
        self.assertEqual(self.progress[-1], 100)
        expected = [0] + [s * 100 // 18 for s in range(1, 10)] + [s * 100 // 18 for s in range(10, 19)]
        self.assertEqual(self.progress, expected)

    def test_columns_and_headers(self):
        log = self.log
        self.assertEqual(log.value("A1"), "Timestamp")
        self.assertEqual(log.widths[1], 20)
        order = [log.value(c + "1") + " / " + log.value(c + "2")
                 for c in (xlsxread_column(i) for i in range(2, len(log.widths) + 1))]
        self.assertEqual(order[0], "Battery Monitor [0] / Current (A)")
        # V[1] and V[01] order alike, yet stay two columns.
        self.assertEqual(sorted(order[1:4]), ["Battery Monitor [01] / Voltage (V)", "Battery Monitor [1] / Voltage (V)",
                                              "Inverter [1] / Switch Position"])
        self.assertEqual(order[4], "Battery Monitor [2] / Voltage (V)")
        self.assertEqual(order[5], "ZBM Node [3] / Air temperature sensor failure")
        self.assertEqual(order[6:10], ["Battery Monitor [258] / Voltage (V)", "Battery Monitor [258] / Current (A)",
                                      "Battery Monitor [258] / State of charge (%)", "Inverter [258] / Switch Position"])
        self.assertIn("Battery Monitor / Voltage (V)", order[10:])
        self.assertEqual(log.widths[8], len("Battery Monitor [258]"))
        self.assertEqual(log.dimension, "A1:%s6" % xlsxread_column(len(order) + 1))

    def test_values(self):
        log = self.log
        v258 = self.column("Battery Monitor [258]", "Voltage (V)")
        self.assertEqual(log.cells[v258 + "3"][:2], (12.52, "0.00"))
        self.assertEqual(log.value(self.column("Battery Monitor [258]", "Current (A)") + "3"), -3.1)
        s = self.column("Inverter [258]", "Switch Position")
        self.assertEqual(log.value(s + "3"), "On")
        self.assertEqual(log.value(s + "4"), "7")
        # Full precision, not six digits.
        self.assertEqual(log.cells[self.column("Battery Monitor [1]", "Voltage (V)") + "4"][2], "7654321")
        self.assertEqual(log.cells[self.column("Battery Monitor [01]", "Voltage (V)") + "4"][2], "52.123456")
        self.assertEqual(log.value(self.column("Inverter [1]", "Switch Position") + "4"),
                         "Corrupt data from row ID 2: Data type of field 's' is specified as enum, "
                         "but value 'x' can't be converted to int.")
        for code, device, name in (("lt", "Gateway", "Latitude (LAT)"), ("bp", "System overview", "Battery Power (W)")):
            value = "nan" if code == "lt" else "inf"
            self.assertEqual(log.value(self.column(device, name) + "4"),
                             "Corrupt data from row ID 2: Data type of field '%s' is specified as float, "
                             "but value '%s' can't be converted to float." % (code, value))
        # Percent-decoded; "+" stays; a control character cannot stop the part.
        self.assertEqual(log.value(self.column("Meteorological sensor", "Solar Irradiance (W/m^2)") + "5"),
                         "Corrupt data from row ID 6: Data type of field 'msI' is specified as float, "
                         "but value '1,5' can't be converted to float.")
        of = [c for c in log.cells if log.value(c.rstrip("0123456789") + "2") and c.endswith("5")
              and isinstance(log.value(c), str) and "b+c&d" in log.value(c)]
        self.assertEqual(len(of), 1)
        self.assertEqual(log.value(of[0]), "a\ufffdb+c&d")
        self.assertEqual(log.value(self.column("ZBM Node [3]", "Air temperature sensor failure") + "5"), "1")
        # The record with "c=4" then "c=1" is a Log Data row; V[a] is dropped, V[2]x is V of instance 2.
        self.assertEqual(log.value(self.column("Battery Monitor [2]", "Voltage (V)") + "6"), 4.0)
        self.assertEqual([a for a in log.rows[-1]][0], "A6")

    def test_timestamps(self):
        self.assertEqual(self.log.cells["A3"][1], TIMESTAMP_FORMAT)
        self.assertEqual(self.log.value("A3"), 45292.0)
        self.assertAlmostEqual(self.log.value("A4"), 45292 + 60 / 86400, places=9)
        self.assertAlmostEqual(self.deltas.value("A4"), serial(SUMMER), places=9)

    def test_opens_in_openpyxl(self):
        """A common reader takes the workbook: the styles part where it looks
        and with the fills it needs, numbers it can parse, and the
        timestamps' cells read back as the local wall-clock times."""
        book = openpyxl.load_workbook(self.out)
        self.assertEqual(book.sheetnames, ["Log Data", "Hourly Deltas"])
        log, deltas = book["Log Data"], book["Hourly Deltas"]
        self.assertEqual([f.patternType for f in book._fills], [None, "gray125"])
        self.assertEqual(log["A3"].number_format, TIMESTAMP_FORMAT)
        self.assertEqual(log["A3"].value, datetime.datetime(2024, 1, 1, 0, 0))
        self.assertEqual(log["A4"].value, datetime.datetime(2024, 1, 1, 0, 1))
        self.assertEqual(deltas["A4"].value, datetime.datetime(2024, 7, 1, 12, 30))
        v258 = self.column("Battery Monitor [258]", "Voltage (V)")
        self.assertEqual((log[v258 + "3"].value, log[v258 + "3"].number_format), (12.52, "0.00"))
        self.assertEqual(deltas["B3"].value, 1.25)

    def test_hourly_deltas(self):
        d = self.deltas
        self.assertEqual(d.dimension, "A1:C4")
        self.assertEqual((d.value("B1"), d.value("B2"), d.value("B3")), ("System overview", "Grid to battery (kWh)", 1.25))
        self.assertEqual(d.cells["B3"][1], "0.00")
        self.assertEqual(d.value("B4"), 2.0)

    def test_panes_and_shared_strings(self):
        for sheet in (self.log, self.deltas):
            pane = sheet.pane
            self.assertEqual((pane.get("xSplit"), pane.get("ySplit"), pane.get("topLeftCell"), pane.get("state")),
                             ("1", "2", "B3", "frozen"))
        sst = self.book.sst_root
        self.assertEqual(int(sst.get("uniqueCount")), len(self.book.strings))
        self.assertEqual(len(set(self.book.strings)), len(self.book.strings))
        shared_cells = sum(1 for sh in (self.log, self.deltas) for c in sh.root.iter(xlsxread.MAIN + "c") if c.get("t") == "s")
        self.assertGreater(int(sst.get("count")), shared_cells)
        # The value of an attribute that no sheet shows is still registered.
        self.assertIn("Yes", self.book.strings)


def xlsxread_column(n):
    name = ""
    while n:
        n, r = divmod(n - 1, 26)
        name = chr(65 + r) + name
    return name


class OnlyLogData(unittest.TestCase):
    def test_empty_hourly_deltas_and_empty_log(self):
        with tempfile.TemporaryDirectory() as folder:
            for records, progress in (([(1, MIDNIGHT, "c=1&V=1")], [0, 50, 100]), ([], [0])):
                db = make_log(folder, records, "l%d.db" % len(records))
                out = os.path.join(folder, "o%d.xlsx" % len(records))
                code, seen, text = convert(db, out)
                self.assertEqual((code, seen), (0, progress), text)
                book = xlsxread.Workbook(out)
                deltas = book.sheets["Hourly Deltas"]
                self.assertEqual((deltas.dimension, deltas.widths, deltas.rows), ("A1", {}, []))
                self.assertIsNotNone(deltas.root.find(xlsxread.MAIN + "sheetData"))

    def test_progress_of_three_records(self):
        with tempfile.TemporaryDirectory() as folder:
            db = make_log(folder, [(i, MIDNIGHT + i, "c=2") for i in range(3)])
            code, progress, text = convert(db, os.path.join(folder, "o.xlsx"))
            self.assertEqual((code, progress), (0, [0, 16, 33, 50, 66, 83, 100]), text)


class Failures(unittest.TestCase):
    def test_errors_leave_no_file(self):
        cases = [
            ("c=7", "7 is not a valid command"),
            ("c=-1", "-1 is not a valid command"),
            ("c=x", "x cannot be converted to int"),
            ("c=", " cannot be converted to int"),
            ("c=1&V[99999999999]=1", "Instance '99999999999' can't be converted to int"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for i, (data, message) in enumerate(cases):
                db = make_log(folder, [(1, MIDNIGHT, data)], "f%d.db" % i)
                out = os.path.join(folder, "f%d.xlsx" % i)
                code, _, text = convert(db, out)
                self.assertEqual((code, text), (1, "error " + message))
                self.assertFalse(os.path.exists(out))

    def test_same_output_replaced_only_when_complete(self):
        """The user was asked before replacing the workbook: a second
        conversion onto it replaces it; one that fails leaves it as it was;
        nothing is left beside it."""
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "book #1.xlsx")
            for volts in ("12.5", "24.25"):
                db = make_log(folder, [(1, MIDNIGHT, "c=1&V=" + volts)], "v%s.db" % volts)
                code, _, text = convert(db, out)
                self.assertEqual((code, text), (0, "success"))
                log = xlsxread.Workbook(out).sheets["Log Data"]
                self.assertIn(float(volts), [v for v, _, _ in log.cells.values()])
            os.chmod(out, 0o640)
            with open(out, "rb") as f:
                whole = f.read()
            bad = make_log(folder, [(1, MIDNIGHT, "c=1&V=3"), (2, MIDNIGHT + 1, "c=7")], "bad.db")
            code, _, text = convert(bad, out)
            self.assertEqual((code, text), (1, "error 7 is not a valid command"))
            with open(out, "rb") as f:
                self.assertEqual(f.read(), whole)
            self.assertEqual(sorted(os.listdir(folder)),
                             ["bad.db", "book #1.xlsx", "v12.5.db", "v24.25.db"])
            # A replacement keeps the permissions the user gave the workbook.
            db = make_log(folder, [(1, MIDNIGHT, "c=1&V=5")], "v5.db")
            self.assertEqual(convert(db, out)[0], 0)
            self.assertEqual(os.stat(out).st_mode & 0o777, 0o640)

    def test_odd_databases(self):
        with tempfile.TemporaryDirectory() as folder:
            def db(name, statements):
                path = os.path.join(folder, name)
                con = sqlite3.connect(path)
                for s in statements:
                    con.execute(s)
                con.commit()
                con.close()
                return path
            junk = os.path.join(folder, "junk.db")
            with open(junk, "wb") as f:
                f.write(b"not a database at all" * 100)
            cases = [
                (db("notable.db", ["CREATE TABLE other (x)"]), 1, "error SQLite DB error occurred: no such table: queue"),
                (junk, 1, "error SQLite DB error occurred: file is not a database"),
                (db("nots.db", ["CREATE TABLE queue (id, data)", "INSERT INTO queue VALUES (1, 'c=1&V=1')"]),
                 1, "error SQLite DB error occurred: no such column: timestamp"),
                # Odd names in the file are only data: the walk asks for fixed ones.
                (db("odd.db", ['CREATE TABLE queue ("id", "timestamp", "data", "x""; DROP TABLE queue; --")',
                               "INSERT INTO queue VALUES (1, 'abc', 'c=1&V=2', 0)",
                               'CREATE TABLE "queue""; --" (a)']), 0, "success"),
                (db("view.db", ["CREATE TABLE t (id, timestamp, data)",
                                "CREATE VIEW queue AS SELECT * FROM t",
                                "INSERT INTO t VALUES (1, 0, 'c=1&V=2')"]), 0, "success"),
            ]
            for i, (path, expected_code, start) in enumerate(cases):
                out = os.path.join(folder, "odd%d.xlsx" % i)
                code, _, text = convert(path, out)
                self.assertEqual(code, expected_code, (path, text))
                self.assertTrue(text.startswith(start), (path, text))
                self.assertEqual(os.path.exists(out), code == 0)
                if code == 0:
                    xlsxread.Workbook(out)
            # The database is only read.
            con = sqlite3.connect(os.path.join(folder, "odd.db"))
            self.assertEqual(con.execute("SELECT count(*) FROM queue").fetchone(), (1,))


if __name__ == "__main__":
    CONVERTER = sys.argv.pop(1)
    unittest.main()
