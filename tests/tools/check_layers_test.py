#!/usr/bin/env python3
"""Tests of tools/check_layers.py on small repositories written to a temporary directory."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_layers  # noqa: E402

TABLE = """# Architecture

## Layers

| layer | directories | CMake target | depends on |
|---|---|---|---|
| base | `engine/base/` | `engine_base` | nothing |
| scene | `engine/scene/`, `engine/event/` | `engine_scene` | base |
| backend | `engine/scene/linux/` | `engine_backend` | scene |
| audio | `engine/audio/` | `engine_audio` | base |
| game | `game/` | `copper_game` | scene, audio |

## Directories
"""


class CheckLayersTest(unittest.TestCase):
    def make_repo(self, files, table=TABLE):
        root = tempfile.mkdtemp(prefix="layers-")
        self.addCleanup(lambda: __import__("shutil").rmtree(root))
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "architecture.md"), "w") as doc:
            doc.write(table)
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as source:
                source.write(text)
        return root

    def run_check(self, root):
        out = io.StringIO()
        with redirect_stdout(out):
            status = check_layers.main(["check_layers", root])
        return status, out.getvalue()

    def test_includes_allowed_by_the_table_pass(self):
        root = self.make_repo({
            "engine/base/Ref.h": "",
            "engine/scene/Node.h": '#include "base/Ref.h"\n#include "event/Event.h"\n#include <vector>\n',
            "engine/event/Event.h": '#include "scene/Node.h"\n',
            "engine/scene/linux/View.cpp": '#include "scene/Node.h"\n#include "base/Ref.h"\n',
            "game/board/Board.cpp": '#include "scene/Node.h"\n#include "audio/Sound.h"\n#include "Board.h"\n',
            "game/board/Board.h": "",
            "engine/audio/Sound.h": '#include "base/Ref.h"\n',
        })
        self.assertEqual(self.run_check(root), (0, ""))

    def test_upward_and_sideways_includes_are_reported_with_file_and_line(self):
        cases = [
            ("engine/base/Ref.cpp", '// one\n#include "scene/Node.h"\n', "engine/base/Ref.cpp:2:"),
            ("engine/scene/Node.cpp", '#include "scene/linux/View.h"\n', "engine/scene/Node.cpp:1:"),
            ("engine/audio/Sound.cpp", '#include "event/Event.h"\n', "engine/audio/Sound.cpp:1:"),
            ("engine/scene/Node.cpp", '#include "game/board/Board.h"\n', "engine/scene/Node.cpp:1:"),
        ]
        for path, text, where in cases:
            with self.subTest(path=path, include=text):
                root = self.make_repo({
                    path: text,
                    "engine/scene/Node.h": "", "engine/scene/linux/View.h": "",
                    "engine/event/Event.h": "", "game/board/Board.h": "",
                })
                status, out = self.run_check(root)
                self.assertEqual(status, 1)
                self.assertTrue(out.startswith(where), out)

    def test_a_source_directory_missing_from_the_table_fails(self):
        root = self.make_repo({"engine/physics/Body.cpp": ""})
        status, out = self.run_check(root)
        self.assertEqual(status, 1)
        self.assertIn("engine/physics", out)

    def test_a_table_naming_an_unknown_or_cyclic_dependency_is_refused(self):
        for bad in ("| x | `engine/x/` | `x` | nowhere |\n",
                    "| x | `engine/x/` | `x` | y |\n| y | `engine/y/` | `y` | x |\n"):
            with self.subTest(rows=bad):
                root = self.make_repo({}, TABLE.replace("## Directories", bad + "\n## Directories"))
                with redirect_stdout(io.StringIO()), self.assertRaises(check_layers.TableError):
                    check_layers.check(root)


if __name__ == "__main__":
    unittest.main()
