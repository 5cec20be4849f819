"""The participant's body as the VR scenes (1, 2 and 3) share it: a figure of primitives that
stands behind the head camera and turns with the heading, a yaw-only view anchor, and the two
controller hands.

Nothing here carries a collider, and every root sits on the ignore-raycast layer: the gaze passes
through the body and the hands, and they never meet a trigger volume.
"""

from .nodes import IGNORE_RAYCAST, mesh, node

EYE_HEIGHT = 1.6  # the head camera's height above the rig
FOLLOW_DISTANCE = 0.15  # the figure stands this far behind the eyes

# Hands held low in front, where a look down finds them (about 50 degrees below the horizon).
HAND_AHEAD, HAND_HEIGHT, HAND_APART = 0.38, 1.15, 0.17
FINGER_CLOSED_DEGREES = 90
ACTIONS = {"Left": ("LeftTrigger", "LeftGrip"), "Right": ("RightTrigger", "RightGrip")}


def figure():
    """A plain figure below and behind the eyes: seen when looking down and in the mirror. Legs
    and arms hang from pivots at the hips and shoulders, which WalkCycle swings."""
    def part(name, pos, scale, kind, material):
        return node(name, pos, None, scale, [mesh(material, kind)])

    def leg(side, x):
        return node(f"Hip{side}", [x, 0.76, 0], children=[
            part(f"Leg{side}", [0, -0.38, 0], [0.13, 0.38, 0.13], "Cylinder", "chair"),
            part(f"Foot{side}", [0, -0.72, 0.08], [0.11, 0.08, 0.26], "Cube", "skirting")])

    def arm(side, x):
        return node(f"Shoulder{side}", [x, 1.26, 0], children=[
            part(f"Arm{side}", [0, -0.24, 0], [0.09, 0.28, 0.09], "Cylinder", "door.locked")])

    return [
        part("Torso", [0, 1.05, 0], [0.38, 0.25, 0.22], "Cylinder", "door.locked"),
        part("Hips", [0, 0.78, 0], [0.34, 0.05, 0.2], "Cylinder", "skirting"),
        leg("L", -0.1), leg("R", 0.1), arm("L", -0.25), arm("R", 0.25),
        part("HeadBall", [0, 1.52, -0.02], [0.22, 0.25, 0.22], "Sphere", "desk"),
    ]


def hand(side):
    """Palm down, fingers ahead, tilted a little down. Each finger is a pivot at its knuckle that
    HandPose bends: the index finger by "Trigger", the other three by "Grip". The thumb stays."""
    inward = 1 if side == "Left" else -1  # towards the body's middle, where the thumb is
    fingers = []
    # Index to little finger, from the thumb's side outwards: (name, x across the palm, length).
    for name, across, length in (("Index", 0.03, 0.075), ("Middle", 0.01, 0.082),
                                 ("Ring", -0.01, 0.076), ("Little", -0.03, 0.06)):
        fingers.append(node(f"{side}{name}", [inward * across, 0, 0.0475], children=[
            node("Segment", [0, 0, length / 2], None, [0.018, 0.02, length], [mesh("hand")])]))
    thumb = node(f"{side}Thumb", [inward * 0.045, -0.005, 0.005], [0, inward * 40, 0], children=[
        node("Segment", [0, 0, 0.03], None, [0.02, 0.02, 0.06], [mesh("hand")])])
    palm = node(f"{side}Palm", None, None, [0.085, 0.025, 0.095], [mesh("hand")])
    trigger, grip = ACTIONS[side]
    name = f"{side}Hand"
    return node(name, [-inward * HAND_APART, HAND_HEIGHT, FOLLOW_DISTANCE + HAND_AHEAD],
                [20, 0, 0], layer=IGNORE_RAYCAST, components=[
        {"type": "Animator"},
        {"type": "ControllerHandsManager", "triggerActionReference": trigger,
         "gripActionReference": grip},
        {"type": "HandPose", "animator": f"@{name}", "triggerFingers": [f"@{side}Index"],
         "gripFingers": [f"@{side}{n}" for n in ("Middle", "Ring", "Little")],
         "closedDegrees": FINGER_CLOSED_DEGREES}],
        children=[palm, *fingers, thumb])


def follower(name, camera, animator):
    """The figure, following `camera` with AvatarRotate, swinging its limbs by `animator`'s
    "isWalking". Its child ViewAnchor sits at the eyes and turns with the heading only: what a
    control that must be reachable by gaze trails (XButton's playerCamera), since one that trailed
    the view centre would keep its offset from the reticle and could never be dwelt on."""
    anchor = node("ViewAnchor", [0, EYE_HEIGHT, FOLLOW_DISTANCE])
    components = [] if animator else [{"type": "Animator"}]
    components += [
        {"type": "AvatarRotate", "cameraTransform": camera, "followDistance": FOLLOW_DISTANCE},
        {"type": "WalkCycle", "animator": animator or f"@{name}",
         "limbsA": ["@HipL", "@ShoulderR"], "limbsB": ["@HipR", "@ShoulderL"]}]
    return node(name, layer=IGNORE_RAYCAST, components=components,
                children=figure() + [anchor, hand("Left"), hand("Right")])
