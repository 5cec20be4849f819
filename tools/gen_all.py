#!/usr/bin/env python3
"""Runs every generator of scenes and pictures, in the order their outputs depend on each other.

    python3 tools/gen_all.py            # rewrites every generated file
    python3 tools/gen_all.py --check    # exits 1, naming each stale file, when one differs

Order: the building floor and the materials first (gen_building), then the VR scenes that reuse
its tables (gen_tutorial_reflection), the flat scenes and the scene table (gen_scenes, whose
stand-in evacuation scene is only written while gen_building's is missing), and last the pictures
drawn from the building's walls (gen_pictures). The vision profiles (gen_vision_profiles) stand
alone.
"""

import importlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

GENERATORS = ["gen_building", "gen_tutorial_reflection", "gen_scenes", "gen_pictures",
              "gen_vision_profiles"]


def main(argv):
    check = "--check" in argv
    failed = [name for name in GENERATORS
              if importlib.import_module(name).main(["--check"] if check else []) != 0]
    if failed and check:
        print("generated files differ from their generators (" + ", ".join(failed) + "): run "
              "python3 tools/gen_all.py and commit the result; never edit them by hand",
              file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
