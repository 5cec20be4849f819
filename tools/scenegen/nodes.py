"""The building blocks of a scene file: nodes, meshes, boxes and panels, and the layers."""

from .materials import MATERIALS

IGNORE_RAYCAST, SPOT_LAYER = 2, 8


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


def ui_node(name, components=(), children=(), active=True):
    """A node of a flat (UI) scene: no transform fields of its own."""
    return node(name, components=components, children=children, active=active)
