#!/usr/bin/env python3
"""Writes the bundled vision profiles, content/vision/<disorder>-<grade>.json.

Each is a plausible clinical picture of its grade, not one patient's measurement: a 24-2 field in
dB per eye (30 or more is a healthy point), an acuity in logMAR, a contrast factor, and the
scotoma, patch and distortion parameters the renderer draws. The second eye is a little better
than the first, as these disorders are seldom symmetric. Fixed seeds: the output never changes by
itself. Standard library only.
"""
import json
import math
import os
import random

ROWS = (4, 6, 8, 9, 9, 8, 6, 4)
GRADES = ("mild", "moderate", "severe")


def points(eye):
    """The 24-2 points of an eye as (x, y) degrees, rows top first, left to right."""
    out = []
    for r, n in enumerate(ROWS):
        x0 = -3 * (min(n, 8) - 1) - (6 if n == 9 and eye == "right" else 0)
        out.append([(x0 + 6 * i, 21 - 6 * r) for i in range(n)])
    return out


def field(eye, db_at, rng):
    """Rows of dB from db_at(x, y, eccentricity), with a little test-retest scatter."""
    rows = []
    for row in points(eye):
        vals = []
        for x, y in row:
            db = db_at(x, y, math.hypot(x, y))
            scatter = rng.uniform(-1.0, 1.0)
            db = db + scatter if db > 1 else 0.0  # an unseen point stays unseen
            vals.append(round(min(max(db, 0.0), 36.0), 1))
        rows.append(vals)
    return rows


def healthy(ecc):
    return 33.0 - 0.06 * ecc


def macular(grade, eye, rng):
    g = GRADES.index(grade)
    worse = 1.0 if eye == "right" else 0.8
    loss = (10, 22, 33)[g] * worse  # dB lost at the centre

    def db(x, y, e):
        return healthy(e) - loss * max(0.0, 1.0 - e / (8 + 5 * g))
    return {
        "field": field(eye, db, rng),
        "acuity": round((0.4, 0.8, 1.2)[g] * worse, 2),
        "contrast": round(1 - (0.15, 0.3, 0.5)[g] * worse, 2),
        "haze": 0.0,
        "scotoma": {"radius": round((3, 6, 10)[g] * worse, 1), "edge": (2, 3, 4)[g],
                    "irregularity": 0.5},
        "distortion": {"amplitude": round((0.3, 0.6, 1.0)[g] * worse, 2),
                       "radius": (8, 11, 15)[g], "wavelength": 3},
    }


def diabetic(grade, eye, rng):
    g = GRADES.index(grade)
    worse = 1.0 if eye == "right" else 0.8
    lost = {tuple(p) for p in rng.sample([p for row in points(eye) for p in row], (3, 7, 12)[g])}

    def db(x, y, e):
        return rng.uniform((16, 6, 0)[g], (24, 18, 12)[g]) if (x, y) in lost else healthy(e) - g
    return {
        "field": field(eye, db, rng),
        "acuity": round((0.3, 0.6, 1.0)[g] * worse, 2),
        "contrast": round(1 - (0.15, 0.3, 0.45)[g] * worse, 2),
        "haze": round((0.15, 0.25, 0.4)[g] * worse, 2),
        "patches": {"count": round((6, 11, 18)[g] * worse), "minRadius": (1, 1.5, 2)[g],
                    "maxRadius": (2.5, 4, 6)[g], "spread": (26, 30, 34)[g],
                    "depth": (0.75, 0.9, 0.97)[g]},
    }


def glaucoma(grade, eye, rng):
    g = GRADES.index(grade)
    # The field shrinks from the periphery inwards; the superior field goes first.
    keep = (24, 13, 7)[g] + (0 if eye == "right" else 3)

    def db(x, y, e):
        reach = keep + (0 if y > 0 else 4)
        if e <= reach:
            return healthy(e)
        return max(0.0, healthy(e) - (e - reach) * (3, 7, 20)[g])
    return {
        "field": field(eye, db, rng),
        "acuity": round((0.1, 0.2, 0.3)[g], 2),
        "contrast": round(1 - (0.1, 0.2, 0.3)[g], 2),
        "haze": 0.0,
    }


DISORDERS = {"macular": macular, "diabetic": diabetic, "glaucoma": glaucoma}


def main():
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "vision")
    os.makedirs(out_dir, exist_ok=True)
    for d, (name, make) in enumerate(DISORDERS.items()):
        for g, grade in enumerate(GRADES):
            seed = 100 * (d + 1) + g
            rng = random.Random(seed)
            profile = {"name": f"{name}-{grade}", "disorder": name, "seed": seed,
                       "left": make(grade, "left", rng), "right": make(grade, "right", rng)}
            with open(os.path.join(out_dir, f"{name}-{grade}.json"), "w") as f:
                json.dump(profile, f, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
