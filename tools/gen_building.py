#!/usr/bin/env python3
"""Writes the office floor and the evacuation scene from the tables below.

    python3 tools/gen_building.py            # from the repository root; rewrites the files
    python3 tools/gen_building.py --check    # exits 1 when a committed file differs

Outputs:
  scenes/prefabs/building.json   the floor itself (floors, walls, doors, furniture, signs, ceiling
                                 lights, the plan on the corridor wall), shared by scenes 2 and 3
  scenes/evacuation.json         scene 2: the rig, the participant's body with the scenario
                                 controller, the avatar and hands (tools/scene_body.py), trigger
                                 volumes, gaze-teleport spots, info points, the plan, arrow,
                                 fires, alarm, fade image and vision overlays
  scenes/materials.json          every material the two files use

Pictures come from tools/gen_pictures.py (run it after changing the walls: the plan is drawn
from them). Coordinates are metres, x east, z north, y up, floor at 0; docs/route-plan.md is the
plan this builds.

Layers: 2 (ignored by ray casts) for trigger volumes and the body, so the gaze passes through
them; 8 for the gaze-teleport spots, which both the gaze ray and the gaze pointer serve: the
pointer brings the screen touch to a spot, and a spot records one look once however many of the
two report it.
"""

import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "scenes"

FLOOR_W, FLOOR_D, WALL_H, WALL_T = 40.0, 25.0, 3.0, 0.2
IGNORE_RAYCAST, SPOT_LAYER = 2, 8
LANGS = [("EN", "en"), ("GR", "el"), ("SPA", "es"), ("DE", "de"), ("POR", "pt")]

# ---------------------------------------------------------------------------------------------
# Walls: ("x", z, x0, x1, gaps) runs along x at z; ("z", x, z0, z1, gaps) runs along z at x.
# Gaps are (from, to) along the run.

WALLS = [
    ("x", 0, 0, 40, []),
    ("x", 25, 0, 40, [(1.0, 2.0)]),               # locked door of the west wing
    ("z", 0, 0, 25, []),
    ("z", 40, 0, 25, [(21.0, 23.0)]),             # the exit door
    ("x", 6, 0, 32, [(6.5, 8.0), (20.0, 24.0)]),  # office door, lift lobby
    ("z", 9, 0, 6, []),
    ("z", 18, 0, 6, []),
    ("z", 26, 0, 6, []),
    ("x", 9, 3, 29, [(15.0, 17.0), (21.0, 23.0)]),
    ("x", 12, 3, 29, [(15.0, 17.0), (21.0, 23.0)]),
    ("z", 15, 9, 12, []), ("z", 17, 9, 12, []), ("z", 21, 9, 12, []), ("z", 23, 9, 12, []),
    ("z", 9, 9, 12, []), ("z", 26, 9, 12, []),    # the closed rooms of the band
    ("z", 3, 9, 25, []),
    ("z", 29, 9, 25, [(16.0, 18.0)]),             # side door from the open plan
    ("z", 32, 6, 19, []),
    ("x", 19, 32, 40, []),
    # meeting room
    ("x", 16, 8, 13, [(9.75, 11.25)]),
    ("x", 21, 8, 13, []),
    ("z", 8, 16, 21, []),
    ("z", 13, 16, 21, [(17.25, 18.75)]),
]

# Closed areas, shaded on the plan.
ROOM_BLOCKS = [(3, 9, 29, 12), (9, 0, 18, 6), (26, 0, 32, 6), (32, 0, 40, 19), (8, 16, 13, 21)]

PLAN_HERE = (11.0, 8.4)
PLAN_ROUTE = [(11.0, 7.5), (30.5, 7.5), (30.5, 22.0), (40.0, 22.0)]


def wall_pieces():
    """(x0, z0, x1, z1) of every solid piece, walls WALL_T thick centred on their line."""
    pieces = []
    for axis, at, a, b, gaps in WALLS:
        cuts = [a] + [v for g in sorted(gaps) for v in g] + [b]
        for lo, hi in zip(cuts[0::2], cuts[1::2]):
            if hi - lo <= 1e-6:
                continue
            if axis == "x":
                pieces.append((lo, at - WALL_T / 2, hi, at + WALL_T / 2))
            else:
                pieces.append((at - WALL_T / 2, lo, at + WALL_T / 2, hi))
    return pieces


def wall_boxes():
    return wall_pieces()


def room_blocks():
    return ROOM_BLOCKS


# ---------------------------------------------------------------------------------------------
# Route: trigger volumes, spots, objects

# name, path number, centre (x, z), size (x, z), FEM entry spoken (or None)
TRIGGERS = [
    ("Trigger1", 1, (3, 3), (3, 3)),
    ("Trigger111", 2, (7, 7.5), (2, 3)),
    ("Trigger112", 3, (11, 7.5), (2, 3)),
    ("Trigger12", 12, (1.5, 10.5), (3, 2)),
    ("Trigger13", 13, (1.5, 15.5), (3, 2)),
    ("Trigger14", 14, (1.5, 22.5), (3, 2)),
    ("Trigger16", 16, (22, 5.5), (4, 1)),
    ("Trigger18", 18, (20.5, 2), (3, 2)),
    ("Trigger21", 21, (25, 1.5), (2, 3)),
    ("Trigger4", 4, (28.5, 7.5), (2, 3)),
    ("Trigger5", 5, (30.5, 10.5), (3, 2)),
    ("Trigger6", 6, (30.5, 14.5), (3, 2)),
    ("Trigger19", 6, (28.5, 17), (1.5, 2)),
    ("Trigger7", 7, (30.5, 20), (3, 2)),
    ("Trigger9", 9, (34, 22), (2, 4)),
    ("Trigger10", 10, (39.5, 22), (1, 3)),
    ("Trigger24", 24, (16, 10.5), (2, 2)),
    ("Trigger25", 25, (16, 13.5), (2, 2)),
    ("Trigger32", 32, (5, 14), (3, 3)),
    ("Trigger26", 26, (10.5, 16), (1.5, 1)),
    ("Trigger27", 26, (13, 18), (1, 1.5)),
    ("Trigger33", 33, (5, 23), (3, 3)),
    ("Trigger34", 34, (15, 22.5), (2, 3)),
    ("Trigger35", 135, (23, 22.5), (2, 3)),
    ("Trigger30", 30, (27, 21.5), (3, 2)),
    ("Trigger29", 29, (22, 10.5), (2, 2)),
]
# The corridor volumes sit in rooms that the alarm switches on once the siren sounds.
ROOMS = {"Trigger111": "trigger111_room", "Trigger112": "trigger112_room"}

SPOTS = {
    40: (3.5, 4.5), 41: (7, 4.5),
    42: (1.5, 7.5), 43: (4, 7.5), 44: (7, 7.5), 45: (11, 7.5), 46: (14.5, 7.5), 47: (18, 7.5),
    48: (22, 7.5), 49: (25, 7.5), 50: (29, 7.5), 51: (30.5, 7.5),
    52: (1.5, 11), 53: (1.5, 15), 54: (1.5, 19), 55: (1.5, 22.5),
    56: (22, 4.5), 57: (20.5, 2), 58: (24.5, 2),
    59: (30.5, 11), 60: (30.5, 14.5), 61: (30.5, 18), 62: (30.5, 21.5),
    63: (34, 22), 64: (37.5, 22),
    65: (16, 10.5), 66: (22, 10.5),
    67: (6, 13.5), 68: (10, 13.5), 69: (16, 13.5), 70: (20, 13.5), 71: (23.5, 13.5),
    72: (27, 13.5),
    73: (5, 17.5), 74: (5, 22.5),
    75: (10.5, 18.5),
    76: (15, 17.5), 77: (15, 22.5),
    78: (19, 22.5), 79: (23, 22.5), 80: (27, 22.5),
    81: (27, 19), 82: (27.5, 17),
    # In the exit doorway: the last spot before it stops short of Trigger10.
    83: (39.5, 22),
}

SPAWN = (3.0, 3.0)
OFFICE_DOOR = (7.25, 6.0)  # the start office's way out, which the spawn faces


def heading(frm, to):
    """Yaw in degrees (0 north, positive turning east) of the look from `frm` to `to` (x, z)."""
    return round(math.degrees(math.atan2(to[0] - frm[0], to[1] - frm[1])), 2)

TELEPORT_POINT = (42.5, 22.0)
OUTSIDE = (40.0, 10.0, 60.0, 34.0)

# ---------------------------------------------------------------------------------------------
# Materials

MATERIALS = {
    "floor.corridor": {"color": [0.62, 0.6, 0.56, 1]},
    "floor.carpet": {"color": [0.34, 0.38, 0.44, 1]},
    "floor.office": {"color": [0.42, 0.36, 0.3, 1]},
    "floor.tiles": {"color": [0.78, 0.78, 0.74, 1]},
    "floor.lobby": {"color": [0.5, 0.5, 0.52, 1]},
    "ground": {"color": [0.36, 0.5, 0.3, 1]},
    "path.outside": {"color": [0.55, 0.54, 0.5, 1]},
    "ceiling": {"color": [0.97, 0.97, 0.96, 1], "emission": 0.35},
    "wall": {"color": [0.8, 0.8, 0.78, 1]},
    "wall.accent": {"color": [0.55, 0.66, 0.74, 1]},
    "skirting": {"color": [0.3, 0.3, 0.32, 1]},
    "door": {"color": [0.55, 0.4, 0.26, 1]},
    "door.frame": {"color": [0.35, 0.35, 0.37, 1]},
    "door.locked": {"color": [0.5, 0.18, 0.15, 1]},
    "door.exit": {"color": [0.7, 0.85, 0.75, 1], "shading": "Transparent"},
    "lift": {"color": [0.72, 0.74, 0.77, 1]},
    "desk": {"color": [0.76, 0.64, 0.46, 1]},
    "desk.leg": {"color": [0.25, 0.25, 0.27, 1]},
    "chair": {"color": [0.16, 0.2, 0.3, 1]},
    "cabinet": {"color": [0.66, 0.68, 0.7, 1]},
    "monitor": {"color": [0.08, 0.08, 0.1, 1]},
    "screen": {"color": [0.2, 0.32, 0.45, 1], "shading": "Unlit"},
    "counter": {"color": [0.9, 0.9, 0.92, 1]},
    "plant.pot": {"color": [0.45, 0.3, 0.22, 1]},
    "plant": {"color": [0.2, 0.45, 0.2, 1]},
    "tree": {"color": [0.18, 0.4, 0.18, 1]},
    "trunk": {"color": [0.35, 0.25, 0.18, 1]},
    "window": {"color": [0.72, 0.86, 0.98, 1], "shading": "Unlit"},
    "light.panel": {"color": [1, 0.98, 0.92, 1], "shading": "Unlit"},
    "sign.exit.up": {"color": [1, 1, 1, 1], "shading": "Unlit", "texture": "sign_exit_up"},
    "sign.exit.left": {"color": [1, 1, 1, 1], "shading": "Unlit", "texture": "sign_exit_left"},
    "sign.exit.right": {"color": [1, 1, 1, 1], "shading": "Unlit", "texture": "sign_exit_right"},
    "sign.lift": {"color": [1, 1, 1, 1], "shading": "Unlit", "texture": "sign_lift"},
    "sign.kitchen": {"color": [1, 1, 1, 1], "shading": "Unlit", "texture": "sign_kitchen"},
    "sign.meeting": {"color": [1, 1, 1, 1], "shading": "Unlit", "texture": "sign_meeting"},
    "plan.board": {"color": [0.82, 0.82, 0.8, 1], "texture": "evac_plan"},
    "plan.frame": {"color": [0.2, 0.22, 0.25, 1]},
    "plan.lit": {"color": [1, 1, 1, 1], "shading": "Unlit", "texture": "evac_plan"},
    "plan.gazed": {"color": [1, 1, 0.85, 1], "shading": "Unlit", "texture": "evac_plan",
                   "emission": 0.2},
    "spot.idle": {"color": [0.2, 0.75, 0.95, 0.75], "shading": "Transparent", "emission": 0.3},
    "spot.gazed": {"color": [0.4, 1, 0.6, 0.9], "shading": "Transparent", "emission": 0.5},
    "info.point": {"color": [0.25, 0.45, 1, 0.85], "shading": "Transparent", "emission": 0.4},
    "arrow": {"color": [0.15, 0.9, 0.35, 1], "shading": "Unlit", "emission": 0.5},
    "fire.core": {"color": [1, 0.78, 0.25, 1], "shading": "Unlit"},
    "fire.outer": {"color": [0.95, 0.3, 0.04, 0.8], "shading": "Transparent", "emission": 0.3},
    "fire.embers": {"color": [0.12, 0.06, 0.04, 1]},
    "smoke": {"color": [0.35, 0.35, 0.36, 0.45], "shading": "Transparent"},
    "smoke.thin": {"color": [0.45, 0.45, 0.46, 0.3], "shading": "Transparent"},
    "hand": {"color": [0.86, 0.67, 0.54, 1]},
    "alarm": {"color": [0.85, 0.1, 0.1, 1], "shading": "Unlit", "emission": 0.6},
    # Gaze controls floating in the view: the colour of the menu's column, whatever the light.
    "control": {"color": [0.086, 0.137, 0.239, 1], "shading": "Unlit"},
    # The tutorial room's mirror shows what its camera draws (scene 1).
    "mirror": {"color": [1, 1, 1, 1], "shading": "Unlit", "renderTexture": [512, 512]},
}


def materials_file():
    out = {}
    for name, m in MATERIALS.items():
        entry = {"color": m["color"], "shading": m.get("shading", "Lit")}
        if "texture" in m:
            entry["texture"] = m["texture"]
        if "emission" in m:
            entry["emission"] = m["emission"]
        if "renderTexture" in m:
            entry["renderTexture"] = m["renderTexture"]
        out[name] = entry
    return out


# ---------------------------------------------------------------------------------------------
# Building blocks


def r3(v):
    return [round(float(c), 4) for c in v]


def node(name, pos=None, rot=None, scale=None, components=(), children=(), active=True,
         tag=None, layer=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if not active:
        n["active"] = False
    if pos is not None:
        n["position"] = r3(pos)
    if rot is not None:
        n["rotation"] = r3(rot)
    if scale is not None:
        n["scale"] = r3(scale)
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def mesh(material, kind="Cube"):
    assert material in MATERIALS, material
    return {"type": "MeshRenderer", "mesh": kind, "material": material}


def box(name, x0, y0, z0, x1, y1, z1, material, collider=False, kind="Cube"):
    """A block spanning the given corners."""
    comps = [mesh(material, kind)]
    if collider:
        comps.append({"type": "BoxCollider"})
    return node(name, [(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2], None,
                [abs(x1 - x0), abs(y1 - y0), abs(z1 - z0)], comps)


def panel(name, x, y, z, w, h, facing, material, depth=0.03):
    """A thin board centred at (x, y, z) whose face looks towards `facing` (N, S, E, W)."""
    yaw = {"S": 0, "N": 180, "W": 90, "E": -90}[facing]
    return node(name, [x, y, z], [0, yaw, 0], [w, h, depth], [mesh(material)])


# ---------------------------------------------------------------------------------------------
# The building prefab


def walls():
    out = []
    for i, (x0, z0, x1, z1) in enumerate(wall_pieces()):
        out.append(box(f"Wall{i:02d}", x0, 0, z0, x1, WALL_H, z1, "wall", collider=True))
        out.append(box(f"Skirting{i:02d}", x0 - 0.015, 0, z0 - 0.015, x1 + 0.015, 0.1,
                       z1 + 0.015, "skirting"))
    return out


def floors():
    parts = [
        box("Floor", 0, -0.1, 0, FLOOR_W, 0, FLOOR_D, "floor.corridor"),
        box("Floor_Office", 0, -0.1, 0, 9, 0.005, 6, "floor.office"),
        box("Floor_OpenPlan", 3, -0.1, 12, 29, 0.005, 25, "floor.carpet"),
        box("Floor_Kitchen", 3, -0.1, 21, 7, 0.008, 25, "floor.tiles"),
        box("Floor_Lobby", 32, -0.1, 19, 40, 0.005, 25, "floor.lobby"),
        box("Floor_LiftLobby", 18, -0.1, 0, 26, 0.005, 6, "floor.lobby"),
        box("Ground", OUTSIDE[0], -0.12, OUTSIDE[1], OUTSIDE[2], -0.02, OUTSIDE[3], "ground"),
        box("Path", 40, -0.1, 20.5, 52, -0.01, 23.5, "path.outside"),
        box("Ceiling", 0, WALL_H, 0, FLOOR_W, WALL_H + 0.1, FLOOR_D, "ceiling"),
    ]
    return node("Floors", children=parts)


def door(name, x, z, facing, material="door", width=1.0):
    """A closed door leaf with its frame, flat on a wall."""
    yaw = {"S": 0, "N": 180, "W": 90, "E": -90}[facing]
    return node(name, [x, 0, z], [0, yaw, 0], children=[
        node("Frame", [0, 1.1, 0.02], None, [width + 0.16, 2.28, 0.04], [mesh("door.frame")]),
        node("Leaf", [0, 1.05, -0.01], None, [width, 2.1, 0.05], [mesh(material)]),
        node("Handle", [width * 0.38, 1.0, -0.05], None, [0.12, 0.03, 0.04], [mesh("desk.leg")]),
    ])


def doors():
    parts = [
        door("Door_Band1", 5, 8.88, "S"), door("Door_Band2", 19, 8.88, "S"),
        door("Door_Band3", 26, 8.88, "S"), door("Door_South1", 12, 6.12, "N"),
        door("Door_South2", 15, 6.12, "N"), door("Door_South3", 28.5, 6.12, "N"),
        door("Door_OpenPlan1", 6, 12.12, "N"), door("Door_OpenPlan2", 26, 12.12, "N"),
        door("LockedDoor", 1.5, 24.9, "S", "door.locked"),
        door("ServiceDoor", 25.88, 1.5, "W", "door.locked"),
    ]
    lifts = []
    for i, x in enumerate((19.0, 20.25, 21.5)):
        lifts.append(node(f"Lift{i + 1}", [x, 0, 0.12], children=[
            node("Frame", [0, 1.15, 0.0], None, [1.1, 2.3, 0.04], [mesh("door.frame")]),
            node("DoorL", [-0.245, 1.05, -0.03], None, [0.47, 2.1, 0.04], [mesh("lift")]),
            node("DoorR", [0.245, 1.05, -0.03], None, [0.47, 2.1, 0.04], [mesh("lift")]),
            node("Button", [0.7, 1.1, -0.02], None, [0.08, 0.14, 0.03], [mesh("alarm")]),
        ]))
    # The exit door stands open outwards, so the way out shows from the lobby.
    exit_door = node("ExitDoor", [40, 0, 22], children=[
        node("FrameTop", [0, 2.2, 0], None, [0.24, 0.2, 2.1], [mesh("door.frame")]),
        node("LeafA", [0.55, 1.05, 0.98], [0, 90, 0], [1.0, 2.1, 0.05], [mesh("door.exit")]),
        node("LeafB", [0.55, 1.05, -0.98], [0, 90, 0], [1.0, 2.1, 0.05], [mesh("door.exit")]),
    ])
    return node("Doors", children=parts + lifts + [exit_door])


def desk(name, x, z, facing):
    """A desk with its screen and chair; `facing` is where the sitter looks (N or S)."""
    s = 1 if facing == "N" else -1
    return node(name, [x, 0, z], children=[
        node("Top", [0, 0.74, 0], None, [1.6, 0.04, 0.8], [mesh("desk")]),
        node("SideL", [-0.76, 0.36, 0], None, [0.04, 0.72, 0.76], [mesh("desk.leg")]),
        node("SideR", [0.76, 0.36, 0], None, [0.04, 0.72, 0.76], [mesh("desk.leg")]),
        node("Monitor", [0, 1.02, 0.22 * s], None, [0.55, 0.34, 0.03], [mesh("monitor")]),
        node("Screen", [0, 1.02, 0.2 * s], [0, 0 if s > 0 else 180, 0], [0.5, 0.29, 1],
             [mesh("screen", "Quad")]),
        node("Seat", [0.1, 0.46, -0.6 * s], None, [0.48, 0.08, 0.46], [mesh("chair")]),
        node("Back", [0.1, 0.8, -0.84 * s], None, [0.46, 0.56, 0.06], [mesh("chair")]),
        node("Stem", [0.1, 0.22, -0.6 * s], None, [0.06, 0.44, 0.06], [mesh("desk.leg")]),
    ])


def cabinet(name, x, z, along="x", tall=True):
    h = 1.9 if tall else 1.1
    size = [0.9, h, 0.45] if along == "x" else [0.45, h, 0.9]
    return node(name, [x, h / 2, z], None, size, [mesh("cabinet")])


def plant(name, x, z):
    return node(name, [x, 0, z], children=[
        node("Pot", [0, 0.22, 0], None, [0.4, 0.22, 0.4], [mesh("plant.pot", "Cylinder")]),
        node("Leaves", [0, 0.85, 0], None, [0.7, 0.9, 0.7], [mesh("plant", "Sphere")]),
    ])


def furniture():
    parts = [
        # start office
        desk("OfficeDesk", 2.2, 1.6, "S"), cabinet("OfficeCabinet1", 0.35, 1.2, "z"),
        cabinet("OfficeCabinet2", 0.35, 2.2, "z", tall=False), plant("OfficePlant", 8.5, 0.5),
        desk("OfficeDesk2", 6.0, 1.0, "S"),
        panel("Whiteboard", 8.88, 1.5, 3.2, 1.8, 1.0, "W", "counter", 0.02),
        panel("WhiteboardFrame", 8.89, 1.5, 3.2, 1.9, 1.1, "W", "door.frame", 0.01),
        # corridor
        plant("CorridorPlant1", 3.5, 8.6), plant("CorridorPlant2", 19.6, 8.6),
        # lift lobby
        plant("LobbyPlant", 18.5, 5.4),
        # kitchen
        box("Counter", 3.1, 0, 24.3, 7.0, 0.92, 24.9, "counter"),
        box("Fridge", 6.1, 0, 24.2, 6.9, 1.9, 24.9, "lift"),
        box("KitchenTable", 4.6, 0.7, 21.6, 5.8, 0.74, 22.4, "desk"),
        # meeting room
        box("MeetingTable", 9.2, 0.7, 18.0, 11.8, 0.74, 19.2, "desk"),
        box("MeetingTableLeg", 10.3, 0, 18.4, 10.7, 0.7, 18.8, "desk.leg"),
        # exit lobby
        plant("ExitPlant", 39.3, 24.4), cabinet("LobbyCabinet", 33, 19.35),
    ]
    for i in range(4):
        parts.append(box(f"MeetingChair{i + 1}", 9.4 + i * 0.7, 0.42, 17.4, 9.85 + i * 0.7,
                         0.5, 17.85, "chair"))
    for i, z in enumerate((13.2, 14.3, 15.4, 19.5, 20.6)):
        parts.append(cabinet(f"OpenPlanCabinet{i + 1}", 3.33, z, "z"))
    n = 0
    for x in (18.0, 20.0, 22.0, 24.0):
        for z, facing in ((16.0, "N"), (17.0, "S"), (18.6, "N"), (19.6, "S")):
            n += 1
            parts.append(desk(f"Desk{n:02d}", x, z, facing))
    parts += [plant("OpenPlanPlant1", 8.5, 24.4), plant("OpenPlanPlant2", 28.4, 12.6),
              plant("OpenPlanPlant3", 16.2, 20.5)]
    return node("Furniture", children=parts)


def windows():
    panes = []
    for i, x in enumerate(range(8, 28, 2)):
        panes.append(node(f"Window{i + 1:02d}", [x + 1, 1.75, 24.88], None, [1.8, 1.5, 0.02],
                          [mesh("window")]))
    return node("Windows", children=panes)


# (name, x, y, z, facing, material)
SIGNS = [
    ("Sign_OfficeDoor", 7.25, 2.55, 5.87, "S", "sign.exit.up"),
    ("Sign_Plan", 13.4, 2.2, 8.88, "S", "sign.exit.right"),
    ("Sign_Trigger4", 28.2, 2.55, 7.5, "W", "sign.exit.left"),
    ("Sign_Trigger5", 30.5, 2.55, 10.5, "S", "sign.exit.up"),
    ("Sign_Trigger6", 30.5, 2.55, 14.5, "S", "sign.exit.up"),
    ("Sign_Trigger7", 30.5, 2.55, 19.6, "S", "sign.exit.right"),
    ("Sign_Trigger9", 34, 2.55, 22, "W", "sign.exit.up"),
    ("Sign_ExitDoor", 39.85, 2.55, 22, "W", "sign.exit.up"),
    ("Sign_SideDoor", 28.85, 2.55, 17, "W", "sign.exit.up"),
    ("Sign_Trigger30", 25.8, 2.55, 22.5, "W", "sign.exit.right"),
    # the locked door of the west wing is marked as an exit too: it is the trap
    ("Sign_LockedDoor", 1.5, 2.6, 24.85, "S", "sign.exit.up"),
    ("Sign_Lift", 20.25, 2.55, 0.12, "N", "sign.lift"),
    ("Sign_Kitchen", 5.0, 2.55, 20.9, "S", "sign.kitchen"),
    ("Sign_Meeting", 10.5, 2.55, 15.88, "S", "sign.meeting"),
]


def signs():
    return node("Signs", children=[panel(n, x, y, z, 0.8, 0.3, f, m, 0.03)
                                   for n, x, y, z, f, m in SIGNS])


def plan_board():
    return node("PlanBoard", [11, 1.6, 8.88], children=[
        node("Frame", [0, 0, 0.02], None, [2.2, 1.5, 0.03], [mesh("plan.frame")]),
        node("Picture", [0, 0, -0.0], None, [2.05, 1.35, 0.02], [
            mesh("plan.board"),
            # Every material showing the plan takes the picture in the participant's language.
            {"type": "LanguagePicture", "materials": ["plan.board", "plan.lit", "plan.gazed"],
             "pictures": ["evac_plan"] + [f"evac_plan_{c}" for c in ("el", "es", "de", "pt")]}]),
    ])


# Ceiling panels, and the fewer point lights that light them: the renderer takes 40 lights, and
# scene 3 adds its own sign and floor lights to these. (x, z)
PANELS = [(2.5, 3), (6.5, 3),
          (3, 7.5), (9, 7.5), (15, 7.5), (21, 7.5), (27, 7.5), (31, 7.5),
          (1.5, 12), (1.5, 17), (1.5, 22),
          (22, 3),
          (30.5, 12), (30.5, 17), (30.5, 22),
          (36, 22)]
PANELS += [(x, z) for x in (6, 12, 18, 24) for z in (14, 19, 23.5)]
LIGHTS = [(4.5, 3), (4, 7.5), (12, 7.5), (20, 7.5), (28, 7.5), (1.5, 13), (1.5, 21), (22, 3),
          (30.5, 13), (30.5, 21), (36, 22)]
LIGHTS += [(x, z) for x in (8, 16, 24) for z in (15, 22)]


def ceiling_lights():
    out = []
    for i, (x, z) in enumerate(PANELS):
        out.append(node(f"CeilingPanel{i + 1:02d}", [x, 2.97, z], None, [1.2, 0.04, 0.6],
                        [mesh("light.panel")]))
    for i, (x, z) in enumerate(LIGHTS):
        out.append(node(f"CeilingLight{i + 1:02d}", [x, 2.7, z], components=[
            {"type": "Light", "color": [1, 0.96, 0.88], "intensity": 0.95, "range": 9}]))
    # A scene file cannot name a light's type (the key is the component's), so daylight
    # outside the exit is a wide point light.
    out.append(node("Daylight", [46, 6, 22], components=[
        {"type": "Light", "color": [1, 0.98, 0.92], "intensity": 0.9, "range": 20}]))
    return node("Lights", children=out)


def outside():
    trees = []
    for i, (x, z) in enumerate(((45, 16), (48, 27.5), (52, 19), (44.5, 28.5))):
        trees.append(node(f"Tree{i + 1}", [x, 0, z], children=[
            node("Trunk", [0, 1.0, 0], None, [0.3, 1.0, 0.3], [mesh("trunk", "Cylinder")]),
            node("Crown", [0, 2.8, 0], None, [2.2, 2.4, 2.2], [mesh("tree", "Sphere")]),
        ]))
    return node("Outside", children=trees)


def building_prefab():
    root = node("Building", children=[floors(), node("Walls", children=walls()), doors(),
                                      windows(), furniture(), signs(), plan_board(),
                                      ceiling_lights(), outside()])
    return {"comment": "The office floor shared by scenes 2 and 3. Generated by "
                       "tools/gen_building.py; edit that, not this.",
            "nodes": [root]}


# ---------------------------------------------------------------------------------------------
# Scene 2: the evacuation scenario


def clip_lists():
    fields = {}
    for prefix, code in LANGS:
        fields[f"{prefix}_FEM"] = [f"voice/{code}/fem{i:02d}" for i in range(26)]
        # Every COL array holds col0..col4 so the five stay alike; only English reads entry 4.
        fields[f"{prefix}_COL"] = [f"voice/{code}/col{i}" for i in range(5)]
    return fields


def trigger_volume(name, number, centre, size):
    return node(name, [centre[0], 1.5, centre[1]], layer=IGNORE_RAYCAST, components=[
        {"type": "BoxCollider", "size": [size[0], 3, size[1]], "isTrigger": True},
        {"type": "VoiceLines", "trigger_number": number},
    ])


def triggers():
    loose, rooms = [], {room: [] for room in ROOMS.values()}
    for name, number, centre, size in TRIGGERS:
        volume = trigger_volume(name, number, centre, size)
        (rooms[ROOMS[name]] if name in ROOMS else loose).append(volume)
    room_nodes = [node(room, active=False, layer=IGNORE_RAYCAST, children=children)
                  for room, children in rooms.items()]
    return node("Triggers", layer=IGNORE_RAYCAST, children=room_nodes + loose)


def spots():
    out = []
    for number, (x, z) in sorted(SPOTS.items()):
        out.append(node(f"Arrow{number}", [x, 0.02, z], None, [0.7, 0.015, 0.7],
                        layer=SPOT_LAYER, components=[
                            mesh("spot.idle", "Cylinder"),
                            {"type": "BoxCollider", "size": [1, 2, 1]},
                            {"type": "GazeTeleport", "arrow_number": number, "parent_tr": "@Rig",
                             "InactiveMaterial": "spot.idle", "GazedAtMaterial": "spot.gazed"}]))
    return node("Arrows", children=out)


# Info points hang at chest height: the body standing there hides the point's mesh, while the
# eyes stay above its sphere, so the head's gaze after the glide starts outside it.
INFO_Y, INFO_RADIUS, INFO_SCALE = 1.2, 0.75, 0.24
EYE_Y = 1.6  # the head camera above the rig


def info_points():
    def point(number, x, z, clip=None):
        comps = [mesh("info.point", "Sphere"),
                 {"type": "SphereCollider", "radius": INFO_RADIUS, "isTrigger": True},
                 {"type": "InfoPoints", "info_number": number, "parent_tr": "@Rig"}]
        if clip:
            comps.insert(0, {"type": "AudioSource", "clip": clip, "voice": True})
        return node(f"Info{number}", [x, INFO_Y, z], None, [INFO_SCALE] * 3, components=comps)

    return node("InfoPoints", children=[
        # The point's own source holds one clip; the English line is the authored one.
        point(1, 9.3, 8.6, "voice/en/info1"),
        point(2, 24.6, 4.6),
        point(3, 36, 24.2),
    ])


def plan_objects():
    plan = node("evac_plan_1", [11, 1.6, 8.85], None, [2.05, 1.35, 0.02], active=False,
                components=[mesh("plan.lit"), {"type": "BoxCollider"},
                            {"type": "CountTime", "InactiveMaterial": "plan.lit",
                             "GazedAtMaterial": "plan.gazed"}])
    # Standing in front of the plan counts as consulting it.
    info = node("PlanInfo", [11, 1.5, 8.15], tag="Info", layer=IGNORE_RAYCAST, components=[
        {"type": "BoxCollider", "size": [2, 3, 1.5], "isTrigger": True}])
    arrow = node("arrow4", [14, 1.2, 7.5], active=False, children=[
        node("Shaft", [-0.25, 0, 0], None, [0.9, 0.05, 0.22], [mesh("arrow")]),
        node("HeadL", [0.22, 0, 0.16], [0, -45, 0], [0.5, 0.05, 0.2], [mesh("arrow")]),
        node("HeadR", [0.22, 0, -0.16], [0, 45, 0], [0.5, 0.05, 0.2], [mesh("arrow")]),
    ])
    return [plan, info, arrow]


def fire(name, x, z, across):
    """Flames across a corridor that runs along x (`across` = "z") or z; blocks the gaze."""
    width = 3.0
    size = [0.8, 2.4, width] if across == "z" else [width, 2.4, 0.8]
    flames = []
    # Uneven tongues of flame: wide low bodies, narrow tips leaning a little, a bright core.
    for i, (off, h, lean) in enumerate(((-1.2, 0.9, 6), (-0.6, 1.5, -4), (0.0, 1.9, 3),
                                        (0.6, 1.3, -7), (1.2, 0.8, 5))):
        dx, dz = (0, off) if across == "z" else (off, 0)
        flames += [
            node(f"Body{i}", [dx, h * 0.32, dz], None, [0.7, h * 0.6, 0.6],
                 [mesh("fire.outer", "Sphere")]),
            node(f"Tip{i}", [dx, h * 0.72, dz], [lean, 0, lean], [0.3, h * 0.55, 0.28],
                 [mesh("fire.outer", "Sphere")]),
            node(f"Core{i}", [dx, h * 0.25, dz], None, [0.35, h * 0.4, 0.3],
                 [mesh("fire.core", "Sphere")]),
        ]
    embers = node("Embers", [0, 0.06, 0], None,
                  [1.0, 0.12, width] if across == "z" else [width, 0.12, 1.0],
                  [mesh("fire.embers")])
    glow = node("Glow", [0, 1.2, 0], components=[
        {"type": "Light", "color": [1, 0.5, 0.15], "intensity": 1.0, "range": 5}])
    smoke = node("Smoke", [0, 2.6, 0], None, [2.5, 0.6, 3.2], [mesh("smoke", "Sphere")])
    return node(name, [x, 0, z], active=False, components=[
        {"type": "BoxCollider", "center": [0, 1.2, 0], "size": size}],
        children=[embers] + flames + [glow, smoke])


def smoke_in_wing():
    puffs = []
    for i, (z, y, s) in enumerate(((15.5, 2.2, 2.4), (16.8, 1.4, 2.6), (18.0, 2.0, 2.8),
                                   (19.2, 1.2, 2.5), (20.0, 2.4, 2.2))):
        puffs.append(node(f"Puff{i + 1}", [1.5, y, z], None, [2.8, s, 2.4],
                          [mesh("smoke", "Sphere")]))
    puffs.append(node("CeilingSmoke", [23, 2.6, 22.5], None, [5, 0.6, 3],
                      [mesh("smoke.thin", "Sphere")]))
    return node("Smoke", children=puffs)


# Overlays hang this far in front of the eyes: near enough that no wall comes between, far enough
# that each eye sees the picture's centre close to its own (the canvases are depth-tested).
OVERLAY_DISTANCE = 0.6
OVERLAY_WIDTH = 2.2  # metres at that distance: wider than either eye's view


def vision_effect(name, disorder, shows=None):
    """A disorder seen through the eyes while the node is active; the renderer draws it on each
    eye's picture from the study's profile (content/vision), so it has no place in the world."""
    effect = {"type": "VisionEffect", "disorder": disorder}
    if shows:
        effect["shows"] = shows
    return node(name, active=False, components=[effect])


def disorder_objects():
    """The scenario's three disorder objects; diabetic retinopathy is split over two of them."""
    return [vision_effect("Scenario_Diabetic", "diabetic", ["field", "patches", "contrast"]),
            vision_effect("Scenario_BlurDiabetic", "diabetic", ["blur", "haze"]),
            vision_effect("Scenario_Macular", "macular")]


def head():
    fade = node("FadeCanvas", [0, 0, 0.08], None, [0.002, 0.002, 0.002], components=[
        {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 1000,
         "size": [200, 200, 0]}],
        children=[node("blackImage", components=[
            {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0],
             "offsetMin": [0, 0, 0], "offsetMax": [0, 0, 0]},
            {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False}])])
    # Low in the view and as near as the overlays, so walls in front do not hide it.
    timer = node("TimerCanvas", [0, -0.17, OVERLAY_DISTANCE], [12, 0, 0], [0.0004] * 3,
                 components=[
        {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 900,
         "size": [520, 70, 0]}],
        children=[node("tel_text", components=[
            {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0],
             "offsetMin": [0, 0, 0], "offsetMax": [0, 0, 0]},
            {"type": "Text", "text": "", "fontSize": 36, "alignment": "MiddleCenter",
             "color": [1, 1, 1, 0.9], "backdrop": [0.06, 0.1, 0.18, 0.85],
             "raycastTarget": False}])])
    glaucoma = node("Glaucoma", active=False, components=[
        # No picture: the overlay's canvas carries the glaucoma effect itself.
        {"type": "GlaucomaOverlay", "distance": OVERLAY_DISTANCE,
         "canvasScale": [OVERLAY_WIDTH / 100] * 3}])
    return node("Head", [0, EYE_Y, 0], tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 70, "nearClip": 0.05, "farClip": 200,
         "clearColor": [0.62, 0.78, 0.92, 1]},
        {"type": "GazePointer", "maxDistance": 10,
         "interactionLayerMask": -1 & ~(1 << IGNORE_RAYCAST)},
        {"type": "GazeRaycast", "maxDistance": 10},
    ], children=[
        *disorder_objects(), glaucoma, fade, timer,
    ])


def body():
    """The participant's body: it meets the trigger volumes as the rig glides."""
    manager = {"type": "GameManager", "tel_text": "@tel_text", "blackImage": "@blackImage",
               "fadeDuration": 2,
               "Scenario_Diabetic": "@Scenario_Diabetic",
               "Scenario_BlurDiabetic": "@Scenario_BlurDiabetic",
               "Scenario_Macular": "@Scenario_Macular",
               # The time-out moves `avatar`: the rig, which every glide moves as well. Were it
               # the body under the rig, the next glide would carry body and head off by the
               # distance of the time-out's jump.
               "teleport_point": "@teleport_point", "avatar": "@Rig",
               "playerCamera": "@Head", "teleport_time": 240}
    manager.update(clip_lists())
    manager.update({"trigger1": "@Trigger1", "trigger2": "@Trigger111",
                    "trigger3": "@Trigger112", "trigger112_room": "@trigger112_room",
                    "trigger111_room": "@trigger111_room", "voice_source": "@GameManager",
                    "alarm_sound": "@alarm_sound", "evac_plan_1": "@evac_plan_1",
                    "arrow4": "@arrow4", "fire2": "@fire2", "fire3": "@fire3",
                    "animator": "@avatar"})
    game_manager = node("GameManager", [0, 0.9, 0], layer=IGNORE_RAYCAST, components=[
        {"type": "BoxCollider", "size": [0.5, 1.8, 0.5]},
        {"type": "Rigidbody", "isKinematic": True},
        {"type": "AudioSource", "loop": False, "voice": True},
        manager,
    ])
    # The figure follows the head on its own child node, so the body (and its contacts with the
    # trigger volumes) stays at the rig's centre whichever way the participant looks.
    import scene_body
    figure = scene_body.follower("AvatarFigure", "@Head", "@avatar")
    return node("avatar", layer=IGNORE_RAYCAST, components=[{"type": "Animator"}],
                children=[game_manager, figure])


def evacuation_scene():
    # Facing the office door: the way out, not the blank wall north of the spawn.
    rig = node("Rig", [SPAWN[0], 0, SPAWN[1]], [0, heading(SPAWN, OFFICE_DOOR), 0],
               children=[head(), body()])
    alarm = node("alarm_sound", [11, 2.7, 6.2], components=[
        # Loud enough to alarm, and 28 dB under any voice line so the line stays clear.
        {"type": "AudioSource", "clip": "sfx/siren", "loop": True, "volume": 0.5,
         "duckUnderVoice": 28},
        mesh("alarm", "Cylinder")], scale=[0.15, 0.05, 0.15])
    teleport = node("teleport_point", [TELEPORT_POINT[0], 0, TELEPORT_POINT[1]], [0, 90, 0])
    nodes = [
        {"prefab": "prefabs/building.json", "name": "Building"},
        rig,
        node("ViewkitStartup", components=[{"type": "VrModeController"},
                                           {"type": "ViewkitStartup"}]),
        triggers(), spots(), info_points(), *plan_objects(),
        fire("fire2", 27, 7.5, "z"), fire("fire3", 25.5, 13.5, "z"),
        smoke_in_wing(), alarm, teleport,
    ]
    return {"comment": "Evacuation scenario (scene 2). Generated by tools/gen_building.py; "
                       "edit that, not this.",
            "nodes": nodes}


# ---------------------------------------------------------------------------------------------
# Checks the generator can make on its own tables


def sight_blocked(a, b):
    """Whether a wall piece lies across the floor line from a to b (2D, walls are full height)."""
    for (x0, z0, x1, z1) in wall_pieces():
        t0, t1 = 0.0, 1.0
        d = (b[0] - a[0], b[1] - a[1])
        ok = True
        for p, dp, lo, hi in ((a[0], d[0], x0, x1), (a[1], d[1], z0, z1)):
            if abs(dp) < 1e-9:
                if p < lo or p > hi:
                    ok = False
                    break
                continue
            u0, u1 = (lo - p) / dp, (hi - p) / dp
            t0, t1 = max(t0, min(u0, u1)), min(t1, max(u0, u1))
        if ok and t0 <= t1:
            return True
    return False


def check_tables():
    # The glide to an info point keeps the rig on the floor: the eyes must arrive outside it.
    assert abs(EYE_Y - INFO_Y) > INFO_RADIUS * INFO_SCALE, "the head would arrive inside an info point"
    names = [t[0] for t in TRIGGERS]
    assert len(names) == len(set(names)), "duplicate trigger names"
    lights = len(LIGHTS) + 1 + 2
    assert lights <= 22, f"{lights} lights; leave scene 3 room within the renderer's 40"
    for n, p in SPOTS.items():
        near = [m for m, q in SPOTS.items()
                if m != n and math.dist(p, q) <= 8 and not sight_blocked(p, q)]
        assert near, f"spot {n} sees no other spot"


# ---------------------------------------------------------------------------------------------
# Output


def render(scene):
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    from gen_scenes import resolve  # the same "@Name" references as the flat scenes

    return json.dumps(resolve(scene), ensure_ascii=False, indent=1) + "\n"


def main():
    check_tables()
    check = "--check" in sys.argv[1:]
    outputs = {
        "prefabs/building.json": render(building_prefab()),
        "evacuation.json": render(evacuation_scene()),
        "materials.json": json.dumps(materials_file(), indent=1) + "\n",
    }
    from gen_scenes import write_outputs
    return write_outputs("gen_building", outputs, check)


if __name__ == "__main__":
    sys.exit(main())
