"""Scene files as the generators write them: "@Name" references resolved to node paths, and JSON
with one key per line but vectors (lists of numbers) on one line, so a diff of a scene reads."""

import json
import re
import sys
from pathlib import Path

SCENES = Path(__file__).resolve().parent.parent.parent / "scenes"


def paths_of(nodes, prefix=""):
    found = {}
    for n in nodes:
        path = prefix + n["name"]
        found.setdefault(n["name"], []).append(path)
        for name, more in paths_of(n.get("children", []), path + "/").items():
            found.setdefault(name, []).extend(more)
    return found


def resolve(scene):
    """Replaces "@Name" and "@Name/Sub/Path" with paths from the scene root."""
    paths = paths_of(scene["nodes"])

    def one(match):
        name, rest = match.group(1), match.group(2) or ""
        hits = paths.get(name, [])
        if len(hits) != 1:
            sys.exit(f"scenegen: reference @{name} matches {len(hits)} nodes")
        return hits[0] + rest

    def walk(value):
        if isinstance(value, dict):
            # Shown text is left alone, whatever it holds.
            return {k: v if k in ("text", "comment") else walk(v) for k, v in value.items()}
        if isinstance(value, list):
            return [walk(v) for v in value]
        if isinstance(value, str):
            return re.sub(r"@([A-Za-z0-9_]+)((?:/[A-Za-z0-9_]+)*)", one, value)
        return value

    return walk(scene)


def dumps(value, level=0):
    """JSON text of `value`: indent 1, but a list of numbers stays on one line."""
    pad = " " * (level + 1)
    if isinstance(value, dict) and value:
        items = [f"{pad}{json.dumps(k, ensure_ascii=False)}: {dumps(v, level + 1)}"
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * level + "}"
    if isinstance(value, list) and value:
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [pad + dumps(v, level + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * level + "]"
    return json.dumps(value, ensure_ascii=False)


def render(scene):
    """A scene file's text, references resolved."""
    return dumps(resolve(scene)) + "\n"


def write_outputs(tool, outputs, check, root=SCENES):
    """Writes each file under `root` or, with check, only names those that differ; the exit
    status. A scene whose texts lack contrast is not written."""
    if root == SCENES:
        from contrast import check_scene
        failing = [f"{tool}: scenes/{name}: {line}" for name, content in outputs.items()
                   if name.endswith(".json") for line in check_scene(json.loads(content))]
        if failing:
            print("\n".join(failing), file=sys.stderr)
            return 1
    stale = []
    for name, content in outputs.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != content:
                stale.append(name)
        else:
            path.write_text(content, encoding="utf-8")
    if stale:
        print(f"{tool}: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0
