#!/usr/bin/env python3
"""Writes the tutorial room (scene 1) and the reflection walk (scene 3).

    python3 tools/gen_tutorial_reflection.py           # from the repository root; rewrites them
    python3 tools/gen_tutorial_reflection.py --check   # exits 1 when a committed file differs

Outputs:
  scenes/tutorial.json    a quiet practice room: the rig, the body carrying the spoken tutorial,
                          the avatar with its hands and a mirror to see it in, the two spots and
                          their volumes, and the floating control that skips the tutorial
  scenes/reflection.json  the office floor of scene 2 (the same prefab), the three routes the rig
                          rides along the correct way out, the sign and floor lights it brings up,
                          the disorder overlays and the fade image under the head camera, the
                          avatar with its hands

The avatar and the hands come from tools/scene_body.py, shared with scene 2.

Materials come from tools/gen_building.py (scenes/materials.json is written there).
"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gen_building as b  # noqa: E402  the shared building blocks and tables
import scene_body  # noqa: E402  the avatar, its view anchor and the hands

SCENES = b.SCENES
IGNORE_RAYCAST = b.IGNORE_RAYCAST
GAZE_MASK = -1 & ~(1 << IGNORE_RAYCAST)
node, mesh, box = b.node, b.mesh, b.box


def clips(prefixes, count, stem):
    return {prefix: [f"voice/{code}/{stem}{i}" for i in range(count)]
            for prefix, code in prefixes}


def voice_source():
    return {"type": "AudioSource", "loop": False, "voice": True}


# ---------------------------------------------------------------------------------------------
# Scene 1: the tutorial room. x -4..4, z -2..8; the participant starts at the origin facing
# north, towards the mirror on the north wall.

ROOM = (-4.0, -2.0, 4.0, 8.0)
POINT1 = (-1.6, 3.2)
POINT2 = (1.4, 5.4)
START_YAW = b.heading((0, 0), POINT1)
MIRROR = (0.0, 1.45, 7.86)

TUTORIAL_CLIPS = clips([("EN_FEM_TUT", "en"), ("GR_TUT", "el"), ("SPA_TUT", "es"),
                        ("DE_TUT", "de"), ("POR_TUT", "pt")], 5, "tut")


def room():
    """Nothing here carries a collider: the gaze should rest only on the spots."""
    x0, z0, x1, z1 = ROOM
    t, h = b.WALL_T, b.WALL_H
    walls = [
        box("WallSouth", x0 - t, 0, z0 - t, x1 + t, h, z0, "wall"),
        box("WallNorth", x0 - t, 0, z1, x1 + t, h, z1 + t, "wall.accent"),
        box("WallWest", x0 - t, 0, z0, x0, h, z1, "wall"),
        box("WallEast", x1, 0, z0, x1 + t, h, z1, "wall"),
    ]
    skirting = [box(f"Skirting{i}", *c, "skirting") for i, c in enumerate((
        (x0, 0, z0, x1, 0.1, z0 + 0.02), (x0, 0, z1 - 0.02, x1, 0.1, z1),
        (x0, 0, z0, x0 + 0.02, 0.1, z1), (x1 - 0.02, 0, z0, x1, 0.1, z1)))]
    lights = []
    for i, (x, z) in enumerate(((0, 0.5), (0, 5))):
        lights.append(node(f"CeilingLight{i + 1}", [x, 2.8, z], components=[
            {"type": "Light", "color": [1, 0.96, 0.88], "intensity": 0.9, "range": 9}],
            children=[node("Panel", [0, 0.17, 0], None, [1.2, 0.04, 0.6],
                           [mesh("light.panel")])]))
    furniture = [
        box("Rug", -2.2, 0, 1.2, 2.2, 0.012, 6.6, "floor.carpet"),
        box("Bench", -3.8, 0, 1.0, -3.2, 0.45, 3.0, "desk"),
        box("BenchBack", -3.95, 0.45, 1.0, -3.8, 0.95, 3.0, "chair"),
        box("Cabinet", 3.3, 0, 6.2, 3.9, 1.1, 7.8, "cabinet"),
        box("LowTable", 2.4, 0, 1.2, 3.4, 0.4, 2.4, "desk"),
        node("Plant", [-3.4, 0, 7.3], children=[
            node("Pot", [0, 0.25, 0], None, [0.4, 0.25, 0.4], [mesh("plant.pot", "Cylinder")]),
            node("Leaves", [0, 0.85, 0], None, [0.7, 0.8, 0.7], [mesh("plant", "Sphere")])]),
        b.panel("Window", 3.88, 1.6, 3.5, 2.4, 1.2, "W", "window", 0.02),
    ]
    frame = node("MirrorFrame", [MIRROR[0], MIRROR[1], MIRROR[2] + 0.04], None,
                 [1.3, 1.85, 0.04], [mesh("plan.frame")])
    # MyMirror sets the surface's size (and flips it); its camera looks back into the room.
    surface = node("MirrorSurface", list(MIRROR), components=[
        {"type": "MeshRenderer", "mesh": "Quad", "material": "mirror"},
        {"type": "MyMirror", "mirrorCamera": "@MirrorCamera", "mirrorTexture": "mirror"}])
    camera = node("MirrorCamera", [MIRROR[0], MIRROR[1], MIRROR[2] - 0.05], [0, 180, 0],
                  components=[{"type": "Camera", "fieldOfView": 62, "nearClip": 0.1,
                               "farClip": 30, "clearColor": [0.8, 0.8, 0.78, 1],
                               "targetTexture": "mirror"}])
    return node("Room", children=[
        box("Floor", x0, -0.1, z0, x1, 0, z1, "floor.office"),
        box("Ceiling", x0, b.WALL_H, z0, x1, b.WALL_H + 0.1, z1, "ceiling"),
        node("Walls", children=walls + skirting), node("Lights", children=lights),
        node("Furniture", children=furniture),
        node("Mirror", children=[frame, surface, camera]),
    ])


def tutorial_point(name, at):
    return node(name, [at[0], 0.02, at[1]], None, [0.7, 0.015, 0.7], active=False, components=[
        mesh("spot.idle", "Cylinder"),
        {"type": "BoxCollider", "size": [1, 2, 1]},
        {"type": "TutorialPoints", "parent_tr": "@Rig", "animator": "@avatar"}])


def arrival_volume(name, at):
    return node(name, [at[0], 1.5, at[1]], layer=IGNORE_RAYCAST, components=[
        {"type": "BoxCollider", "size": [1.4, 3, 1.4], "isTrigger": True}])


# The skip control floats ahead on the heading and above the line of sight, trailing turns of the
# head: high enough that looking at the floor spots never reaches it, low enough to look up to.
SKIP_DISTANCE, SKIP_ABOVE = 1.6, 0.45
# Canvas units and metres per unit: one line of the longest wording (German) at SKIP_FONT.
SKIP_SIZE, SKIP_SCALE, SKIP_FONT = [340, 60, 0], 0.0026, 24


def skip_control():
    """Leaves the tutorial early: resting the gaze on it reopens the menu at its scenarios. It
    trails the avatar's ViewAnchor (the heading, not the view centre), so raising the gaze to it
    holds it still while the dwell runs."""
    label = node("SkipTutorial_Label", [0, 0, -0.04], None, [SKIP_SCALE] * 3, components=[
        {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 10, "size": SKIP_SIZE},
        {"type": "Image", "color": "#16233D", "raycastTarget": False}],
        children=[node("SkipTutorial_Text", components=[
            {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0],
             "offsetMin": [12, 0, 0], "offsetMax": [-12, 0, 0]},
            {"type": "Text", "text": "Skip the tutorial", "fontSize": SKIP_FONT,
             "alignment": "MiddleCenter", "color": "#FFFFFF", "raycastTarget": False},
            {"type": "MultilanguageText", "label": "tutorial.skip"}])])
    width, height = (SKIP_SCALE * c for c in SKIP_SIZE[:2])
    panel = node("SkipTutorial_Panel", None, None, [width + 0.04, height + 0.04, 0.04],
                 [mesh("control")])
    # Placed where XButton puts it for the starting heading, facing away from the eyes (a canvas
    # reads from its -z side), so it does not sweep across the view in the first frames.
    eye = scene_body.EYE_HEIGHT
    pitch = -math.degrees(math.atan2(SKIP_ABOVE, SKIP_DISTANCE))
    yaw = math.radians(START_YAW)
    at = [math.sin(yaw) * SKIP_DISTANCE, eye + SKIP_ABOVE, math.cos(yaw) * SKIP_DISTANCE]
    return node("SkipTutorial", at, [pitch, START_YAW, 0], components=[
        {"type": "BoxCollider", "size": [SKIP_SCALE * SKIP_SIZE[0] + 0.04,
                                          SKIP_SCALE * SKIP_SIZE[1] + 0.04, 0.06]},
        {"type": "Buttons"},
        {"type": "XButton", "playerCamera": "@ViewAnchor", "distance": SKIP_DISTANCE,
         "heightOffset": SKIP_ABOVE}], children=[panel, label])


def tutorial_scene():
    head = node("Head", [0, 1.6, 0], tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 70, "nearClip": 0.05, "farClip": 100,
         "clearColor": [0.8, 0.84, 0.88, 1]},
        {"type": "GazePointer", "maxDistance": 12, "interactionLayerMask": GAZE_MASK}])
    tutorial = {"type": "Tutorial", "point1": "@point1", "point2": "@point2"}
    tutorial.update(TUTORIAL_CLIPS)
    body = node("Tutorial", [0, 0.9, 0], layer=IGNORE_RAYCAST, components=[
        {"type": "BoxCollider", "size": [0.5, 1.8, 0.5], "isTrigger": True},
        {"type": "Rigidbody", "isKinematic": True},
        voice_source(), tutorial])
    avatar = scene_body.follower("avatar", "@Head", None)
    # Facing the first spot of the lesson.
    rig = node("Rig", [0, 0, 0], [0, START_YAW, 0], children=[head, body, avatar])
    nodes = [
        room(), rig,
        node("ViewkitStartup", components=[{"type": "VrModeController"},
                                           {"type": "ViewkitStartup"}]),
        node("Points", children=[tutorial_point("point1", POINT1),
                                 tutorial_point("point2", POINT2),
                                 arrival_volume("Trigger1", POINT1),
                                 arrival_volume("Tut2", POINT2)]),
        node("TutorialControls", children=[skip_control()]),
    ]
    return {"comment": "Tutorial room (scene 1). Generated by tools/gen_tutorial_reflection.py; "
                       "edit that, not this.",
            "nodes": nodes}


# ---------------------------------------------------------------------------------------------
# Scene 3: the reflection walk along the correct way out of the office floor

ROUTES = {
    "points": [(3, 3), (7, 4.5), (7, 7.5), (11, 7.5)],
    "points2": [(14.5, 7.5), (22, 7.5), (28.5, 7.5), (30.5, 7.5), (30.5, 10.5)],
    "points3": [(30.5, 14.5), (30.5, 20), (34, 22), (39, 22)],
}
REFLECTION_CLIPS = clips([("ReflectionSounds", "en"), ("GR_REF", "el"), ("SPA_REF", "es"),
                          ("DE_REF", "de"), ("POR_REF", "pt")], 4, "ref")
# Green lights at the exit signs of the correct way (x, y, z), a hand's width off the wall.
SIGN_LIGHTS = [
    (7.25, 2.45, 5.6), (13.4, 2.1, 8.6), (28.0, 2.45, 7.5), (30.5, 2.45, 10.8),
    (30.5, 2.45, 14.8), (30.5, 2.45, 19.3), (34.0, 2.45, 22.3), (39.6, 2.45, 22.0),
    (28.6, 2.45, 17.0), (25.6, 2.45, 22.5),
    (18.0, 2.45, 8.6), (24.0, 2.45, 8.6), (31.7, 2.45, 12.5), (31.7, 2.45, 17.0),
]
FLOOR_LIGHT_COUNT = 17


def along(path, count):
    """`count` points spread evenly along a polyline, ends included."""
    legs = [(a, c) for a, c in zip(path, path[1:])]
    lengths = [((c[0] - a[0]) ** 2 + (c[1] - a[1]) ** 2) ** 0.5 for a, c in legs]
    total, out = sum(lengths), []
    for i in range(count):
        d = total * i / (count - 1)
        for (a, c), n in zip(legs, lengths):
            if d <= n + 1e-9:
                f = d / n if n else 0
                out.append((a[0] + (c[0] - a[0]) * f, a[1] + (c[1] - a[1]) * f))
                break
            d -= n
    return out


def floor_light_spots():
    path = [(12.5, 6.6), (31.4, 6.6), (31.4, 21.2), (39.0, 21.2)]  # beside the walked line
    return along(path, FLOOR_LIGHT_COUNT)


def reflection_head():
    fade = node("FadeCanvas", [0, 0, 0.08], None, [0.002, 0.002, 0.002], components=[
        {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 1000,
         "size": [200, 200, 0]}],
        children=[node("blackImage", components=[
            {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0],
             "offsetMin": [0, 0, 0], "offsetMax": [0, 0, 0]},
            {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False}])])
    return node("Head", [0, 1.6, 0], tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 70, "nearClip": 0.05, "farClip": 200,
         "clearColor": [0.62, 0.78, 0.92, 1]},
        {"type": "GazePointer", "maxDistance": 10, "interactionLayerMask": GAZE_MASK},
    ], children=[
        *b.disorder_objects(), fade,
    ])


def reflection_scene():
    routes = []
    refs = {}
    for field, points in ROUTES.items():
        name = {"points": "Route1", "points2": "Route2", "points3": "Route3"}[field]
        children = [node(f"{name}_P{i + 1}", [x, 0, z]) for i, (x, z) in enumerate(points)]
        routes.append(node(name, children=children))
        refs[field] = [f"@{c['name']}" for c in children]
    signs = [node(f"SignLight{i + 1:02d}", list(p), components=[
        {"type": "Light", "color": [0.2, 1, 0.35], "intensity": 0, "range": 4}])
        for i, p in enumerate(SIGN_LIGHTS)]
    floor = [node(f"FloorLight{i + 1:02d}", [x, 0.05, z], components=[
        {"type": "Light", "color": [1, 0.92, 0.7], "intensity": 0, "range": 3}],
        children=[node("Puck", [0, -0.03, 0], None, [0.18, 0.01, 0.18],
                       [mesh("lift", "Cylinder")])])
        for i, (x, z) in enumerate(floor_light_spots())]
    walk = {"type": "Follow_Points", **refs, "speed": 2, "reachDistance": 0.5,
            "lights_signs": [f"@{n['name']}" for n in signs],
            "lights_floor": [f"@{n['name']}" for n in floor],
            **REFLECTION_CLIPS,
            "diab": "@Scenario_Diabetic", "mac": "@Scenario_Macular",
            "focus": "@Scenario_BlurDiabetic", "blackImage": "@blackImage", "fadeDuration": 2}
    # Facing along route 1, which the walk turns to anyway once it sets off.
    rig = node("Rig", [b.SPAWN[0], 0, b.SPAWN[1]], [0, b.heading(b.SPAWN, ROUTES["points"][1]), 0],
               components=[voice_source(), walk],
               children=[reflection_head(), scene_body.follower("avatar", "@Head", None)])
    nodes = [
        {"prefab": "prefabs/building.json", "name": "Building"},
        rig,
        node("ViewkitStartup", components=[{"type": "VrModeController"},
                                           {"type": "ViewkitStartup"}]),
        node("Routes", children=routes),
        node("SignLights", children=signs),
        node("FloorLights", children=floor),
    ]
    return {"comment": "Reflection walk (scene 3). Generated by tools/gen_tutorial_reflection.py; "
                       "edit that, not this.",
            "nodes": nodes}


# ---------------------------------------------------------------------------------------------


def check_tables():
    assert len(SIGN_LIGHTS) == 14 and len(floor_light_spots()) == FLOOR_LIGHT_COUNT
    for points in ROUTES.values():
        for x, z in points:
            assert 0 < x < b.FLOOR_W and 0 < z < b.FLOOR_D, (x, z)
    chain = [p for points in ROUTES.values() for p in points]
    for a, c in zip(chain, chain[1:]):
        assert not b.sight_blocked(a, c), f"a wall stands between {a} and {c}"


def main():
    check_tables()
    check = "--check" in sys.argv[1:]
    outputs = {"tutorial.json": b.render(tutorial_scene()),
               "reflection.json": b.render(reflection_scene())}
    from gen_scenes import write_outputs
    return write_outputs("gen_tutorial_reflection", outputs, check)


if __name__ == "__main__":
    sys.exit(main())
