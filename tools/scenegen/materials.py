"""Every material the scenes use, and scenes/materials.json written from them."""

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
    "fire.flame": {"color": [1, 1, 1, 1], "shading": "Transparent", "texture": "fire_flame"},
    # Smoke layers: one soft puff picture in three densities, thickest near the fires.
    "smoke.dense": {"color": [0.3, 0.3, 0.31, 0.85], "shading": "Transparent",
                    "texture": "smoke_puff"},
    "smoke": {"color": [0.36, 0.36, 0.37, 0.6], "shading": "Transparent", "texture": "smoke_puff"},
    "smoke.thin": {"color": [0.45, 0.45, 0.46, 0.35], "shading": "Transparent",
                   "texture": "smoke_puff"},
    "strobe": {"color": [0.75, 0.1, 0.1, 1]},
    "strobe.flash": {"color": [1, 0.85, 0.85, 1], "shading": "Unlit"},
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
