#!/usr/bin/env python3
"""Draws the fight screen's pictures into assets/Images/ as PNG files.

Every picture is built here from signed-distance shapes (circles, boxes, capsules, polygons)
with one pixel of soft edge, so the output is the same on every run and needs nothing but the
standard library. The status and card pictures follow the content data: a status's frame
says whether it helps or hurts (assets/BuffDebuffs), a card's artwork takes its colours from
its class and type and its motif from its name and effects (assets/Cards/Classes).

    python3 tools/make_art.py [assets folder]

Pictures, by key (the file is Images/<key>.png):
    Intentions/0 .. Intentions/8   an enemy's next move, by EnemyAttack.IntentionType
    BuffDebuffs/<TYPE>             one per status type
    UI/armour, UI/drawpile, UI/discardpile, UI/mana
    tier1Red .. tier4Grey          card level badges (red: attack, blue: ability, grey: passive)
    Map/<MapNodeType>, Map/glow    the map's node icons (NORMALFIGHT ... BOSS) and their glow
    CardArtworks/<card name>       one per card
"""
import glob
import json
import math
import os
import struct
import sys
import zlib

# ---- PNG -------------------------------------------------------------------------------------


def write_png(path, width, height, rgba):
    """rgba: a flat list of floats 0..1, four per pixel, straight (not premultiplied) alpha."""
    raw = bytearray()
    stride = width * 4
    data = bytes(max(0, min(255, int(v * 255.0 + 0.5))) for v in rgba)
    previous = bytes(stride)
    for y in range(height):
        row = data[y * stride:(y + 1) * stride]
        # Pick the filter that leaves the smallest sum of residuals (none, sub or up).
        sub = bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 0xFF for i in range(stride))
        up = bytes((row[i] - previous[i]) & 0xFF for i in range(stride))
        best = min(((0, row), (1, sub), (2, up)), key=lambda c: sum(b if b < 128 else 256 - b for b in c[1]))
        raw.append(best[0])
        raw.extend(best[1])
        previous = row

    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---- shapes (distances in pixels, negative inside) -----------------------------------------


class Shape:
    def bbox(self):
        raise NotImplementedError

    def dist(self, x, y):
        raise NotImplementedError


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r

    def bbox(self):
        return self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r

    def dist(self, x, y):
        return math.hypot(x - self.cx, y - self.cy) - self.r


class Box(Shape):
    """A box of half sizes hw, hh with corner radius r, turned by `angle` degrees."""

    def __init__(self, cx, cy, hw, hh, r=0.0, angle=0.0):
        self.cx, self.cy, self.hw, self.hh, self.r = cx, cy, hw, hh, min(r, hw, hh)
        a = math.radians(angle)
        self.c, self.s = math.cos(a), math.sin(a)

    def bbox(self):
        e = math.hypot(self.hw, self.hh)
        return self.cx - e, self.cy - e, self.cx + e, self.cy + e

    def dist(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        lx, ly = dx * self.c + dy * self.s, -dx * self.s + dy * self.c
        qx, qy = abs(lx) - self.hw + self.r, abs(ly) - self.hh + self.r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - self.r


class Capsule(Shape):
    """A stroke from a to b, r thick on each side."""

    def __init__(self, ax, ay, bx, by, r):
        self.ax, self.ay, self.bx, self.by, self.r = ax, ay, bx, by, r

    def bbox(self):
        return (min(self.ax, self.bx) - self.r, min(self.ay, self.by) - self.r, max(self.ax, self.bx) + self.r,
                max(self.ay, self.by) + self.r)

    def dist(self, x, y):
        px, py = x - self.ax, y - self.ay
        vx, vy = self.bx - self.ax, self.by - self.ay
        vv = vx * vx + vy * vy
        t = 0.0 if vv == 0 else max(0.0, min(1.0, (px * vx + py * vy) / vv))
        return math.hypot(px - vx * t, py - vy * t) - self.r


class Polygon(Shape):
    def __init__(self, points):
        self.p = points

    def bbox(self):
        xs = [p[0] for p in self.p]
        ys = [p[1] for p in self.p]
        return min(xs), min(ys), max(xs), max(ys)

    def dist(self, x, y):
        d = float("inf")
        inside = False
        n = len(self.p)
        for i in range(n):
            ax, ay = self.p[i]
            bx, by = self.p[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            px, py = x - ax, y - ay
            vv = vx * vx + vy * vy
            t = 0.0 if vv == 0 else max(0.0, min(1.0, (px * vx + py * vy) / vv))
            d = min(d, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / (by - ay):
                inside = not inside
        return -d if inside else d


class Ring(Shape):
    """The band of width w centred on a shape's edge."""

    def __init__(self, shape, w):
        self.shape, self.w = shape, w

    def bbox(self):
        x0, y0, x1, y1 = self.shape.bbox()
        return x0 - self.w, y0 - self.w, x1 + self.w, y1 + self.w

    def dist(self, x, y):
        return abs(self.shape.dist(x, y)) - self.w * 0.5


class Cut(Shape):
    """A shape with another taken out of it."""

    def __init__(self, shape, hole):
        self.shape, self.hole = shape, hole

    def bbox(self):
        return self.shape.bbox()

    def dist(self, x, y):
        return max(self.shape.dist(x, y), -self.hole.dist(x, y))


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes

    def bbox(self):
        boxes = [s.bbox() for s in self.shapes]
        return min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes)

    def dist(self, x, y):
        return min(s.dist(x, y) for s in self.shapes)


class Clip(Shape):
    """The part of a shape inside another."""

    def __init__(self, shape, window):
        self.shape, self.window = shape, window

    def bbox(self):
        return self.shape.bbox()

    def dist(self, x, y):
        return max(self.shape.dist(x, y), self.window.dist(x, y))


# ---- the canvas ------------------------------------------------------------------------------


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)

    def paint(self, shape, colour, alpha=1.0, shadow=None):
        """Paints a shape in a colour (r, g, b) or a function (x, y) -> (r, g, b)."""
        if shadow:
            dx, dy, a = shadow
            self.paint(Shifted(shape, dx, dy), (0.0, 0.0, 0.0), alpha * a)
        x0, y0, x1, y1 = shape.bbox()
        xa, ya = max(0, int(math.floor(x0 - 1))), max(0, int(math.floor(y0 - 1)))
        xb, yb = min(self.w, int(math.ceil(x1 + 1))), min(self.h, int(math.ceil(y1 + 1)))
        px = self.px
        for y in range(ya, yb):
            cy = y + 0.5
            for x in range(xa, xb):
                cx = x + 0.5
                cover = 0.5 - shape.dist(cx, cy)
                if cover <= 0.0:
                    continue
                a = min(cover, 1.0) * alpha
                r, g, b = colour(cx, cy) if callable(colour) else colour
                i = (y * self.w + x) * 4
                da = px[i + 3]
                out = a + da * (1.0 - a)
                if out <= 0.0:
                    continue
                k = da * (1.0 - a)
                px[i] = (r * a + px[i] * k) / out
                px[i + 1] = (g * a + px[i + 1] * k) / out
                px[i + 2] = (b * a + px[i + 2] * k) / out
                px[i + 3] = out

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


class Shifted(Shape):
    def __init__(self, shape, dx, dy):
        self.shape, self.dx, self.dy = shape, dx, dy

    def bbox(self):
        x0, y0, x1, y1 = self.shape.bbox()
        return x0 + self.dx, y0 + self.dy, x1 + self.dx, y1 + self.dy

    def dist(self, x, y):
        return self.shape.dist(x - self.dx, y - self.dy)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def vertical(top, bottom, y0, y1):
    def f(x, y):
        return mix(top, bottom, max(0.0, min(1.0, (y - y0) / max(1e-6, y1 - y0))))
    return f


def lighter(c, t):
    return mix(c, (1.0, 1.0, 1.0), t)


def darker(c, t):
    return mix(c, (0.0, 0.0, 0.0), t)


def hexcolour(h):
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


# ---- glyphs: drawn into a square of side s with its top-left corner at (ox, oy) --------------


class Glyphs:
    """Each glyph paints itself in unit coordinates: (0, 0) top-left, (1, 1) bottom-right."""

    def __init__(self, canvas, ox, oy, s, colour):
        self.c, self.ox, self.oy, self.s, self.col = canvas, ox, oy, s, colour

    def X(self, u):
        return self.ox + u * self.s

    def Y(self, v):
        return self.oy + v * self.s

    def L(self, l):
        return l * self.s

    def circle(self, u, v, r):
        return Circle(self.X(u), self.Y(v), self.L(r))

    def box(self, u, v, hw, hh, r=0.0, angle=0.0):
        return Box(self.X(u), self.Y(v), self.L(hw), self.L(hh), self.L(r), angle)

    def line(self, u0, v0, u1, v1, w):
        return Capsule(self.X(u0), self.Y(v0), self.X(u1), self.Y(v1), self.L(w))

    def poly(self, pts):
        return Polygon([(self.X(u), self.Y(v)) for u, v in pts])

    def fill(self, shape, colour=None, alpha=1.0, shadow=True):
        self.c.paint(shape, colour or self.col, alpha, (0, self.L(0.04), 0.35) if shadow else None)

    # -- the glyphs --
    def sword(self, angle=45.0, colour=None):
        col = colour or self.col
        a = math.radians(angle)
        c, s = math.cos(a), math.sin(a)

        def p(x, y):  # rotate about the centre
            return 0.5 + (x - 0.5) * c - (y - 0.5) * s, 0.5 + (x - 0.5) * s + (y - 0.5) * c
        blade = self.poly([p(0.42, 0.26), p(0.5, 0.02), p(0.58, 0.26), p(0.58, 0.64), p(0.42, 0.64)])
        self.fill(blade, lighter(col, 0.45))
        edge = self.poly([p(0.5, 0.06), p(0.56, 0.26), p(0.56, 0.62), p(0.5, 0.62)])
        self.c.paint(edge, lighter(col, 0.8), 0.7)
        gx0, gy0 = p(0.26, 0.67)
        gx1, gy1 = p(0.74, 0.67)
        self.fill(self.line(gx0, gy0, gx1, gy1, 0.065), darker(col, 0.1))
        hx0, hy0 = p(0.5, 0.7)
        hx1, hy1 = p(0.5, 0.86)
        self.fill(self.line(hx0, hy0, hx1, hy1, 0.055), darker(col, 0.4))
        px_, py_ = p(0.5, 0.91)
        self.fill(self.circle(px_, py_, 0.075), darker(col, 0.05))

    def shield(self, colour=None, broken=False, cross=False):
        col = colour or self.col
        outer = self.poly([(0.18, 0.16), (0.5, 0.06), (0.82, 0.16), (0.8, 0.5), (0.5, 0.94), (0.2, 0.5)])
        self.fill(outer, col)
        inner = self.poly([(0.27, 0.22), (0.5, 0.15), (0.73, 0.22), (0.71, 0.49), (0.5, 0.82), (0.29, 0.49)])
        self.c.paint(inner, lighter(col, 0.3))
        if cross:
            self.c.paint(self.line(0.5, 0.22, 0.5, 0.72, 0.035), darker(col, 0.2))
            self.c.paint(self.line(0.34, 0.4, 0.66, 0.4, 0.035), darker(col, 0.2))
        if broken:
            crack = self.poly([(0.52, 0.04), (0.42, 0.36), (0.56, 0.46), (0.44, 0.96), (0.5, 0.96), (0.64, 0.44),
                               (0.5, 0.34), (0.6, 0.04)])
            self.c.paint(crack, (0.1, 0.05, 0.05))

    def arrow(self, up=True, colour=None, u=0.5, scale=1.0):
        col = colour or self.col
        k = scale
        if up:
            pts = [(u, 0.1), (u + 0.3 * k, 0.45), (u + 0.12 * k, 0.45), (u + 0.12 * k, 0.9), (u - 0.12 * k, 0.9),
                   (u - 0.12 * k, 0.45), (u - 0.3 * k, 0.45)]
        else:
            pts = [(u, 0.9), (u + 0.3 * k, 0.55), (u + 0.12 * k, 0.55), (u + 0.12 * k, 0.1), (u - 0.12 * k, 0.1),
                   (u - 0.12 * k, 0.55), (u - 0.3 * k, 0.55)]
        self.fill(self.poly(pts), col)

    def eye(self, colour=None):
        col = colour or self.col
        lens = Union(self.poly([(0.08, 0.5), (0.3, 0.3), (0.5, 0.24), (0.7, 0.3), (0.92, 0.5), (0.7, 0.7),
                                (0.5, 0.76), (0.3, 0.7)]))
        self.fill(lens, (0.96, 0.94, 0.9))
        self.c.paint(self.circle(0.5, 0.5, 0.17), col)
        self.c.paint(self.circle(0.5, 0.5, 0.08), (0.05, 0.05, 0.08))
        self.c.paint(self.circle(0.45, 0.44, 0.035), (1, 1, 1))

    def star(self, colour=None, points=5, inner=0.45, r=0.42, u=0.5, v=0.52):
        col = colour or self.col
        pts = []
        for i in range(points * 2):
            a = -math.pi / 2 + i * math.pi / points
            rr = r if i % 2 == 0 else r * inner
            pts.append((u + rr * math.cos(a), v + rr * math.sin(a)))
        self.fill(self.poly(pts), col)

    def bubble(self, colour=None):
        col = colour or self.col
        self.fill(Ring(self.circle(0.5, 0.5, 0.36), self.L(0.08)), col)
        self.c.paint(self.circle(0.5, 0.5, 0.32), col, 0.25)
        self.c.paint(self.line(0.33, 0.36, 0.4, 0.28, 0.04), (1, 1, 1), 0.9)

    def drop(self, colour=None, u=0.5, v=0.55, r=0.3):
        col = colour or self.col
        body = Union(self.circle(u, v + 0.08, r), self.poly([(u, v - r * 1.6), (u + r * 0.8, v - 0.02),
                                                             (u - r * 0.8, v - 0.02)]))
        self.fill(body, col)
        self.c.paint(self.circle(u - r * 0.35, v + 0.02, r * 0.22), lighter(col, 0.6), 0.8)

    def heart(self, colour=None):
        col = colour or self.col
        body = Union(self.circle(0.35, 0.4, 0.2), self.circle(0.65, 0.4, 0.2),
                     self.poly([(0.17, 0.47), (0.5, 0.88), (0.83, 0.47), (0.5, 0.4)]))
        self.fill(body, col)
        self.c.paint(self.circle(0.31, 0.35, 0.06), lighter(col, 0.6), 0.8)

    def plus(self, colour=None):
        col = colour or self.col
        self.fill(Union(self.box(0.5, 0.5, 0.12, 0.36, 0.04), self.box(0.5, 0.5, 0.36, 0.12, 0.04)), col)

    def flame(self, colour=None):
        col = colour or self.col
        outer = Union(self.circle(0.5, 0.64, 0.26),
                      self.poly([(0.26, 0.6), (0.38, 0.3), (0.5, 0.06), (0.62, 0.3), (0.74, 0.6)]))
        self.fill(outer, col)
        inner = Union(self.circle(0.5, 0.7, 0.14), self.poly([(0.37, 0.68), (0.5, 0.36), (0.63, 0.68)]))
        self.c.paint(inner, (1.0, 0.9, 0.4))

    def skull(self, colour=None):
        col = colour or self.col
        self.fill(Union(self.circle(0.5, 0.42, 0.3), self.box(0.5, 0.7, 0.17, 0.12, 0.05)), col)
        self.c.paint(self.circle(0.39, 0.45, 0.08), (0.1, 0.05, 0.08))
        self.c.paint(self.circle(0.61, 0.45, 0.08), (0.1, 0.05, 0.08))
        self.c.paint(self.poly([(0.5, 0.55), (0.45, 0.64), (0.55, 0.64)]), (0.1, 0.05, 0.08))
        for u in (0.42, 0.5, 0.58):
            self.c.paint(self.line(u, 0.72, u, 0.8, 0.012), (0.1, 0.05, 0.08))

    def spikes(self, colour=None):
        col = colour or self.col
        pts = []
        for i in range(16):
            a = i * math.pi / 8
            rr = 0.44 if i % 2 == 0 else 0.22
            pts.append((0.5 + rr * math.cos(a), 0.5 + rr * math.sin(a)))
        self.fill(self.poly(pts), col)
        self.c.paint(self.circle(0.5, 0.5, 0.12), darker(col, 0.3))

    def crown(self, colour=None):
        col = colour or self.col
        self.fill(self.poly([(0.14, 0.78), (0.14, 0.32), (0.32, 0.52), (0.5, 0.2), (0.68, 0.52), (0.86, 0.32),
                             (0.86, 0.78)]), col)
        for u in (0.3, 0.5, 0.7):
            self.c.paint(self.circle(u, 0.66, 0.05), (0.9, 0.2, 0.3))

    def bolt(self, colour=None):
        col = colour or self.col
        self.fill(self.poly([(0.58, 0.05), (0.24, 0.55), (0.46, 0.55), (0.38, 0.95), (0.76, 0.42), (0.54, 0.42),
                             (0.66, 0.05)]), col)

    def coin(self, colour=None):
        col = colour or self.col
        self.fill(self.circle(0.5, 0.5, 0.36), darker(col, 0.15))
        self.c.paint(self.circle(0.5, 0.5, 0.28), col)
        self.c.paint(self.box(0.5, 0.5, 0.06, 0.16, 0.02), darker(col, 0.3))

    def coinstack(self, colour=None):
        # Coins kept in a pile, not spent: three coins seen edge-on under one seen from above.
        col = colour or self.col
        for v in (0.78, 0.66, 0.54):
            self.fill(self.box(0.5, v, 0.3, 0.07, 0.06), darker(col, 0.25))
            self.c.paint(self.box(0.5, v - 0.015, 0.27, 0.04, 0.04), col)
        self.fill(self.circle(0.5, 0.33, 0.2), darker(col, 0.15))
        self.c.paint(self.circle(0.5, 0.33, 0.14), col)

    def clock(self, colour=None):
        col = colour or self.col
        self.fill(self.circle(0.5, 0.5, 0.38), col)
        self.c.paint(self.circle(0.5, 0.5, 0.3), (0.95, 0.93, 0.88))
        self.c.paint(self.line(0.5, 0.5, 0.5, 0.28, 0.035), (0.1, 0.1, 0.12))
        self.c.paint(self.line(0.5, 0.5, 0.66, 0.56, 0.035), (0.1, 0.1, 0.12))

    def spiral(self, colour=None):
        col = colour or self.col
        prev = None
        for i in range(60):
            t = i / 59.0
            a = t * 4.5 * math.pi
            rr = 0.05 + 0.33 * t
            p = (0.5 + rr * math.cos(a), 0.5 + rr * math.sin(a))
            if prev:
                self.c.paint(self.line(prev[0], prev[1], p[0], p[1], 0.045), col)
            prev = p

    def fist(self, colour=None):
        col = colour or self.col
        self.fill(self.box(0.5, 0.52, 0.3, 0.24, 0.1), col)
        for u in (0.3, 0.43, 0.57, 0.7):
            self.c.paint(self.line(u, 0.34, u, 0.46, 0.015), darker(col, 0.35))
        self.c.paint(self.box(0.5, 0.84, 0.18, 0.1, 0.04), darker(col, 0.2))

    def fang(self, colour=None):
        col = colour or self.col
        self.fill(self.poly([(0.18, 0.2), (0.82, 0.2), (0.74, 0.3), (0.62, 0.86), (0.52, 0.34), (0.48, 0.34),
                             (0.38, 0.86), (0.26, 0.3)]), col)

    def leaf(self, colour=None):
        col = colour or self.col
        self.fill(Clip(self.circle(0.7, 0.7, 0.55), self.circle(0.3, 0.3, 0.55)), col)
        self.c.paint(self.line(0.2, 0.8, 0.72, 0.28, 0.025), darker(col, 0.3))

    def diamond(self, colour=None):
        col = colour or self.col
        self.fill(self.poly([(0.5, 0.08), (0.86, 0.42), (0.5, 0.92), (0.14, 0.42)]), col)
        self.c.paint(self.poly([(0.5, 0.08), (0.68, 0.42), (0.5, 0.92), (0.32, 0.42)]), lighter(col, 0.35))

    def blob(self, colour=None, u=0.5, v=0.55, k=1.0, face=True):
        col = colour or self.col
        body = Union(self.circle(u, v + 0.05 * k, 0.3 * k), self.box(u, v + 0.2 * k, 0.32 * k, 0.14 * k, 0.12 * k))
        self.fill(body, col)
        self.c.paint(self.circle(u - 0.1 * k, v - 0.08 * k, 0.07 * k), lighter(col, 0.6), 0.7)
        if face:
            self.c.paint(self.circle(u - 0.1 * k, v + 0.06 * k, 0.045 * k), (0.05, 0.08, 0.05))
            self.c.paint(self.circle(u + 0.1 * k, v + 0.06 * k, 0.045 * k), (0.05, 0.08, 0.05))

    def shell(self, colour=None):
        col = colour or self.col
        self.fill(Clip(self.circle(0.5, 0.78, 0.5), self.box(0.5, 0.5, 0.5, 0.36)), col)
        for u in (0.3, 0.5, 0.7):
            self.c.paint(self.line(0.5, 0.82, u, 0.2, 0.018), darker(col, 0.35))

    def beetle(self, colour=None):
        col = colour or self.col
        for v in (0.4, 0.56, 0.72):
            self.c.paint(self.line(0.2, v, 0.8, v, 0.02), darker(col, 0.4))
        self.fill(Union(self.circle(0.5, 0.58, 0.26), self.circle(0.5, 0.28, 0.12)), col)
        self.c.paint(self.line(0.5, 0.36, 0.5, 0.84, 0.015), darker(col, 0.4))

    def recycle(self, colour=None):
        col = colour or self.col
        for k in range(3):
            a0 = k * 2 * math.pi / 3
            prev = None
            for i in range(14):
                a = a0 + i / 13.0 * 1.5
                p = (0.5 + 0.32 * math.cos(a), 0.5 + 0.32 * math.sin(a))
                if prev:
                    self.c.paint(self.line(prev[0], prev[1], p[0], p[1], 0.05), col)
                prev = p
            a = a0 + 1.5
            tip = (0.5 + 0.32 * math.cos(a + 0.35), 0.5 + 0.32 * math.sin(a + 0.35))
            l = (0.5 + 0.2 * math.cos(a), 0.5 + 0.2 * math.sin(a))
            r = (0.5 + 0.44 * math.cos(a), 0.5 + 0.44 * math.sin(a))
            self.c.paint(self.poly([tip, l, r]), col)

    def hourglass(self, colour=None):
        col = colour or self.col
        self.fill(self.poly([(0.24, 0.12), (0.76, 0.12), (0.54, 0.5), (0.76, 0.88), (0.24, 0.88), (0.46, 0.5)]), col)
        self.c.paint(self.poly([(0.34, 0.8), (0.66, 0.8), (0.5, 0.6)]), (1.0, 0.85, 0.45))

    def chain(self, colour=None):
        col = colour or self.col
        self.fill(Ring(self.box(0.36, 0.42, 0.18, 0.12, 0.12, -35), self.L(0.07)), col)
        self.fill(Ring(self.box(0.64, 0.58, 0.18, 0.12, 0.12, -35), self.L(0.07)), col)

    def dice(self, colour=None):
        col = colour or self.col
        self.fill(self.box(0.5, 0.5, 0.32, 0.32, 0.08, 12), col)
        for u, v in ((0.36, 0.38), (0.64, 0.62), (0.5, 0.5)):
            self.c.paint(self.circle(u, v, 0.06), (0.1, 0.1, 0.12))

    def zz(self, colour=None):
        col = colour or self.col
        for (u, v, k) in ((0.36, 0.58, 0.26), (0.68, 0.3, 0.16)):
            pts = [(u - k, v - k), (u + k, v - k), (u - k, v + k), (u + k, v + k)]
            for a, b in zip(pts, pts[1:]):
                self.fill(self.line(a[0], a[1], b[0], b[1], 0.05 * k / 0.26 + 0.015), col)

    def question(self, colour=None):
        col = colour or self.col
        prev = None
        for i in range(24):
            a = math.pi * (1.05 + 1.45 * i / 23.0)
            p = (0.5 + 0.2 * math.cos(a), 0.32 + 0.2 * math.sin(a))
            if prev:
                self.fill(self.line(prev[0], prev[1], p[0], p[1], 0.07), col)
            prev = p
        self.fill(self.line(prev[0], prev[1], 0.5, 0.62, 0.07), col)
        self.fill(self.circle(0.5, 0.82, 0.08), col)

    def swirl_stars(self, colour=None):
        col = colour or self.col
        self.fill(Ring(self.box(0.5, 0.55, 0.36, 0.16, 0.16), self.L(0.05)), col)
        for u, v in ((0.2, 0.5), (0.55, 0.36), (0.8, 0.62)):
            self.star(col, 4, 0.4, 0.14, u, v)

    def mirror(self, colour=None):
        col = colour or self.col
        self.fill(Circle(self.X(0.5), self.Y(0.42), self.L(0.3)), darker(col, 0.2))
        self.c.paint(self.circle(0.5, 0.42, 0.23), lighter(col, 0.5))
        self.c.paint(self.line(0.4, 0.34, 0.52, 0.26, 0.03), (1, 1, 1), 0.8)
        self.fill(self.box(0.5, 0.82, 0.05, 0.12, 0.02), darker(col, 0.2))

    def stones(self, colour=None):
        col = colour or self.col
        for u, v, r in ((0.28, 0.62, 0.13), (0.52, 0.5, 0.11), (0.74, 0.4, 0.09)):
            self.fill(Box(self.X(u), self.Y(v), self.L(r * 1.3), self.L(r * 0.8), self.L(r * 0.7)), col)

    def wood(self, colour=None):
        col = colour or self.col
        self.fill(self.circle(0.5, 0.5, 0.38), col)
        for r in (0.28, 0.18, 0.08):
            self.c.paint(Ring(self.circle(0.5, 0.5, r), self.L(0.03)), darker(col, 0.35))

    def spore(self, colour=None):
        col = colour or self.col
        self.fill(Union(self.circle(0.5, 0.36, 0.3), self.box(0.5, 0.7, 0.09, 0.2, 0.05)), col)
        for u, v in ((0.38, 0.3), (0.6, 0.24), (0.56, 0.42)):
            self.c.paint(self.circle(u, v, 0.05), lighter(col, 0.7))

    def tongue(self, colour=None):
        col = colour or self.col
        prev = None
        for i in range(20):
            t = i / 19.0
            p = (0.15 + 0.7 * t, 0.5 + 0.2 * math.sin(t * math.pi * 1.6))
            if prev:
                self.fill(self.line(prev[0], prev[1], p[0], p[1], 0.08 - 0.03 * t), col)
            prev = p

    def gear(self, colour=None):
        col = colour or self.col
        teeth = [self.box(0.5 + 0.32 * math.cos(a), 0.5 + 0.32 * math.sin(a), 0.08, 0.08, 0.02, math.degrees(a))
                 for a in [i * math.pi / 4 for i in range(8)]]
        self.fill(Union(self.circle(0.5, 0.5, 0.3), *teeth), col)
        self.c.paint(self.circle(0.5, 0.5, 0.11), darker(col, 0.45))


# ---- status pictures -------------------------------------------------------------------------

STATUS_GLYPH = {
    # type: (glyph, colour)
    "POWER": ("sword", "ff8a3d"), "TOUGHNESS": ("shield", "8fb8ff"), "EXPOSED": ("eye", "ff5a5a"),
    "FRAGILE": ("broken", "c9c9c9"), "WEAK": ("down", "ff9f5a"), "INVINCIBLE": ("star", "ffe066"),
    "BARRIER": ("bubble", "7fe3ff"), "GOOP": ("drop", "7ddc4a"), "EFFICIENCY": ("gear", "9ff0c0"),
    "BURNOUT": ("flame", "ff7043"), "MEND": ("heart", "ff6f91"), "ACIDICFORM": ("drop", "c6ff3d"),
    "RELENTLESSGOOP": ("drop", "5fbf3a"), "GREED": ("coin", "ffd54a"), "GOOPLAND": ("blob", "7ddc4a"),
    "HARDENEDGOOP": ("shield", "7ddc4a"), "STICKYGOOP": ("drop", "a8e06a"), "SLIMY": ("blob", "66e0a0"),
    "PROJECTGREEN": ("leaf", "66d96a"), "ENERGISE": ("bolt", "ffe066"), "ROLLINGSTRIKE": ("stones", "d9b98a"),
    "OFFENSIVEFORM": ("fist", "ff8a3d"), "MINION": ("chain", "b0b0c0"), "THORN": ("spikes", "8bc34a"),
    "SPIKYFORM": ("spikes", "ffb74d"), "MIRRORFORM": ("mirror", "9fd8ff"), "SLIMEKING": ("crown", "ffd54a"),
    "SKIPPINGSTONES": ("stones", "b0bec5"), "BERSERK": ("fist", "ff5252"), "SPORE": ("spore", "c792ea"),
    "WOODSHELL": ("wood", "b5835a"), "HEX": ("spiral", "c77dff"), "LEECH": ("fang", "ff6f6f"),
    "RESTLESS": ("hourglass", "ffab66"), "DUMMY": ("question", "c0c0c0"), "WRITHE": ("spiral", "ff7fbf"),
    "OVERLOAD": ("bolt", "ff6f6f"), "BURN": ("flame", "ff7043"), "EMPOWER": ("up", "ff8a3d"),
    "HARVESTESSENCE": ("leaf", "ff6f91"), "CONFUSION": ("question", "ffb3ff"), "PICKPOCKET": ("coin", "ffcc66"),
    "HARDSHELL": ("shell", "a1887f"), "HARDEN": ("shield", "b0bec5"), "BEETLE": ("beetle", "8d6e63"),
    "TIMEMASTER": ("clock", "80deea"), "BLOODBOUND": ("drop", "e53935"), "DIAMONDBODY": ("diamond", "80deea"),
    "SAFEGUARD": ("shieldcross", "90caf9"), "TACTICS": ("gear", "ffcc80"), "BERSERKERRAGE": ("fist", "e53935"),
    "CAUTION": ("shield", "ffe082"), "FILTER": ("recycle", "80cbc4"), "HOARDER": ("coinstack", "ffd54a"),
    "LASTDAB": ("drop", "ffcc80"), "OVERTHINKER": ("spiral", "90caf9"), "PACIFISM": ("heart", "b3e5fc"),
    "PAYWITHBLOOD": ("drop", "c62828"), "PILEUP": ("stones", "ffcc80"), "QUANTUM": ("dice", "ce93d8"),
    "RECKLESSNESS": ("bolt", "ff8a65"), "RECUPERATE": ("plus", "81c784"), "RECYCLE": ("recycle", "81c784"),
    "SCRAPPER": ("gear", "bcaaa4"), "TROLLBLOOD": ("plus", "aed581"), "TURTLESTANCE": ("shell", "81c784"),
    "READINESS": ("hourglass", "fff59d"),
}

SLIME_COLOURS = {
    "BRUTESLIME": "ff7043", "CHAOTICSLIME": "ce93d8", "DEFENDERSLIME": "64b5f6", "ACIDICSLIME": "c6ff3d",
    "MEGASLIME": "ff5252", "APOCALYPSESLIME": "8e24aa", "MOUNTAINSLIME": "a1887f", "QUEENSLIME": "ffd54a",
    "DEVOURERSLIME": "26a69a",
}


def draw_glyph(g, name):
    if name == "sword":
        g.sword()
    elif name == "shield":
        g.shield()
    elif name == "shieldcross":
        g.shield(cross=True)
    elif name == "broken":
        g.shield(broken=True)
    elif name == "down":
        g.arrow(up=False)
    elif name == "up":
        g.arrow(up=True)
    else:
        getattr(g, name)()


def status_icon(path, type_name, is_debuff, is_slime, size=56):
    c = Canvas(size, size)
    s = float(size)
    if is_slime:
        col = hexcolour(SLIME_COLOURS.get(type_name, "7ddc4a"))
        rim, face = (0.95, 0.98, 0.9), darker(col, 0.55)
    elif is_debuff:
        rim, face = (0.93, 0.33, 0.3), (0.3, 0.07, 0.09)
    else:
        rim, face = (0.45, 0.85, 0.6), (0.06, 0.2, 0.2)
    badge = Circle(s / 2, s / 2, s / 2 - 2.0)
    c.paint(badge, vertical(lighter(face, 0.15), darker(face, 0.25), 0, s))
    c.paint(Ring(Circle(s / 2, s / 2, s / 2 - 3.5), 3.0), rim)
    g = Glyphs(c, s * 0.17, s * 0.17, s * 0.66, (1, 1, 1))
    if is_slime:
        g.blob(col, k=1.1)
    else:
        glyph, colour = STATUS_GLYPH.get(type_name, ("question", "ffffff"))
        g.col = hexcolour(colour)
        draw_glyph(g, glyph)
    c.save(path)


# ---- intentions ------------------------------------------------------------------------------

INTENTIONS = [
    # EnemyAttack.IntentionType, in value order
    ("ATTACK", lambda g: g.sword(45, hexcolour("ff6b5a"))),
    ("ARMORORBUFF", lambda g: (g.shield(hexcolour("6fb3ff")), Glyphs(g.c, g.X(0.5), g.Y(0.45), g.L(0.55),
                                                                     hexcolour("7be07b")).arrow(True))),
    ("SPELLCAST", lambda g: (g.star(hexcolour("c792ea"), 6, 0.5), g.star((1, 1, 1), 4, 0.35, 0.16))),
    ("ATTACKANDDEBUFF", lambda g: (g.sword(45, hexcolour("ff6b5a")), Glyphs(g.c, g.X(0.52), g.Y(0.48), g.L(0.52),
                                                                            hexcolour("c792ea")).arrow(False))),
    ("QUESTIONMARK", lambda g: g.question(hexcolour("ffe066"))),
    ("ATTACKANDBUFF", lambda g: (g.sword(45, hexcolour("ff6b5a")), Glyphs(g.c, g.X(0.52), g.Y(0.48), g.L(0.52),
                                                                          hexcolour("7be07b")).arrow(True))),
    ("SUMMON", lambda g: (g.blob(hexcolour("9ccc65"), 0.32, 0.52, 0.7), g.blob(hexcolour("9ccc65"), 0.68, 0.52, 0.7),
                          Glyphs(g.c, g.X(0.3), g.Y(0.0), g.L(0.4), (1, 1, 1)).plus())),
    ("INTERRUPTED", lambda g: g.swirl_stars(hexcolour("ffe066"))),
    ("SLEEPING", lambda g: g.zz(hexcolour("b3e5fc"))),
]


def intention_icon(path, draw, size=76):
    c = Canvas(size, size)
    s = float(size)
    c.paint(Circle(s / 2, s / 2, s / 2 - 2), vertical((0.2, 0.18, 0.24), (0.09, 0.08, 0.11), 0, s), 0.92)
    c.paint(Ring(Circle(s / 2, s / 2, s / 2 - 3), 2.5), (0.85, 0.82, 0.75))
    draw(Glyphs(c, s * 0.12, s * 0.12, s * 0.76, (1, 1, 1)))
    c.save(path)


# ---- map nodes -------------------------------------------------------------------------------

MAP_NODES = [
    # MapButton.MapNodeType, in value order: the badge's colour and its glyph
    ("NORMALFIGHT", "8d6e63", lambda g: g.sword(45, hexcolour("e0e0e0"))),
    ("ELITEFIGHT", "b23b3b", lambda g: (g.sword(45, hexcolour("ffcc80")), g.sword(-45, hexcolour("ffcc80")))),
    ("RANDOMEVENT", "5e35b1", lambda g: g.question(hexcolour("ffe066"))),
    ("REST", "2e7d32", lambda g: g.flame(hexcolour("ffab40"))),
    ("SHOP", "1565c0", lambda g: g.coin(hexcolour("ffd54a"))),
    ("TREASURE", "8d6e00", lambda g: g.diamond(hexcolour("80deea"))),
    ("BOSS", "4a148c", lambda g: g.crown(hexcolour("ffd54a"))),
]


def map_icon(path, colour, draw, size=190):
    c = Canvas(size, size)
    s = float(size)
    col = hexcolour(colour)
    c.paint(Circle(s / 2, s / 2, s / 2 - 3), vertical(lighter(col, 0.2), darker(col, 0.45), 0, s))
    c.paint(Ring(Circle(s / 2, s / 2, s / 2 - 6), 6), (0.93, 0.86, 0.62))
    draw(Glyphs(c, s * 0.2, s * 0.2, s * 0.6, (1, 1, 1)))
    c.save(path)


def map_glow(path, size=250):
    c = Canvas(size, size)
    s = float(size)
    for i in range(12):
        c.paint(Circle(s / 2, s / 2, s / 2 - 2 - i * 8), (1.0, 0.95, 0.7), 0.08)
    c.save(path)


# ---- interface pictures ----------------------------------------------------------------------


def armour_icon(path, size=56):
    c = Canvas(size, size)
    Glyphs(c, 0, 0, size, hexcolour("8fb8ff")).shield()
    c.save(path)


def mana_icon(path, size=124):
    c = Canvas(size, size)
    s = float(size)
    c.paint(Circle(s / 2, s / 2, s / 2 - 2), (0.05, 0.05, 0.12))
    c.paint(Circle(s / 2, s / 2, s / 2 - 8), vertical(hexcolour("6ec6ff"), hexcolour("1a3a9c"), 8, s - 8))
    c.paint(Circle(s * 0.38, s * 0.34, s * 0.14), (1, 1, 1), 0.35)
    c.paint(Ring(Circle(s / 2, s / 2, s / 2 - 5), 5), hexcolour("d9c27a"))
    c.save(path)


def pile_icon(path, back, mark, w=40, h=54):
    c = Canvas(w, h)
    k = w / 84.0
    for i, (dx, dy) in enumerate(((8, 0), (4, 4), (0, 8))):
        card = Box(w / 2 + (dx - 4) * k, h / 2 + (dy - 4) * k, w / 2 - 9 * k, h / 2 - 9 * k, 8 * k)
        c.paint(card, darker(back, 0.35 - i * 0.1))
        c.paint(Ring(card, max(1.2, 2.5 * k)), (0.92, 0.86, 0.7))
    g = Glyphs(c, w / 2 - 24 * k, h / 2 - 20 * k, 44 * k, mark)
    if back[0] > back[2]:
        g.recycle()
    else:
        g.star(mark, 4, 0.4, 0.38)
    c.save(path)


def tier_badge(path, tier, colour, size=34):
    c = Canvas(size, size)
    s = float(size)
    c.paint(Polygon([(s / 2, 1), (s - 2, s * 0.3), (s - 4, s * 0.78), (s / 2, s - 1), (4, s * 0.78), (2, s * 0.3)]),
            darker(colour, 0.35))
    c.paint(Polygon([(s / 2, 4), (s - 5, s * 0.32), (s - 7, s * 0.74), (s / 2, s - 5), (7, s * 0.74), (5, s * 0.32)]),
            colour)
    for i in range(tier):
        y = s / 2 + (i - (tier - 1) / 2.0) * s * 0.17 + s * 0.03
        c.paint(Polygon([(s * 0.28, y), (s / 2, y - s * 0.1), (s * 0.72, y), (s * 0.72, y + s * 0.07),
                         (s / 2, y - s * 0.03), (s * 0.28, y + s * 0.07)]), (1.0, 0.95, 0.7))
    c.save(path)


# ---- card artworks ---------------------------------------------------------------------------

CLASS_SKY = {0: ("2e7d32", "0f2a12"), 1: ("bf6a2a", "3a1a08")}  # SLIME, KOBOLD
TYPE_TINT = {0: "ff7043", 1: "64b5f6", 2: "ba68c8", 3: "9e9e9e"}  # ATTACK, ABILITY, PASSIVE, HANDICAP

MOTIFS = [
    # (words in the name, glyph)
    (("slam", "bash", "punch", "shoulder"), "fist"),
    (("shield", "guard", "wall", "armor", "armour", "scales", "roll", "stance"), "shield"),
    (("goop", "sludge", "spit", "acid", "tar", "regurgitate", "aftertaste"), "drop"),
    (("tongue", "lick", "taste"), "tongue"),
    (("fang", "devour", "gorge", "prey", "digest", "bite"), "fang"),
    (("slash", "blade", "strike", "jab", "finisher", "decimate", "pillage", "exploit"), "sword"),
    (("dice", "quantum"), "dice"),
    (("king", "greed", "hoard"), "crown"),
    (("heart", "nurture", "drain", "blood", "pain"), "heart"),
    (("bud", "split", "divide", "spawn", "brood", "combine", "unity", "repurpose", "sacrifice", "membrane"), "blobs"),
    (("curse", "wound", "deadweight", "gasp"), "skull"),
    (("focus", "channel", "remember", "wind", "momentum", "battle"), "spiral"),
    (("green", "swamp", "glands"), "leaf"),
    (("scrap", "scavenge", "rack", "heap"), "gear"),
    (("harden", "living"), "diamond"),
    (("double", "twin"), "stars"),
]
EFFECT_MOTIF = {0: "sword", 2: "shield", 1: "heart", 3: "spiral", 6: "star", 5: "bolt", 7: "blobs", 8: "blobs"}


def seeded(name):
    h = 2166136261
    for ch in name.encode("utf-8"):
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h


def card_artwork(path, card, w=208, h=120):
    name = card.get("name", "")
    c = Canvas(w, h)
    seed = seeded(name)
    top, bottom = (hexcolour(x) for x in CLASS_SKY.get(card.get("cardClass", 0), CLASS_SKY[0]))
    tint = hexcolour(TYPE_TINT.get(card.get("type", 0), "ff7043"))
    frame = Box(w / 2, h / 2, w / 2, h / 2, 6)
    c.paint(frame, vertical(mix(top, tint, 0.25), bottom, 0, h))
    # A few soft hills and a glow behind the motif, placed from the name.
    for i in range(3):
        cx = (seed >> (i * 5)) % w
        r = 40 + ((seed >> (i * 3 + 2)) % 40)
        c.paint(Clip(Circle(cx, h + r * 0.55, r), frame), darker(bottom, 0.15 + 0.1 * i), 0.7)
    c.paint(Clip(Circle(w / 2, h * 0.48, h * 0.42), frame), lighter(tint, 0.2), 0.28)
    c.paint(Clip(Circle(w / 2, h * 0.48, h * 0.3), frame), lighter(tint, 0.5), 0.25)

    lower = name.lower()
    motif = None
    for words, glyph in MOTIFS:
        if any(word in lower for word in words):
            motif = glyph
            break
    if motif is None:
        effects = card.get("effects", [])
        motif = EFFECT_MOTIF.get(effects[0].get("effectType", 0), "star") if effects else "skull"
    s = h * 0.8
    g = Glyphs(c, w / 2 - s / 2, h * 0.1, s, lighter(tint, 0.15))
    if motif == "blobs":
        green = hexcolour("8bd45a")
        g.blob(green, 0.3, 0.6, 0.6)
        g.blob(green, 0.7, 0.6, 0.6)
        g.blob(lighter(green, 0.2), 0.5, 0.45, 0.75)
    elif motif == "stars":
        g.star(lighter(tint, 0.3), 5, 0.45, 0.26, 0.32, 0.5)
        g.star(lighter(tint, 0.3), 5, 0.45, 0.26, 0.68, 0.5)
    elif motif == "sword" and card.get("type", 0) == 0:
        g.sword(35, (0.85, 0.88, 0.92))
        if "twin" in lower or "slash" in lower:
            g.sword(-35, (0.85, 0.88, 0.92))
    elif motif == "skull":
        g.skull((0.85, 0.82, 0.78))
    else:
        draw_glyph(g, motif)
    c.paint(Ring(Box(w / 2, h / 2, w / 2 - 1.5, h / 2 - 1.5, 6), 3), darker(bottom, 0.4))
    c.save(path)


# ---- main ------------------------------------------------------------------------------------


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets"))
    images = os.path.join(root, "Images")
    count = 0

    for i, (name, draw) in enumerate(INTENTIONS):
        intention_icon(os.path.join(images, "Intentions", "%d.png" % i), draw)
        count += 1

    for f in sorted(glob.glob(os.path.join(root, "BuffDebuffs", "*.json"))):
        with open(f, encoding="utf-8") as fh:
            data = json.load(fh)
        type_name = os.path.splitext(os.path.basename(f))[0]
        status_icon(os.path.join(images, "BuffDebuffs", type_name + ".png"), type_name, bool(data.get("isDebuff")),
                    bool(data.get("isSlime")))
        count += 1

    armour_icon(os.path.join(images, "UI", "armour.png"))
    mana_icon(os.path.join(images, "UI", "mana.png"))
    pile_icon(os.path.join(images, "UI", "drawpile.png"), hexcolour("3f51b5"), hexcolour("ffe082"))
    pile_icon(os.path.join(images, "UI", "discardpile.png"), hexcolour("8d3b3b"), hexcolour("ffccbc"))
    count += 4
    for set_name, colour in (("Red", "e25b4a"), ("Blue", "4a90e2"), ("Grey", "9e9e9e")):
        for tier in range(1, 5):
            tier_badge(os.path.join(images, "tier%d%s.png" % (tier, set_name)), tier, hexcolour(colour))
            count += 1

    for name, colour, draw in MAP_NODES:
        map_icon(os.path.join(images, "Map", name + ".png"), colour, draw)
        count += 1
    map_glow(os.path.join(images, "Map", "glow.png"))
    count += 1

    for f in sorted(glob.glob(os.path.join(root, "Cards", "**", "*.json"), recursive=True)):
        with open(f, encoding="utf-8") as fh:
            card = json.load(fh)
        name = card.get("name") or os.path.splitext(os.path.basename(f))[0]
        # Card names reach file names: keep to the characters a picture key allows.
        if not all(ch.isalnum() or ch in " _-." for ch in name) or name.startswith("."):
            print("skipped card with an unusual name: %r" % name)
            continue
        card_artwork(os.path.join(images, "CardArtworks", name + ".png"), card)
        count += 1
    print("%d pictures written under %s" % (count, images))


if __name__ == "__main__":
    main()
