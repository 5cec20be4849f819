#!/usr/bin/env python3
"""The contrast check on small scenes: what passes, what fails, and that a failure names its node."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from contrast import check_scene, ratio  # noqa: E402


def canvas(*children, image=None):
    comps = [{"type": "Canvas", "renderMode": "WorldSpace"}]
    if image:
        comps.append({"type": "Image", "color": image})
    return {"name": "Board", "components": comps, "children": list(children)}


def text(name, colour, **extra):
    return {"name": name, "components": [{"type": "Text", "text": "x", "color": colour, **extra}]}


class ContrastTest(unittest.TestCase):
    def test_ratio_of_known_pairs(self):
        self.assertAlmostEqual(ratio((1, 1, 1), (0, 0, 0)), 21.0, places=3)
        self.assertAlmostEqual(ratio((1, 1, 1), (0x71 / 255, 0xFA / 255, 0xFA / 255)), 1.25, 2)

    def test_scenes(self):
        cases = [
            ("white on cyan", canvas(text("Skip", "#FFFFFF"), image="#71FAFA"), ["/Board/Skip"]),
            ("dark on cyan", canvas(text("Skip", "#101A2E"), image="#71FAFA"), []),
            ("no backdrop over the view", canvas(text("Timer", [1, 1, 1, 1])), ["/Board/Timer"]),
            ("own backdrop", canvas(text("Timer", [1, 1, 1, 0.9], backdrop=[0, 0, 0, 0.85])), []),
            # A translucent panel lets a bright view through.
            ("thin panel", canvas(text("T", "#FFFFFF"), image=[0, 0, 0, 0.3]), ["/Board/T"]),
            ("nested: the nearest image counts",
             canvas({"name": "Row", "components": [{"type": "Image", "color": "#F2A52B"}],
                     "children": [text("Label", "#101A2E")]}, image="#101A2E"), []),
        ]
        for what, root, failing in cases:
            with self.subTest(what):
                found = check_scene({"nodes": [root]})
                self.assertEqual([f.split(":")[0] for f in found], failing, found)

    def test_both_looks_of_a_gated_button(self):
        gate = {"type": "ChoiceGate", "enabledColor": "#F2A52B", "enabledTextColor": "#101A2E",
                "disabledColor": "#2F4166", "disabledTextColor": "#36476A"}
        button = {"name": "Next", "components": [{"type": "Image", "color": "#F2A52B"}, gate],
                  "children": [text("Label", "#101A2E")]}
        found = check_scene({"nodes": [canvas(button, image="#16233D")]})
        self.assertEqual(len(found), 1, found)
        self.assertTrue(found[0].startswith("/Board/Next/Label: #36476A on #2F4166"), found)


if __name__ == "__main__":
    unittest.main()
