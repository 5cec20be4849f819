#!/usr/bin/env python3
"""Checks that includes follow the layers: the engine knows nothing of the scripts, the program or
the collector; the core knows only itself; only the GL layer and the windowed (or web) face see GL,
SDL or emscripten headers; the headless program never includes the window's headers.

    python3 tools/check_layers.py    # exits 1, listing each include that crosses a layer

Includes of the project are written from the repository root ("engine/core/Scene.h"), so the
first folder of an include names its layer.
"""

import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
PLATFORM = re.compile(r"^(SDL|GL/|GLES|EGL/|KHR/|epoxy/|emscripten)")
PLATFORM_FACES = ("engine/gl/", "app/window/", "app/web/")
# The browser's fetch stands in for libcurl behind the engine's own HTTP client interface.
BROWSER_STAND_INS = ("engine/net/HttpClientFetch.cpp",)
# The program's sources; tests and benches may reach any layer they measure.
CHECKED = ("engine/", "app/", "Scripts/", "HandController/", "MY MIRROR/", "Models/", "collector/")

# (files the rule covers, forbidden include prefixes, what the rule says)
RULES = [
    ("engine/", ("Scripts/", "app/", "collector/", "HandController/", "MY MIRROR/", "Models/"),
     "the engine may not include the scripts, the program or the collector"),
    ("engine/core/", ("engine/",), "engine/core may include only engine/core"),
    ("Scripts/", ("app/", "collector/"), "the scripts may not include the program or the collector"),
    ("collector/", ("app/", "Scripts/"), "the collector may not include the program or the scripts"),
]


def sources():
    out = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z", "--", "*.h", "*.cpp"],
                         check=True, capture_output=True, text=True).stdout
    return [p for p in out.split("\0") if p.startswith(CHECKED)]


def problems(path, text):
    """(line number, include, rule) for each include of `path` that crosses a layer."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        quote, target = m.groups()
        if quote == '"':
            for covered, forbidden, rule in RULES:
                if path.startswith(covered) and target.startswith(forbidden):
                    if covered == "engine/core/" and target.startswith("engine/core/"):
                        continue
                    found.append((number, target, rule))
            if (target.startswith("app/window/") and path.startswith("app/")
                    and not path.startswith(PLATFORM_FACES)):
                found.append((number, target, "the headless program may not include app/window"))
        elif (PLATFORM.match(target) and not path.startswith(PLATFORM_FACES)
              and not (path in BROWSER_STAND_INS and target.startswith("emscripten"))):
            found.append((number, target, "only engine/gl, app/window and app/web include GL, "
                                          "SDL or emscripten headers (and the fetch HTTP client "
                                          "emscripten's)"))
    return found


def main():
    bad = []
    for path in sources():
        text = (ROOT / path).read_text(encoding="utf-8", errors="replace")
        bad += [f"{path}:{n}: includes {target}: {rule}" for n, target, rule in problems(path, text)]
    for line in bad:
        print(line, file=sys.stderr)
    if bad:
        print(f"check_layers: {len(bad)} include(s) cross a layer; move the code to the layer "
              "that may see it (docs/architecture.md)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
