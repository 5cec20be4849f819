#!/usr/bin/env python3
"""Every text of a scene against what it is drawn on: at least 4.5:1 (relative luminance ratio).

    python3 tools/contrast.py [scenes/x.json ...]   # every scene when none is named; exit 1
                                                    # and one line per failing text

The scene generators run it on what they write. A text is drawn on its own backdrop and on the Images
of its node and its ancestors, nearest on top; what shows through a translucent Image, or where
there is no Image at all, is the world, taken as both black and white so that either must pass. A ChoiceGate's two
looks and a questionnaire item's chosen grey are checked as well as the colours written.
"""

import json
import sys
from pathlib import Path

MINIMUM = 4.5
WORLD = ((0.0, 0.0, 0.0), (1.0, 1.0, 1.0))
ITEM_WHITE, ITEM_CHOSEN = (1.0, 1.0, 1.0), (155 / 255,) * 3  # Buttons' answer toggle


def colour(value):
    """(r, g, b, a) in 0..1 from "#RRGGBB", "#RRGGBBAA" or a list of floats."""
    if isinstance(value, str):
        h = value.lstrip("#")
        parts = [int(h[i:i + 2], 16) / 255 for i in range(0, len(h), 2)]
    else:
        parts = [float(c) for c in value]
    return tuple(parts + [1.0] * (4 - len(parts)))


def over(top, below):
    a = top[3]
    return tuple(top[i] * a + below[i] * (1 - a) for i in range(3))


def luminance(rgb):
    def linear(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def hex_of(rgb):
    return "#" + "".join(f"{round(c * 255):02X}" for c in rgb)


def looks(comps, text_colour):
    """The (image colour, text colour or None) pairs a node can show."""
    by_type = {c["type"]: c for c in comps}
    gate = by_type.get("ChoiceGate")
    if gate:
        return [(colour(gate["enabledColor"]), colour(gate["enabledTextColor"])),
                (colour(gate["disabledColor"]), colour(gate["disabledTextColor"]))]
    image = by_type.get("Image")
    if not image:
        return [(None, text_colour)]
    shown = colour(image.get("color", [1, 1, 1, 1]))
    out = [(shown, text_colour)]
    if "Buttons" in by_type and shown[:3] == ITEM_WHITE:
        out.append((ITEM_CHOSEN + (1.0,), text_colour))
    return out


def check_nodes(nodes, path, below, text_colour, failures):
    for n in nodes:
        here = f"{path}/{n['name']}"
        comps = n.get("components", [])
        if any(c["type"] == "Canvas" for c in comps):
            below = WORLD  # a canvas draws over the view, whatever the parents show
        for image, shown_text in looks(comps, text_colour):
            under = below if image is None else tuple(dict.fromkeys(over(image, b) for b in below))
            for c in comps:
                if c["type"] != "Text":
                    continue
                fg = shown_text or colour(c.get("color", [0, 0, 0, 1]))
                plate = colour(c.get("backdrop", [0, 0, 0, 0]))
                behind = under if plate[3] <= 0 else tuple(over(plate, b) for b in under)
                for b in behind:
                    r = ratio(over(fg, b), b)
                    if r < MINIMUM:
                        bare = " (nothing behind it but the view)" if behind is WORLD else ""
                        failures.append(f"{here}: {hex_of(over(fg, b))} on {hex_of(b)}{bare} "
                                        f"is {r:.2f}:1, below {MINIMUM}:1")
                        break
            check_nodes(n.get("children", []), here, under, shown_text, failures)


def check_scene(scene):
    """Failing texts of one scene, as "node path: what" lines."""
    failures = []
    check_nodes(scene.get("nodes", []), "", WORLD, None, failures)
    return list(dict.fromkeys(failures))


def main(paths):
    if not paths:
        scenes = Path(__file__).resolve().parent.parent / "scenes"
        paths = sorted(str(p) for p in scenes.glob("*.json"))
    bad = 0
    for p in paths:
        with open(p, encoding="utf-8") as f:
            for line in check_scene(json.load(f)):
                print(f"{p}: {line}", file=sys.stderr)
                bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
