#!/usr/bin/env python3
"""The placeholder check finds what a page waits for in the page's own
conditions, and fails on an item it does not say."""

import contextlib
import importlib.util
import io
import os
import sys
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts",
                      "placeholder-registers.py")
spec = importlib.util.spec_from_file_location("placeholder_registers", SCRIPT)
ph = importlib.util.module_from_spec(spec)
spec.loader.exec_module(ph)

PLACED = {"/Settings/NewThing", "/Settings/Shown", "/Settings/Limit", "/Settings/Role",
          "/Capabilities/HasOther", "/BleThing"}
ITEMS = """
Item {
    readonly property ZUdiItem newThing: ZUdiItem { bind: _p("/Settings/NewThing") }
    readonly property ZUdiItem shownThing: ZUdiItem { bind: _p("/Settings/Shown"); unit: "V" }
    readonly property ZUdiItem limitThing: ZUdiItem {
        bind: _p("/Settings/Limit")
    }
    readonly property ZUdiItem roleThing: ZUdiItem { bind: _p("/Settings/Role") }
    PathItem { id: bleThing; path: "/BleThing" }
}
"""


class GatingItems(unittest.TestCase):
    def derive(self, page):
        return ph.gating_items({"items.qml": ITEMS, "page.qml": page}, PLACED)

    def test_conditions(self):
        cases = [
            ("a row's visibility", "Row {\n    visible: root.items.newThing.valid\n}\n", {"/Settings/NewThing"}),
            ("a bool property, one step removed",
             "Item {\n    readonly property bool offered: items.newThing.value === 1\n}\n", {"/Settings/NewThing"}),
            ("over several lines", "Row {\n    enabled: root.a\n             && root.items.newThing.valid\n}\n",
             {"/Settings/NewThing"}),
            ("inside a model's entry",
             "Item {\n    model: [\n        {\n            name: \"Role\",\n"
             "            hideElement: function () { return !items.roleThing.valid }\n        }\n    ]\n}\n",
             {"/Settings/Role"}),
            ("a loader's activity", "Loader {\n    active: bleThing.valid\n}\n", {"/BleThing"}),
            ("a path named in the condition", "Row {\n    visible: valid(\"/Settings/NewThing\")\n}\n",
             {"/Settings/NewThing"}),
            ("a row offered only while its own value is there",
             "Row {\n    item: items.shownThing\n    visible: items.shownThing.valid\n}\n", {"/Settings/Shown"}),
            ("a loaded row offered only while its own value is there",
             "Loader {\n    active: items.shownThing.valid\n    sourceComponent: Row {\n"
             "        item: items.shownThing\n    }\n}\n", {"/Settings/Shown"}),
            ("a value that another row shows as it is",
             "Column {\n    Row {\n        item: items.shownThing\n    }\n"
             "    Row {\n        visible: items.shownThing.valid\n    }\n}\n", set()),
            ("a condition on no placeholder item", "Row {\n    visible: root.other.valid\n}\n", set()),
        ]
        for tag, page, expected in cases:
            with self.subTest(tag):
                gates, _ = self.derive(page)
                # Every capability gates, whatever a page says of it.
                self.assertEqual(gates - {"/Capabilities/HasOther"}, expected)
                self.assertIn("/Capabilities/HasOther", gates)

    def test_limits(self):
        gates, limits = self.derive("Row {\n    item: items.shownThing\n    realTo: items.limitThing.valid"
                                    " ? items.limitThing.value : 100\n}\n")
        self.assertEqual(limits, {"/Settings/Limit"})
        self.assertNotIn("/Settings/Limit", gates)


class Check(unittest.TestCase):
    def run_check(self):
        out = io.StringIO()
        argv = sys.argv
        sys.argv = [SCRIPT, "--check"]
        try:
            with contextlib.redirect_stdout(out):
                status = ph.main()
        finally:
            sys.argv = argv
        return status, out.getvalue()

    def test_treeAsCheckedIn(self):
        self.assertEqual(self.run_check(), (0, ""))

    def test_unsaidItemFails(self):
        said, waits = ph.SAID, ph.WAITS_FOR
        try:
            # Instant readout unsaid: the check names the item that the
            # product card's rows wait for.
            ph.SAID = [(text, [p for p in paths if p != "/BleAdvertisementMode"]) for text, paths in said]
            ph.WAITS_FOR = {p: t for t, paths in ph.SAID for p in paths}
            status, out = self.run_check()
        finally:
            ph.SAID, ph.WAITS_FOR = said, waits
        self.assertEqual(status, 1)
        self.assertIn("does not say: /BleAdvertisementMode\n", out)


if __name__ == "__main__":
    unittest.main()
