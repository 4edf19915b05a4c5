#!/usr/bin/env python3
"""The layer check itself: each way of writing an include is followed to the
file it names, in sources, forms and generators, on a small tree of folders."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# The tree every case starts from: one header in each folder a case reaches.
TREE = {
    "link/qxPublicConfig.h": "",
    "link/SerialPortReader.h": "",
    "views/qxGamma.h": "",
    "wave/qxWaveForm.h": "",
    "widgets/FailureLine.h": "",
    "platform/AppPaths.h": "",
    "calibration/QXUserCalibration.h": "",
    "lib/lumbrix/Lumbrix.h": "",
    "sim/ProbeModel.h": "",
    "tests/support/TestApp.h": "",
}


def source(line):
    return f"{line}\n"


def form(header, location=None):
    where = f' location="{location}"' if location else ""
    return ("<?xml version=\"1.0\"?>\n<ui version=\"4.0\">\n <customwidgets>\n  <customwidget>\n"
            f"   <class>Widget</class>\n   <header{where}>{header}</header>\n"
            "  </customwidget>\n </customwidgets>\n</ui>\n")


def generator(line):
    escaped = line.replace('"', '\\"')
    return f'file(CONFIGURE OUTPUT ${{CMAKE_CURRENT_BINARY_DIR}}/Gen.cpp CONTENT "{escaped}\\n")\n'


# (file written, its text, what the single problem says; None: the include is kept)
CASES = [
    # A file of link/ reaching a page, in every form the compiler accepts.
    ("link/Probe.cpp", source('#include "views/qxGamma.h"'), "link/ may not include views/"),
    ("link/Probe.cpp", source('#include "../views/qxGamma.h"'), "link/ may not include views/"),
    ("link/Probe.cpp", source("#include <views/qxGamma.h>"), "link/ may not include views/"),
    ("link/Probe.cpp", source('#include "./../views/qxGamma.h"'), "link/ may not include views/"),
    ("link/Probe.cpp", source('#include "link/../views/qxGamma.h"'), "link/ may not include views/"),
    ("link/Probe.cpp", source('  #  include   "../views/qxGamma.h"'), "link/ may not include views/"),
    ("link/qxProbe.ui", form("views/qxGamma.h"), "link/ may not include views/"),
    ("link/qxProbe.ui", form("views/qxGamma.h", "global"), "link/ may not include views/"),
    ("link/Gen.h.in", source("#include <views/qxGamma.h>"), "link/ may not include views/"),
    ("link/CMakeLists.txt", generator('#include "views/qxGamma.h"'), "link/ may not include views/"),
    # Pages never include each other; the bottom and the libraries nothing of ours.
    ("views/Page.cpp", source('#include "../wave/qxWaveForm.h"'), "views/ may not include wave/"),
    ("widgets/Plot.h", source('#include "../platform/AppPaths.h"'), "widgets/ may not include platform/"),
    ("lib/lumbrix/Hue.cpp", source('#include "../../link/qxPublicConfig.h"'),
     "lib/lumbrix/ may not include link/"),
    # The simulated probe and the program share nothing; tests stay out of both.
    ("widgets/Plot.cpp", source('#include "sim/ProbeModel.h"'), "widgets/ may not include sim/"),
    ("sim/CMakeLists.txt", generator('#include "link/qxPublicConfig.h"'), "sim/ may not include link/"),
    ("platform/Paths.cpp", source('#include "../tests/support/TestApp.h"'), "outside the program's folders"),
    # The transport is link/'s own, however it is named.
    ("views/Page.cpp", source('#include "link/SerialPortReader.h"'), "link/'s own"),
    ("views/Page.cpp", source('#include "../link/SerialPortReader.h"'), "link/'s own"),
    ("views/Page.cpp", source('#include "SerialPortReader.h"'), "link/'s own"),
    # A header of another folder is named from the source root, a library's by its name.
    ("views/Page.cpp", source('#include "FailureLine.h"'), "lives in widgets/: name the folder"),
    ("calibration/Form.ui", form("FailureLine.h"), "lives in widgets/: name the folder"),
    ("views/Page.cpp", source('#include "../link/qxPublicConfig.h"'), 'write "link/qxPublicConfig.h"'),
    ("views/Page.cpp", source('#include "lib/lumbrix/Lumbrix.h"'), 'write "Lumbrix.h"'),
    # Kept: what each layer may reach, in the forms the build resolves.
    ("views/Page.cpp", source('#include "link/qxPublicConfig.h"'), None),
    ("views/Page.cpp", source("#include <link/qxPublicConfig.h>"), None),
    ("views/Page.cpp", source('#include "widgets/FailureLine.h"'), None),
    ("views/Page.cpp", source('#include "Lumbrix.h"'), None),
    ("views/Page.cpp", source('#include "qxGamma.h"'), None),
    ("views/Page.cpp", source('#include "./qxGamma.h"'), None),
    ("views/Page.cpp", source('#include "views/qxGamma.h"'), None),
    ("views/Page.cpp", source('#include "ui_qxGamma.h"'), None),
    ("views/Page.cpp", source("#include <QWidget>"), None),
    ("views/qxPage.ui", form("widgets/FailureLine.h"), None),
    ("views/qxPage.ui", form("qcustomplot.h", "global"), None),
    ("views/qxPage.ui", form("qxGamma.h"), None),
    ("calibration/tools/Pictures.cpp", source('#include "QXUserCalibration.h"'), None),
    ("calibration/tools/Pictures.cpp", source('#include "../QXUserCalibration.h"'), None),
    ("link/Probe.cpp", source('#include "SerialPortReader.h"'), None),
    ("link/Probe.cpp", source('#include "link/SerialPortReader.h"'), None),
    ("link/Probe.cpp", source('#include "platform/AppPaths.h"'), None),
    ("app/Main.cpp", source('#include "views/qxGamma.h"'), None),
    ("app/Main.cpp", source('#include "wave/qxWaveForm.h"'), None),
    ("sim/CMakeLists.txt", generator('#include "ProbeModel.h"'), None),
    ("sim/Model.cpp", source('#include "ProbeModel.h"'), None),
]


class LayerCheck(unittest.TestCase):
    def check_tree(self, extra):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in {**TREE, **extra}.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            return check_layers.check(root)

    def test_the_starting_tree_keeps_the_layers(self):
        self.assertEqual(self.check_tree({}), [])

    def test_each_include_is_judged_by_the_file_it_names(self):
        for rel, text, problem in CASES:
            with self.subTest(file=rel, text=text.strip()):
                found = self.check_tree({rel: text})
                if problem is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(rel + ":"), found)
                    self.assertIn(problem, found[0])

    def test_the_line_of_the_include_is_reported(self):
        text = '#include "link/qxPublicConfig.h"\n\n#include "../views/qxGamma.h"\n'
        found = self.check_tree({"link/Probe.cpp": text, "link/qxProbe.ui": form("views/qxGamma.h")})
        self.assertEqual(sorted(p.split(": ")[0] for p in found), ["link/Probe.cpp:3", "link/qxProbe.ui:6"])

    def test_a_symlinked_root_is_judged_like_the_real_one(self):
        with tempfile.TemporaryDirectory() as outer:
            real = os.path.join(outer, "real")
            for rel, text in {**TREE, "link/Probe.cpp": source('#include "../views/qxGamma.h"')}.items():
                path = os.path.join(real, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            os.symlink(real, os.path.join(outer, "alias"))
            found = check_layers.check(os.path.join(outer, "alias"))
            self.assertEqual(len(found), 1, found)
            self.assertIn("link/ may not include views/", found[0])


if __name__ == "__main__":
    unittest.main()
