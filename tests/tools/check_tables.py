"""The program's attribute, device-type and enumeration tables against what
they must hold: the counts, the rows the converter relies on and the order
of the number formats. Argument: the folder of the tables."""
import collections
import json
import os
import sys
import unittest

FOLDER = None


def load(name):
    with open(os.path.join(FOLDER, name), encoding="utf-8") as f:
        return json.load(f)


class Tables(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.types = load("deviceTypes.json")
        cls.attributes = load("dataAttributes.json")
        cls.enums = load("dataAttributeEnums.json")
        cls.by_id = {a["idDataAttribute"]: a for a in cls.attributes}

    def test_device_types(self):
        self.assertEqual(len(self.types), 24)
        self.assertEqual([t["idDeviceType"] for t in self.types], list(range(24)))
        rows = {t["idDeviceType"]: (t["Device"], t["firmwareVersionIdDataAttribute"], t["keyIdDataAttribute"],
                                    t["productIdDataAttribute"]) for t in self.types}
        self.assertEqual(rows[0], ("Gateway", 2, 148, 386))
        self.assertEqual(rows[2], ("Battery Monitor", 46, 47, 45))
        self.assertEqual(rows[16], ("Generator start/stop", 0, 0, 0))
        self.assertEqual(rows[23], ("Fuel cell", 602, 605, 601))

    def test_attribute_counts(self):
        a = self.attributes
        count = lambda key: collections.Counter(x[key] for x in a)
        self.assertEqual(len(a), 662)
        self.assertEqual(len({x["code"] for x in a}), 662)
        ids = [x["idDataAttribute"] for x in a]
        self.assertEqual(len(set(ids)), 662)
        self.assertTrue(min(ids) >= 1 and max(ids) <= 676)
        self.assertEqual(count("dataType"), {"float": 308, "enum": 208, "string": 146})
        self.assertEqual(count("exportType"), {"n": 400, "d": 262})
        self.assertEqual(count("targetTable"), {"logData": 545, "lastLogDataOnly": 92, "logDataHourlyDeltas": 25})
        self.assertEqual(count("unit")[""], 428)
        self.assertEqual(len(count("unit")) - 1, 26)
        self.assertEqual(len(count("sortOrder")), 587)
        self.assertEqual(len(count("formatValueOnly")), 11)
        self.assertEqual(len(count("formatWithUnit")), 50)
        self.assertEqual(count("averageFloats"), {0: 565, 1: 97})
        self.assertTrue({x["idDeviceType"] for x in a} <= set(range(24)))

    def test_telling_rows_and_order(self):
        a = self.attributes
        keys = ("code", "description", "idDeviceType", "dataType", "formatValueOnly", "unit", "exportType",
                "targetTable")
        expected = {
            1: ("d", "gatewayID", 0, "enum", "%s", "", "d", "logData"),
            2: ("v", "Fw Version", 0, "string", "%s", "", "d", "logData"),
            4: ("lt", "Latitude", 0, "float", "%.5F", "LAT", "n", "logData"),
            100: ("Gb", "Grid to battery", 6, "float", "%.2F", "kWh", "n", "logDataHourlyDeltas"),
            243: ("bp", "Battery Power", 6, "float", "%F", "W", "n", "logData"),
            251: ("si1", "AC Input 1 ", 0, "enum", "%s", "", "n", "lastLogDataOnly"),
            290: ("AZAT", "Air temperature sensor failure", 11, "enum", "%s", "", "n", "logData"),
            383: ("la1", "load avg 1m", 0, "float", "%.2f", "", "d", "logData"),
            462: ("ma", "Pulse meter aggregate", 19, "float", "%s", "", "n", "logData"),
            536: ("msI", "Solar Irradiance", 22, "float", "%.0F ", "W/m^2", "n", "logData"),
        }
        for id_, row in expected.items():
            self.assertEqual(tuple(self.by_id[id_][k] for k in keys), row, id_)
        self.assertEqual(a[0]["code"], "d")
        self.assertEqual(next(x for x in a if x["dataType"] == "float")["code"], "lt")
        self.assertEqual(sum(1 for x in a if x["formatValueOnly"] == "%.2f" and x["dataType"] == "float"), 3)
        # The styles the converter registers, in file order.
        formats = {"%.5F": "0.00000", "%.1F": "0.0", "%.2F": "0.00", "%.3F": "0.000", "%.4F": "0.0000",
                   "%.0F": "0", "%d": "0", "%s": "0", "%F": "0.000000"}
        styles = []
        for x in a:
            if x["dataType"] == "float":
                f = formats.get(x["formatValueOnly"], "0.0")
                if f not in styles:
                    styles.append(f)
        self.assertEqual(styles, ["0.00000", "0.0", "0.00", "0", "0.000000", "0.000", "0.0000"])

    def test_codes_in_file_order(self):
        groups = collections.defaultdict(list)
        for x in self.attributes:
            groups[(x["targetTable"], x["exportType"])].append(x["code"])
        self.assertEqual(len(groups[("logData", "n")]), 369)
        self.assertEqual(groups[("logData", "n")][:6], ["lt", "lg", "IV1", "IV2", "IV3", "II1"])
        self.assertEqual(groups[("logData", "n")][-3:], ["fcS2", "hwr", "H4m"])
        self.assertEqual(groups[("logData", "d")][:3], ["d", "v", "build"])
        self.assertEqual(groups[("logDataHourlyDeltas", "n")], "Gb Gc Pb Pg Pc Bc Bg gc gb dW dA dH21 dH22 dYU dpE dgb dgs Gu To Tgs Tg Ti ddE".split())
        self.assertEqual(groups[("logDataHourlyDeltas", "d")], ["tx", "rx"])
        self.assertEqual(groups[("lastLogDataOnly", "n")], "si1 si2 sl tv tc tf iccid mfp".split())
        self.assertEqual(len(groups[("lastLogDataOnly", "d")]), 84)

    def test_enumerations(self):
        e = self.enums
        self.assertEqual(len(e), 1163)
        rows = [x["idDataAttributeEnum"] for x in e]
        self.assertEqual((rows[0], rows[-1]), (256, 1549))
        self.assertEqual(rows, sorted(set(rows)))
        per_id = collections.defaultdict(dict)
        for x in e:
            self.assertNotIn(x["valueEnum"], per_id[x["idDataAttribute"]])
            per_id[x["idDataAttribute"]][x["valueEnum"]] = x["nameEnum"]
        self.assertEqual(len(per_id), 202)
        values = [x["valueEnum"] for x in e]
        self.assertEqual((min(values), max(values)), (-3, 32767))
        self.assertEqual(per_id[150], {0: "Off", 1: "On", 2: "Check"})
        self.assertEqual(per_id[79], {1: "Charger Only", 2: "Inverter Only", 3: "On", 4: "Off"})
        self.assertEqual((len(per_id[249]), len(per_id[417]), len(per_id[98])), (184, 97, 64))
        self.assertEqual((self.by_id[150]["code"], self.by_id[79]["code"]), ("au", "s"))
        self.assertNotIn(0, self.by_id)
        self.assertNotIn(268, self.by_id)
        enum_codes_without_rows = sorted(x["code"] for x in self.attributes
                                         if x["dataType"] == "enum" and x["idDataAttribute"] not in per_id)
        self.assertEqual(enum_codes_without_rows, sorted(["AZAT", "bol", "gi", "hp", "zp", "dpi", "msP", "fcP"]))
        self.assertEqual(sorted(x["code"] for x in self.attributes
                                if x["code"] in enum_codes_without_rows and x["exportType"] == "n"),
                         ["AZAT", "dpi", "msP"])


if __name__ == "__main__":
    FOLDER = sys.argv.pop(1)
    unittest.main()
