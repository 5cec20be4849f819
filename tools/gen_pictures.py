#!/usr/bin/env python3
"""Draws the pictures of the evacuation floor into content/pictures/<id>.png.

    python3 tools/gen_pictures.py            # from the repository root; rewrites the files
    python3 tools/gen_pictures.py --check    # exits 1 when a committed picture differs

Only the standard library: pixels are drawn into byte arrays and written as 8-bit RGBA PNGs.
Random patterns come from fixed seeds, so the output is the same on every run.

Pictures:
  evac_plan                 the floor plan on the corridor wall, drawn from the building's walls
  evac_plan_<code>          the same in Greek, Spanish, German and Portuguese
  sign_exit_up/left/right   green exit signs with an arrow
  sign_lift                 "do not use the lift" sign of the lift lobby
  sign_kitchen, sign_meeting  room labels
  overlay_diabetic          scattered dark blotches (diabetic retinopathy)
  overlay_haze              an uneven milky haze (the blur of diabetic retinopathy)
  overlay_macular           a dark, soft-edged patch in the centre of the view
  overlay_glaucoma          a clear centre fading to black towards the edges
"""

import json
import math
import random
import struct
import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gen_building  # noqa: E402  (the walls and route the plan is drawn from)

LABELS = json.loads((Path(__file__).resolve().parent.parent / "content" / "labels.json")
                    .read_text(encoding="utf-8"))
WORDING = {entry["id"]: entry for entry in LABELS["labels"]}
LANGUAGES = LABELS["languages"]  # the first is the plain evac_plan picture

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "pictures"

# 5 x 7 capitals, one string per row, "#" lit.
FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
    # Greek capitals that are not Latin shapes.
    "Σ": ["#####", ".#...", "..#..", "...#.", "..#..", ".#...", "#####"],
    "Δ": ["..#..", "..#..", ".#.#.", ".#.#.", "#...#", "#...#", "#####"],
    "Ω": [".###.", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "##.##"],
    "Π": ["#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#"],
    "Λ": ["..#..", ".#.#.", ".#.#.", "#...#", "#...#", "#...#", "#...#"],
    "Γ": ["#####", "#....", "#....", "#....", "#....", "#....", "#...."],
}
# Greek capitals drawn as the Latin letter of the same shape.
FONT.update({g: FONT[l] for g, l in zip("ΑΒΕΖΗΙΚΜΝΟΡΤΥΧ", "ABEZHIKMNOPTYX") if l in FONT})
# Accented capitals: the base letter with a mark in the two rows above it (or below, cedilla).
MARKS = {"acute": ["...#.", "..#.."], "tilde": [".##.#", "#..#."], "cedilla": ["..#..", ".#..."]}
ACCENTED = {"Á": ("A", "acute"), "É": ("E", "acute"), "Í": ("I", "acute"), "Ó": ("O", "acute"),
            "Ú": ("U", "acute"), "Ã": ("A", "tilde"), "Õ": ("O", "tilde"), "Ñ": ("N", "tilde"),
            "Ç": ("C", "cedilla")}


class Picture:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = bytearray(bytes(fill) * (width * height))

    def set(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            self.px[i:i + 4] = bytes(rgba)

    def blend(self, x, y, rgb, alpha):
        """Paints `rgb` over the pixel with coverage `alpha` (0..1), keeping what shows through."""
        if not (0 <= x < self.w and 0 <= y < self.h) or alpha <= 0:
            return
        i = (y * self.w + x) * 4
        r, g, b, a = self.px[i:i + 4]
        a0, a1 = a / 255.0, min(1.0, alpha)
        out = a1 + a0 * (1 - a1)
        if out <= 0:
            return
        mix = [int(round((c1 * a1 + c0 * a0 * (1 - a1)) / out)) for c0, c1 in zip((r, g, b), rgb)]
        self.px[i:i + 4] = bytes(mix + [int(round(out * 255))])

    def rect(self, x0, y0, x1, y1, rgba):
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                self.set(x, y, rgba)

    def disc(self, cx, cy, r, rgba):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, rgba)

    def line(self, x0, y0, x1, y1, width, rgba):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for s in range(steps + 1):
            t = s / steps
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, rgba)

    def text(self, x, y, words, scale, rgba):
        for ch in words:
            for gy, row in glyph_rows(ch, words):
                for gx, bit in enumerate(row):
                    if bit == "#":
                        self.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale,
                                  y + (gy + 1) * scale, rgba)
            x += 6 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 4:(y + 1) * self.w * 4])
                       for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def glyph_rows(ch, words):
    """(row, pattern) pairs of a character, row 0 the cap line; marks sit in rows -3..-2 above
    or 7..8 below."""
    if ch in ACCENTED:
        base, mark = ACCENTED[ch]
        rows = list(enumerate(FONT[base]))
        first = 7 if mark == "cedilla" else -3
        return rows + [(first + i, r) for i, r in enumerate(MARKS[mark])]
    if ch not in FONT:
        sys.exit(f"gen_pictures: no glyph for {ch!r} in {words!r}")
    return list(enumerate(FONT[ch]))


def text_width(words, scale):
    return len(words) * 6 * scale - scale


# ---------------------------------------------------------------------------------------------
# Signs and the plan

GREEN = (18, 140, 64, 255)
WHITE = (255, 255, 255, 255)


def arrow(p, cx, cy, size, direction, rgba):
    """A thick arrow centred on (cx, cy) pointing "up", "left" or "right"."""
    d = {"up": (0, -1), "left": (-1, 0), "right": (1, 0)}[direction]
    tip = (cx + d[0] * size, cy + d[1] * size)
    tail = (cx - d[0] * size, cy - d[1] * size)
    p.line(tail[0], tail[1], tip[0], tip[1], size * 0.45, rgba)
    side = (-d[1], d[0])
    for s in (1, -1):
        p.line(tip[0], tip[1], tip[0] - d[0] * size * 0.8 + side[0] * s * size * 0.8,
               tip[1] - d[1] * size * 0.8 + side[1] * s * size * 0.8, size * 0.45, rgba)


def exit_sign(direction):
    p = Picture(256, 96, GREEN)
    p.rect(4, 4, 252, 8, WHITE)
    p.rect(4, 88, 252, 92, WHITE)
    arrow(p, 52, 48, 24, direction, WHITE)
    p.text(104, 20, "EXIT", 8, WHITE)
    return p


def label_sign(words, colour, lines=None):
    p = Picture(256, 96, colour)
    rows = lines or [words]
    scale = 5 if len(rows) == 1 else 3
    top = (96 - len(rows) * 8 * scale) // 2
    for i, row_text in enumerate(rows):
        p.text((256 - text_width(row_text, scale)) // 2, top + i * 8 * scale + scale // 2,
               row_text, scale, WHITE)
    return p


def evacuation_plan(lang="en"):
    """The floor seen from above, north up, with the way out from the plan to the exit door; its
    words in one language (content/labels.json, plan.*)."""
    ppm, margin_x, top = 12, 16, 56
    w = int(gen_building.FLOOR_W * ppm) + 2 * margin_x
    h = int(gen_building.FLOOR_D * ppm) + top + 16
    p = Picture(w, h, (246, 242, 228, 255))

    def at(x, z):
        return margin_x + x * ppm, top + (gen_building.FLOOR_D - z) * ppm

    for (x0, z0, x1, z1) in gen_building.room_blocks():
        ax, ay = at(x0, z1)
        bx, by = at(x1, z0)
        p.rect(ax, ay, bx, by, (214, 208, 190, 255))
    for (x0, z0, x1, z1) in gen_building.wall_boxes():
        ax, ay = at(x0, z1)
        bx, by = at(x1, z0)
        p.rect(ax, ay, max(bx, ax + 2), max(by, ay + 2), (40, 44, 52, 255))
    route = gen_building.PLAN_ROUTE
    for (xa, za), (xb, zb) in zip(route, route[1:]):
        ax, ay = at(xa, za)
        bx, by = at(xb, zb)
        p.line(ax, ay, bx, by, 5, GREEN)
    ex, ey = at(*route[-1])
    p.rect(ex - 6, ey - 14, ex + 8, ey + 14, GREEN)
    hx, hy = at(*gen_building.PLAN_HERE)
    p.disc(hx, hy, 8, (210, 30, 30, 255))
    p.disc(hx, hy, 3, WHITE)
    title, here = (WORDING[f"plan.{k}"][lang] for k in ("title", "here"))
    marked = any(ch in ACCENTED for ch in title)
    scale = 5 if text_width(title, 5) <= w - 2 * margin_x and not marked else 4
    p.text((w - text_width(title, scale)) // 2, top - 8 * scale, title, scale, (40, 44, 52, 255))
    p.text(hx + 12, hy - 30, here, 2, (210, 30, 30, 255))
    return p


# ---------------------------------------------------------------------------------------------
# Vision overlays (256 x 256, drawn over the whole view)

SIZE = 256


def value_noise(seed, cells):
    """Smooth noise in [0, 1] over the picture, bilinear between a grid of random values."""
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells + 1)] for _ in range(cells + 1)]

    def sample(x, y):
        gx, gy = x / SIZE * cells, y / SIZE * cells
        ix, iy = min(int(gx), cells - 1), min(int(gy), cells - 1)
        fx, fy = gx - ix, gy - iy
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        top = grid[iy][ix] * (1 - fx) + grid[iy][ix + 1] * fx
        bottom = grid[iy + 1][ix] * (1 - fx) + grid[iy + 1][ix + 1] * fx
        return top * (1 - fy) + bottom * fy

    return sample


def radial(x, y):
    return math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2) / SIZE


def smooth(edge0, edge1, v):
    t = max(0.0, min(1.0, (v - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def overlay_diabetic():
    p = Picture(SIZE, SIZE)
    rng = random.Random(7)
    for _ in range(70):
        cx, cy = rng.uniform(6, SIZE - 6), rng.uniform(6, SIZE - 6)
        r = rng.uniform(2.5, 9)
        shade = (rng.randint(20, 60), rng.randint(8, 20), rng.randint(8, 18))
        for y in range(int(cy - r * 1.6), int(cy + r * 1.6) + 1):
            for x in range(int(cx - r * 1.6), int(cx + r * 1.6) + 1):
                d = math.hypot(x - cx, (y - cy) * 1.2) / r
                p.blend(x, y, shade, 0.92 * (1 - smooth(0.55, 1.5, d)))
    return p


def overlay_haze():
    p = Picture(SIZE, SIZE)
    coarse, fine = value_noise(11, 4), value_noise(12, 12)
    for y in range(SIZE):
        for x in range(SIZE):
            n = 0.7 * coarse(x, y) + 0.3 * fine(x, y)
            p.blend(x, y, (214, 210, 196), 0.28 + 0.34 * n)
    return p


def overlay_macular():
    p = Picture(SIZE, SIZE)
    edge = value_noise(21, 6)
    for y in range(SIZE):
        for x in range(SIZE):
            r = radial(x, y) + (edge(x, y) - 0.5) * 0.08
            p.blend(x, y, (22, 18, 16), 0.96 * (1 - smooth(0.025, 0.085, r)))
            p.blend(x, y, (150, 146, 138), 0.3 * (1 - smooth(0.07, 0.15, r)))
    return p


def overlay_glaucoma():
    p = Picture(SIZE, SIZE)
    for y in range(SIZE):
        for x in range(SIZE):
            p.blend(x, y, (0, 0, 0), smooth(0.1, 0.3, radial(x, y)))
    return p


def pictures():
    return {
        "evac_plan": evacuation_plan(),
        **{f"evac_plan_{lang}": evacuation_plan(lang) for lang in LANGUAGES[1:]},
        "sign_exit_up": exit_sign("up"),
        "sign_exit_left": exit_sign("left"),
        "sign_exit_right": exit_sign("right"),
        "sign_lift": label_sign("", (170, 30, 30, 255), ["IN CASE OF FIRE", "DO NOT USE", "THE LIFT"]),
        "sign_kitchen": label_sign("KITCHEN", (40, 70, 120, 255)),
        "sign_meeting": label_sign("MEETING", (40, 70, 120, 255)),
        "overlay_diabetic": overlay_diabetic(),
        "overlay_haze": overlay_haze(),
        "overlay_macular": overlay_macular(),
        "overlay_glaucoma": overlay_glaucoma(),
    }


def main():
    check = "--check" in sys.argv[1:]
    OUT.mkdir(parents=True, exist_ok=True)
    stale = []
    for name, picture in pictures().items():
        path = OUT / f"{name}.png"
        data = picture.png()
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(name)
        else:
            path.write_bytes(data)
    if stale:
        print("gen_pictures: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
