#!/usr/bin/env python3
"""Self-test of scripts/check-includes.py on a scratch tree: it fails on an
include of a higher layer, on a bare name from another folder, on a "../"
path, on a project header in angle brackets and on a QML file using a type of
a higher folder; --fix rewrites the paths and a second run changes nothing."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-includes.py")

LAYERS = """set(TC_LAYERS
    "platform"
    "transport"
    "store/files"
    "store/index"
    "app"
    "tests")
set(TC_QML_LAYERS
    "base"
    "pages"
    ".")
"""


def write(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run(root, *args):
    result = subprocess.run([sys.executable, SCRIPT, "--root", root, *args],
                            capture_output=True, text=True)
    return result.returncode, result.stdout


class CheckIncludes(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        write(self.root, {
            "cmake/TcLayers.cmake": LAYERS,
            "src/platform/log/Log.h": "#pragma once\n",
            "src/transport/Link.h": '#pragma once\n#include "platform/log/Log.h"\n',
            "src/transport/Link.cpp": '#include "transport/Link.h"\n\n#include <QtCore/QObject>\n#include <vector>\n',
            "src/store/files/File.h": '#pragma once\n#include "transport/Link.h"\n',
            "src/store/index/Index.h": '#pragma once\n#include "store/files/File.h"\n',
            "src/app/Window.h": '#pragma once\n#include "transport/Link.h"\n#include "Generated.h"\n',
            "tests/app/tst_window.cpp": '#include "app/Window.h"\n#include "tests/app/Kit.h"\n#include "tst_window.moc"\n',
            "tests/app/Kit.h": "#pragma once\n",
            "qml/base/Row.qml": "import QtQuick\nItem {}\n",
            "qml/pages/Page.qml": "import QtQuick\nItem { Row {} }\n",
        })

    def tearDown(self):
        self.scratch.cleanup()

    def test_clean_tree_passes(self):
        self.assertEqual(run(self.root), (0, ""))

    def test_failures(self):
        cases = [
            ("upward include", "src/transport/Up.cpp", '#include "app/Window.h"\n', "higher layer (app) than transport"),
            ("upward include between rooms", "src/store/files/Up.cpp", '#include "store/index/Index.h"\n',
             "higher layer (store/index) than store/files"),
            ("room include from a lower layer", "src/transport/Up.cpp", '#include "store/files/File.h"\n',
             "higher layer (store/files) than transport"),
            ("bare name from another folder", "src/app/Bare.cpp", '#include "Link.h"\n', 'write "transport/Link.h"'),
            ("bare name of a test helper", "tests/app/tst_kit.cpp", '#include "Kit.h"\n', 'write "tests/app/Kit.h"'),
            ("parent path", "src/app/Up.cpp", '#include "../transport/Link.h"\n', '"../" include'),
            ("angle brackets", "src/app/Angle.cpp", "#include <transport/Link.h>\n", "angle brackets"),
            ("upward QML use", "qml/base/Card.qml", "import QtQuick\nItem { Page {} }\n", "uses Page of qml/pages/Page.qml"),
        ]
        for name, rel, text, message in cases:
            with self.subTest(name):
                write(self.root, {rel: text})
                code, out = run(self.root)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)
                os.remove(os.path.join(self.root, rel))

    def test_fix_rewrites_and_is_idempotent(self):
        write(self.root, {
            "src/app/Bare.cpp": '#include "Window.h"\n#include "../transport/Link.h"\n#include <Log.h> // why\n',
        })
        code, _ = run(self.root, "--fix")
        self.assertEqual(code, 0)
        with open(os.path.join(self.root, "src/app/Bare.cpp"), encoding="utf-8") as f:
            fixed = f.read()
        self.assertEqual(fixed, '#include "app/Window.h"\n#include "platform/log/Log.h" // why\n'
                                '#include "transport/Link.h"\n')
        self.assertEqual(run(self.root), (0, ""))
        run(self.root, "--fix")
        with open(os.path.join(self.root, "src/app/Bare.cpp"), encoding="utf-8") as f:
            self.assertEqual(f.read(), fixed)


if __name__ == "__main__":
    unittest.main()
