#!/usr/bin/env python3
"""Writes every SVG sprite of the game into assets/Resources.

The art is authored here as code so the palette and the shapes stay consistent
across the whole set. Only what SDL_image's SVG rasterizer draws is used: paths,
rects, circles, ellipses, linear/radial gradients and (fill/stroke) opacity.
No text, no filters, no clip paths, no references to other files.

    python3 tools/art/make_sprites.py [--root DIR]   (default: assets/Resources)
"""
import argparse
import math
import os
import sys

import skin_art

# ---------------------------------------------------------------- palette ---
BG_TOP, BG_BOTTOM = "#2A1060", "#6B1FA8"
INK = "#3B1A6B"            # titles, outlines
VIOLET, VIOLET_LIGHT, VIOLET_EDGE = "#8B5CF6", "#A98BFF", "#6236C8"
ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE = "#FFB020", "#FF7A00", "#C85A00"
GREY, GREY_LIGHT, GREY_EDGE = "#B8B8C8", "#CDCDDA", "#8E8EA3"
BILL, BILL_LIGHT, BILL_EDGE = "#37C871", "#6EE39A", "#1E8C4A"
# Button fills (top, bottom, edge) under white captions.
BTN_ORANGE = ("#EE6C00", "#D95A00", "#A84400")
BTN_GREEN = ("#22A55A", "#1C8F4C", "#136B38")
BTN_VIOLET = ("#8B5CF6", "#7C4DEB", "#5A2EC0")
COIN, COIN_LIGHT, COIN_EDGE, COIN_DEEP = "#FFC93C", "#FFE488", "#E0961A", "#B86E00"
GEM, GEM_LIGHT, GEM_DEEP = "#3CE0FF", "#C4F7FF", "#1492C8"
PINK, RED = "#FF5FA2", "#FF4D6D"
SHADOW = "#1A0638"

ROOT = "assets/Resources"


class Svg:
    """One SVG document; gradients get ids unique inside the file.

    `slice`, for sprites drawn 9-sliced, is (left, top, right, bottom) in native units (0: that
    side is not sliced); it is written as the root's data-slice attribute, which the game's
    sprite loader reads.
    """

    def __init__(self, w, h, slice=None):
        self.w, self.h = w, h
        self.slice = slice
        self.defs, self.body, self._n = [], [], 0

    def _id(self):
        self._n += 1
        return "g%d" % self._n

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self._id()
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                    for o, c, a in _stops(stops))
        # Fractions of the shape's box are written as percentages: SDL_image's
        # rasterizer reads a bare number as pixels even in bounding-box units.
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, _pc(x1), _pc(y1), _pc(x2), _pc(y2), s))
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        """Radial gradient; fractions of the shape's box, or pixels when `user`."""
        gid = self._id()
        if user:
            s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                        for o, c, a in _stops(stops))
            self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%g" cy="%g" r="%g">'
                             '%s</radialGradient>' % (gid, cx, cy, r, s))
            return "url(#%s)" % gid
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                    for o, c, a in _stops(stops))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s">%s</radialGradient>'
                         % (gid, _pc(cx), _pc(cy), _pc(r), _pc(cx if fx is None else fx),
                            _pc(cy if fy is None else fy), s))
        return "url(#%s)" % gid

    def add(self, s):
        self.body.append(s)
        return self

    def rect(self, x, y, w, h, r=0, fill="#FFFFFF", op=1.0, stroke=None, sw=0):
        self.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" ry="%g" %s/>'
                 % (x, y, w, h, r, r, _paint(fill, op, stroke, sw)))
        return self

    def circle(self, cx, cy, r, fill="#FFFFFF", op=1.0, stroke=None, sw=0):
        self.add('<circle cx="%g" cy="%g" r="%g" %s/>' % (cx, cy, r, _paint(fill, op, stroke, sw)))
        return self

    def ellipse(self, cx, cy, rx, ry, fill="#FFFFFF", op=1.0, stroke=None, sw=0):
        self.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" %s/>' % (cx, cy, rx, ry, _paint(fill, op, stroke, sw)))
        return self

    def path(self, d, fill="#FFFFFF", op=1.0, stroke=None, sw=0, cap="round", join="round"):
        extra = ' stroke-linecap="%s" stroke-linejoin="%s"' % (cap, join) if stroke else ""
        self.add('<path d="%s" %s%s/>' % (d, _paint(fill, op, stroke, sw), extra))
        return self

    def line(self, d, color, sw, op=1.0):
        return self.path(d, fill="none", op=op, stroke=color, sw=sw)

    def text(self):
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        sliced = 'data-slice="%g %g %g %g" ' % tuple(self.slice) if self.slice else ""
        return ('<svg %sxmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">%s%s</svg>\n'
                % (sliced, self.w, self.h, self.w, self.h, defs, "".join(self.body)))


def _pc(v):
    return "%g%%" % (v * 100)


def _stops(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], 1.0))
        else:
            out.append(s)
    return out


def _paint(fill, op, stroke, sw):
    p = 'fill="%s"' % fill
    if fill != "none" and op < 1:
        p += ' fill-opacity="%g"' % op
    if stroke:
        p += ' stroke="%s" stroke-width="%g"' % (stroke, sw)
        if op < 1:
            p += ' stroke-opacity="%g"' % op
    return p


WRITTEN = []


def save(rel, svg):
    path = os.path.join(ROOT, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg.text())
    WRITTEN.append(rel)


# ---------------------------------------------------------------- shapes ---
def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join("%.2f,%.2f" % p for p in pts) + " Z"


def heart(cx, cy, s):
    # s = half width
    return ("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
        cx, cy + s * 0.95,
        cx - s * 0.2, cy + s * 0.75, cx - s, cy + s * 0.25, cx - s, cy - s * 0.25,
        cx - s, cy - s * 0.8, cx - s * 0.3, cy - s * 0.95, cx, cy - s * 0.45,
        cx + s * 0.3, cy - s * 0.95, cx + s, cy - s * 0.8, cx + s, cy - s * 0.25,
        cx + s, cy + s * 0.25, cx + s * 0.2, cy + s * 0.75, cx, cy + s * 0.95))


def sparkle(cx, cy, r, thin=0.22):
    """Four-pointed twinkle."""
    t = r * thin
    return ("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (
        cx, cy - r, cx + t, cy - t, cx + r, cy, cx + t, cy + t, cx, cy + r,
        cx - t, cy + t, cx - r, cy, cx - t, cy - t, cx, cy - r))


def shadow_rect(s, x, y, w, h, r, dy=6, op=0.28):
    s.rect(x, y + dy, w, h, r, fill=SHADOW, op=op)


def gloss(s, x, y, w, h, r, op=0.35):
    """Soft white highlight across the upper part of a shape."""
    g = s.lin([(0, "#FFFFFF", op), (1, "#FFFFFF", 0)])
    s.rect(x, y, w, h, r, fill=g)


# Stroke glyphs for the few labels that live inside textures (the multiplier
# strip): a 10 x 16 box per glyph, drawn as round-capped strokes.
GLYPHS = {
    "0": "M5,1 C1,1 0.5,5 0.5,8 C0.5,11 1,15 5,15 C9,15 9.5,11 9.5,8 C9.5,5 9,1 5,1 Z",
    "1": "M2,4 L6,1 L6,15",
    "2": "M1,4.5 C1,2 3,1 5,1 C7.5,1 9,2.5 9,4.7 C9,7.5 6,9 1,15 L9.5,15",
    "3": "M1.2,3 C2,1.6 3.3,1 5,1 C7.5,1 9,2.4 9,4.3 C9,6.3 7.3,7.6 4.5,7.6 C7.8,7.6 9.5,9 9.5,11.3 "
         "C9.5,13.6 7.6,15 5,15 C3,15 1.5,14.2 0.8,12.8",
    "4": "M7,15 L7,1 L0.8,10.8 L9.6,10.8",
    "5": "M8.8,1 L2,1 L1.3,7.3 C2.3,6.6 3.6,6.2 5,6.2 C7.8,6.2 9.5,8 9.5,10.5 C9.5,13.3 7.5,15 4.8,15 "
         "C3,15 1.6,14.3 0.8,13",
    "7": "M0.8,1 L9.5,1 L4,15",
    ".": "M3,14.4 L3,14.5",
    "x": "M1,6 L8,15 M8,6 L1,15",
}
ADVANCE = {"1": 8.5, ".": 7.5, "x": 10.5}
STROKE_W = {".": 5.5}


def glyph_run(s, text, x, y, height, color, outline, outline_w):
    """Draws text (from GLYPHS) with its left edge at x and top at y."""
    k = height / 16.0
    w = 3.3
    pos = x
    paths = []
    for ch in text:
        d = GLYPHS[ch]
        dx = pos
        paths.append((d, dx, STROKE_W.get(ch, w)))
        pos += (ADVANCE.get(ch, 11.5)) * k
    for layer in (0, 1):
        for d, dx, gw in paths:
            color_, width = (outline, gw + outline_w) if layer == 0 else (color, gw)
            s.add('<path d="%s" transform="translate(%g,%g) scale(%g)" fill="none" stroke="%s" '
                  'stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"/>'
                  % (d, dx, y, k, color_, width))
    return pos - x


def glyph_width(text, height):
    k = height / 16.0
    return sum(ADVANCE.get(ch, 11.5) for ch in text) * k - 1.5 * k


# ================================================================= board ===
CELL = 100          # board interval: every board sprite lives in a 100 x 100 cell
TILE = 92           # the visible block, centred, leaving an 8 px gap between neighbours
TILE_R = 18         # about a fifth of the side
STROKE = 44         # width of the drawn path
HALF = STROKE // 2


def board():
    # Background: vertical gradient with faint large rounded shapes.
    s = Svg(750, 1334)
    s.rect(0, 0, 750, 1334, 0, fill=s.lin([(0, BG_TOP), (1, BG_BOTTOM)]))
    for x, y, w, h, r, rot, op in ((-120, 120, 420, 420, 110, 18, 0.07), (470, -60, 380, 380, 100, -12, 0.06),
                                   (520, 560, 340, 340, 90, 25, 0.05), (-80, 860, 360, 360, 96, -20, 0.06),
                                   (330, 1080, 460, 460, 120, 10, 0.05), (240, 360, 200, 200, 56, 40, 0.04)):
        s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" ry="%g" fill="#FFFFFF" fill-opacity="%g" '
              'transform="rotate(%g %g %g)"/>' % (x, y, w, h, r, r, op, rot, x + w / 2, y + h / 2))
    for cx, cy, r, op in ((150, 980, 26, 0.07), (620, 420, 18, 0.08), (90, 380, 12, 0.09), (680, 1240, 22, 0.06),
                          (400, 200, 10, 0.08)):
        s.circle(cx, cy, r, fill="#FFFFFF", op=op)
    save("Sprites/board/bg", s)

    # Board plate under the blocks (6 x 6 cells plus a margin): a soft darker pad.
    s = Svg(640, 640)
    s.rect(0, 6, 640, 634, 44, fill=SHADOW, op=0.18)
    s.rect(0, 0, 640, 634, 44, fill="#FFFFFF", op=0.08)
    save("Sprites/board/plate", s)

    o = (CELL - TILE) / 2

    def tile(s, face_color="#FFFFFF", edge="#D9D2EE", op=0.92):
        fill = s.lin([(0, face_color), (0.86, face_color), (0.87, edge), (1, edge)])
        s.rect(o, o, TILE, TILE, TILE_R, fill=fill, op=op)

    s = Svg(CELL, CELL)
    tile(s)
    save("Sprites/board/block", s)

    # Decoration of an unvisited block (objImg): a sleepy little face.
    def face(s, happy):
        cx, cy = CELL / 2, CELL / 2 - 2
        s.ellipse(cx - 15, cy - 3, 5, 6.5, fill=INK)
        s.ellipse(cx + 15, cy - 3, 5, 6.5, fill=INK)
        s.circle(cx - 13.5, cy - 5.5, 1.8, fill="#FFFFFF")
        s.circle(cx + 16.5, cy - 5.5, 1.8, fill="#FFFFFF")
        # Everything stays inside the hub square (STROKE wide): a faint hint runs its
        # line pieces over the face but keeps its hub beneath the face's drawing.
        s.ellipse(cx - 16.5, cy + 9, 5, 3.5, fill=PINK, op=0.35)
        s.ellipse(cx + 16.5, cy + 9, 5, 3.5, fill=PINK, op=0.35)
        if happy:
            s.path("M%g,%g Q%g,%g %g,%g" % (cx - 8, cy + 8, cx, cy + 17, cx + 8, cy + 8),
                   fill="none", stroke=INK, sw=4)
        else:
            s.path("M%g,%g Q%g,%g %g,%g" % (cx - 6, cy + 11, cx, cy + 14, cx + 6, cy + 11),
                   fill="none", stroke=INK, sw=4)

    s = Svg(CELL, CELL)
    face(s, True)
    save("Sprites/board/block_deco", s)

    s = Svg(CELL, CELL)
    tile(s)
    face(s, True)
    save("Sprites/board/block_face", s)

    # Start block: coloured base drawn in white/grey (tinted with the level colour).
    s = Svg(CELL, CELL)
    fill = s.lin([(0, "#FFFFFF"), (0.86, "#FFFFFF"), (0.87, "#C8C8C8"), (1, "#C8C8C8")])
    s.rect(o, o, TILE, TILE, TILE_R, fill=fill)
    s.rect(o + 10, o + 8, TILE - 20, 20, 10, fill="#FFFFFF", op=0.0)
    s.circle(CELL / 2, CELL / 2 - 3, 17, fill="#FFFFFF", stroke="#E6E6E6", sw=0)
    s.circle(CELL / 2, CELL / 2 - 3, 17, fill="none", stroke="#D0D0D0", sw=5)
    s.circle(CELL / 2, CELL / 2 - 3, 7, fill="#D0D0D0")
    save("Sprites/board/start_base", s)

    # Start marker, shown on the selected start block over its path hub.
    s = Svg(CELL, CELL)
    s.circle(CELL / 2, CELL / 2, 12, fill="#FFFFFF")
    s.circle(CELL / 2, CELL / 2, 17, fill="none", stroke="#FFFFFF", sw=3, op=0.55)
    save("Sprites/board/start_marker", s)

    # The path is drawn in opaque colours and its pieces overlap, so a joint can neither
    # show a seam (pieces that merely touch leave a hairline at fractional positions) nor
    # a darker band (overlapping translucent pieces). The hubs hold the overlap: each
    # piece reaches BLEED units past its edges into the pieces beside it.
    BLEED = 2

    # Line piece: the segment between two hub edges, reaching into both hubs. Its top
    # centre lies BLEED units inside the hub of the block the piece starts at.
    s = Svg(STROKE, CELL - STROKE + 2 * BLEED)
    s.rect(0, 0, STROKE, CELL - STROKE + 2 * BLEED, 0, fill="#FFFFFF")
    save("Sprites/board/line", s)

    # Hub corners: a hub is a STROKE x STROKE square of four quarters. Free quarters
    # are rounded on their outer corner, joined quarters are square, so a run of
    # hubs and lines reads as one rounded stroke. Each quarter also covers a BLEED
    # wide strip of its neighbours past the hub's centre lines (never past its outer
    # edges, which stay the stroke's edges).
    r, q = HALF, HALF + BLEED
    b = BLEED
    quarters = {
        # the hub's centre is at (r, r), (r, b), (b, r) or (b, b) of the q x q quarter
        "tl": "M%d,%d L0,%d L0,%d A%d,%d 0 0 1 %d,0 L%d,0 Z" % (q, q, q, r, r, r, r, q),
        "bl": "M%d,0 L%d,%d L%d,%d A%d,%d 0 0 1 0,%d L0,0 Z" % (q, q, q, r, q, r, r, b),
        "tr": "M0,%d L0,0 L%d,0 A%d,%d 0 0 1 %d,%d L%d,%d Z" % (q, b, r, r, q, r, q, q),
        "br": "M0,0 L%d,0 L%d,%d A%d,%d 0 0 1 %d,%d L0,%d Z" % (q, q, b, r, r, b, q, q),
    }
    for k, d in quarters.items():
        s = Svg(q, q)
        s.path(d, fill="#FFFFFF")
        save("Sprites/board/hub_free_" + k, s)
    s = Svg(q, q)
    s.rect(0, 0, q, q, 0, fill="#FFFFFF")
    save("Sprites/board/hub_joined", s)

    # Key (gold).
    s = Svg(64, 64)
    key_shape(s, 64)
    save("Sprites/board/key", s)
    s = Svg(56, 56)
    s.circle(28, 28, 25, fill=SHADOW, op=0.35)
    s.circle(28, 28, 25, fill="none", stroke="#FFFFFF", sw=2.5, op=0.35)
    s.add('<g transform="translate(8 8) scale(0.625)">')
    s.body.append("")
    key_body(s, 64, dark=True)
    s.add("</g>")
    save("Sprites/board/key_slot", s)


def key_body(s, n, dark=False):
    k = n / 64.0
    ring_c = (20 * k, 24 * k)
    if dark:
        col, edge = "#FFFFFF", "#FFFFFF"
        s.circle(ring_c[0], ring_c[1], 13 * k, fill="none", stroke=col, sw=7 * k, op=0.3)
        s.path("M%g,%g L%g,%g M%g,%g L%g,%g M%g,%g L%g,%g" % (
            30 * k, 33 * k, 52 * k, 55 * k, 44 * k, 47 * k, 50 * k, 41 * k, 38 * k, 41 * k, 43 * k, 36 * k),
            fill="none", stroke=edge, sw=7 * k, op=0.3)
        return
    s.circle(ring_c[0], ring_c[1] + 3 * k, 13 * k, fill="none", stroke=SHADOW, sw=8 * k, op=0.25)
    s.path("M%g,%g L%g,%g" % (30 * k, 36 * k, 52 * k, 58 * k), fill="none", stroke=SHADOW, sw=8 * k, op=0.25)
    for width, color in ((11 * k, COIN_DEEP), (7 * k, None)):
        paint = color or s.lin([(0, "#FFE27A"), (1, "#F2A900")])
        s.circle(ring_c[0], ring_c[1], 13 * k, fill="none", stroke=paint, sw=width)
        s.path("M%g,%g L%g,%g M%g,%g L%g,%g M%g,%g L%g,%g" % (
            30 * k, 33 * k, 52 * k, 55 * k, 44 * k, 47 * k, 50 * k, 41 * k, 38 * k, 41 * k, 43 * k, 36 * k),
            fill="none", stroke=paint, sw=width)
    s.path("M%g,%g A%g,%g 0 0 1 %g,%g" % (12 * k, 20 * k, 9 * k, 9 * k, 20 * k, 14 * k),
           fill="none", stroke="#FFFFFF", sw=2.5 * k, op=0.8)


def key_shape(s, n):
    key_body(s, n)


# ================================================================== money ===
def bill_shape(s, x, y, w, h):
    shadow_rect(s, x, y, w, h, 8, dy=4, op=0.25)
    s.rect(x, y, w, h, 8, fill=s.lin([(0, BILL_LIGHT), (1, BILL)]), stroke=BILL_EDGE, sw=3)
    s.rect(x + 7, y + 7, w - 14, h - 14, 5, fill="none", stroke="#FFFFFF", sw=2, op=0.55)
    cx, cy = x + w / 2, y + h / 2
    s.ellipse(cx, cy, h * 0.3, h * 0.3, fill=BILL_EDGE, op=0.35)
    dollar(s, cx, cy, h * 0.5, "#FFFFFF")
    s.circle(x + 14, cy, 3.5, fill="#FFFFFF", op=0.6)
    s.circle(x + w - 14, cy, 3.5, fill="#FFFFFF", op=0.6)


def dollar(s, cx, cy, size, color, sw=None):
    k = size / 20.0
    sw = sw or 3.4 * k
    d = ("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g" % (
        cx + 5 * k, cy - 5.5 * k,
        cx + 3.5 * k, cy - 7.5 * k, cx - 6 * k, cy - 7.5 * k, cx - 6 * k, cy - 3 * k,
        cx - 6 * k, cy + 1 * k, cx + 6 * k, cy - 1 * k, cx + 6 * k, cy + 3.5 * k,
        cx + 6 * k, cy + 8 * k, cx - 3.5 * k, cy + 8 * k, cx - 5.5 * k, cy + 5.5 * k,
        cx - 5.5 * k, cy + 5.5 * k, cx - 5.5 * k, cy + 5.5 * k, cx - 5.5 * k, cy + 5.5 * k))
    s.path(d, fill="none", stroke=color, sw=sw)
    s.path("M%g,%g L%g,%g" % (cx, cy - 10 * k, cx, cy + 10 * k), fill="none", stroke=color, sw=sw)


def coin_shape(s, cx, cy, r):
    s.circle(cx, cy + r * 0.1, r, fill=SHADOW, op=0.25)
    s.circle(cx, cy, r, fill=COIN_EDGE)
    s.circle(cx, cy - r * 0.06, r * 0.94, fill=s.lin([(0, COIN_LIGHT), (1, COIN)]))
    s.circle(cx, cy - r * 0.06, r * 0.7, fill="none", stroke=COIN_EDGE, sw=r * 0.08, op=0.7)
    s.path(star_points(cx, cy - r * 0.06, r * 0.42, r * 0.2), fill=COIN_EDGE, stroke=COIN_EDGE,
           sw=r * 0.06)
    s.path("M%g,%g A%g,%g 0 0 1 %g,%g" % (cx - r * 0.62, cy - r * 0.2, r * 0.66, r * 0.66, cx - r * 0.1,
                                         cy - r * 0.7), fill="none", stroke="#FFFFFF", sw=r * 0.1, op=0.8)


def gem_shape(s, cx, cy, w):
    h = w * 0.82
    top, mid, bot = cy - h / 2, cy - h / 2 + h * 0.32, cy + h / 2
    l, r = cx - w / 2, cx + w / 2
    s.path("M%g,%g L%g,%g L%g,%g L%g,%g L%g,%g L%g,%g Z" % (
        l + w * 0.22, top + 4, r - w * 0.22, top + 4, r, mid + 4, cx, bot + 4, l, mid + 4, l + w * 0.22, top + 4),
        fill=SHADOW, op=0.25)
    outline = "M%g,%g L%g,%g L%g,%g L%g,%g L%g,%g Z" % (
        l + w * 0.22, top, r - w * 0.22, top, r, mid, cx, bot, l, mid)
    s.path(outline, fill=GEM, stroke=GEM_DEEP, sw=w * 0.05)
    s.path("M%g,%g L%g,%g L%g,%g Z" % (l, mid, r, mid, cx, bot), fill=GEM_DEEP, op=0.35)
    s.path("M%g,%g L%g,%g L%g,%g L%g,%g Z" % (l + w * 0.22, top, r - w * 0.22, top, r - w * 0.3, mid,
                                             l + w * 0.3, mid), fill=GEM_LIGHT, op=0.9)
    s.path("M%g,%g L%g,%g L%g,%g" % (l + w * 0.3, mid, cx, bot, r - w * 0.3, mid), fill="none",
           stroke=GEM_DEEP, sw=w * 0.03, op=0.5)
    s.path(sparkle(l + w * 0.3, top + h * 0.16, w * 0.12), fill="#FFFFFF")


def gift_card(s, x, y, w, h):
    shadow_rect(s, x, y, w, h, 10, dy=4, op=0.25)
    s.rect(x, y, w, h, 10, fill=s.lin([(0, "#FF8FC0"), (1, PINK)]), stroke="#C8327A", sw=3)
    s.rect(x + w * 0.3, y, w * 0.12, h, 0, fill=COIN)
    s.rect(x, y + h * 0.55, w, h * 0.14, 0, fill=COIN)
    bx, by = x + w * 0.36, y + h * 0.55
    s.path("M%g,%g C%g,%g %g,%g %g,%g Z" % (bx, by, bx - 16, by - 22, bx - 24, by - 2, bx, by),
           fill=COIN, stroke=COIN_EDGE, sw=2)
    s.path("M%g,%g C%g,%g %g,%g %g,%g Z" % (bx, by, bx + 16, by - 22, bx + 24, by - 2, bx, by),
           fill=COIN, stroke=COIN_EDGE, sw=2)
    s.circle(bx, by, 4, fill=COIN_EDGE)
    s.rect(x + w * 0.58, y + h * 0.18, w * 0.3, 5, 2.5, fill="#FFFFFF", op=0.7)
    s.rect(x + w * 0.58, y + h * 0.32, w * 0.2, 5, 2.5, fill="#FFFFFF", op=0.5)


def money():
    s = Svg(104, 64)
    bill_shape(s, 4, 4, 96, 54)
    save("Sprites/money/bill", s)
    s = Svg(120, 92)
    for i, (dx, dy, rot) in enumerate(((6, 30, -8), (14, 18, 4), (12, 6, -2))):
        s.add('<g transform="rotate(%g 60 46)">' % rot)
        bill_shape(s, dx, dy, 96, 54)
        s.add("</g>")
    save("Sprites/money/bills", s)
    s = Svg(72, 72)
    coin_shape(s, 36, 34, 32)
    save("Sprites/money/coin", s)
    s = Svg(72, 64)
    gem_shape(s, 36, 30, 66)
    save("Sprites/money/diamond", s)
    s = Svg(104, 76)
    gift_card(s, 6, 10, 92, 58)
    save("Sprites/money/giftcard", s)


# ===================================================================== ui ===
def pill(s, x, y, w, h, top, bottom, edge, edge_h=8):
    r = h / 2
    s.rect(x, y + edge_h + 3, w, h, r, fill=SHADOW, op=0.22)
    s.rect(x, y + edge_h, w, h, r, fill=edge)
    s.rect(x, y, w, h, r, fill=s.lin([(0, top), (1, bottom)]))
    s.rect(x + r * 0.5, y + h * 0.1, w - r, h * 0.34, h * 0.17, fill="#FFFFFF", op=0.28)


def icon_play(s, cx, cy, k, color):
    s.path("M%g,%g L%g,%g L%g,%g Z" % (cx - 6 * k, cy - 8 * k, cx + 9 * k, cy, cx - 6 * k, cy + 8 * k),
           fill=color, stroke=color, sw=3 * k)


def gear(s, cx, cy, r, color):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4) - 11.25 / 2)
        rr = r if (i % 4) in (0, 1) else r * 0.78
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    s.path("M" + " L".join("%.2f,%.2f" % p for p in pts) + " Z", fill=color, stroke=color, sw=r * 0.1)
    s.circle(cx, cy, r * 0.34, fill=INK)


def round_button(s, cx, cy, r, top, bottom, edge):
    s.circle(cx, cy + r * 0.16, r, fill=SHADOW, op=0.22)
    s.circle(cx, cy + r * 0.1, r, fill=edge)
    s.circle(cx, cy, r, fill=s.lin([(0, top), (1, bottom)]))
    s.ellipse(cx, cy - r * 0.45, r * 0.6, r * 0.28, fill="#FFFFFF", op=0.25)


def note_icon(s, cx, cy, k, color):
    s.path("M%g,%g L%g,%g L%g,%g L%g,%g" % (cx - 8 * k, cy + 10 * k, cx - 8 * k, cy - 12 * k, cx + 12 * k,
                                           cy - 16 * k, cx + 12 * k, cy + 6 * k), fill="none", stroke=color,
           sw=5 * k)
    s.ellipse(cx - 13 * k, cy + 11 * k, 7 * k, 5.5 * k, fill=color)
    s.ellipse(cx + 7 * k, cy + 7 * k, 7 * k, 5.5 * k, fill=color)


def speaker_icon(s, cx, cy, k, color, waves=True):
    s.path("M%g,%g L%g,%g L%g,%g L%g,%g L%g,%g L%g,%g Z" % (
        cx - 17 * k, cy - 6 * k, cx - 9 * k, cy - 6 * k, cx + 2 * k, cy - 15 * k, cx + 2 * k, cy + 15 * k,
        cx - 9 * k, cy + 6 * k, cx - 17 * k, cy + 6 * k), fill=color, stroke=color, sw=3 * k)
    if waves:
        s.path("M%g,%g A%g,%g 0 0 1 %g,%g" % (cx + 8 * k, cy - 7 * k, 9 * k, 9 * k, cx + 8 * k, cy + 7 * k),
               fill="none", stroke=color, sw=4 * k)
        s.path("M%g,%g A%g,%g 0 0 1 %g,%g" % (cx + 13 * k, cy - 13 * k, 16 * k, 16 * k, cx + 13 * k,
                                             cy + 13 * k), fill="none", stroke=color, sw=4 * k)


def phone_icon(s, cx, cy, k, color):
    s.rect(cx - 9 * k, cy - 15 * k, 18 * k, 30 * k, 4 * k, fill="none", stroke=color, sw=4 * k)
    s.circle(cx, cy + 9 * k, 2 * k, fill=color)
    for sign in (-1, 1):
        s.path("M%g,%g Q%g,%g %g,%g" % (cx + sign * 15 * k, cy - 8 * k, cx + sign * 19 * k, cy,
                                       cx + sign * 15 * k, cy + 8 * k), fill="none", stroke=color, sw=3.5 * k)


def smile_icon(s, cx, cy, k, color):
    s.circle(cx, cy, 16 * k, fill="none", stroke=color, sw=4 * k)
    s.circle(cx - 6 * k, cy - 4 * k, 2.6 * k, fill=color)
    s.circle(cx + 6 * k, cy - 4 * k, 2.6 * k, fill=color)
    s.path("M%g,%g Q%g,%g %g,%g" % (cx - 8 * k, cy + 4 * k, cx, cy + 12 * k, cx + 8 * k, cy + 4 * k),
           fill="none", stroke=color, sw=3.5 * k)


def ui():
    # Panel card, 9-slice: borders 40 (left, top, right) and 48 (bottom, shadow included).
    s = Svg(120, 128, slice=(40, 40, 40, 48))
    s.rect(0, 8, 120, 120, 36, fill=SHADOW, op=0.25)
    s.rect(0, 0, 120, 120, 36, fill="#FFFFFF")
    save("Sprites/ui/panel", s)
    # Inner well for lists and amounts inside a panel (9-slice 24).
    s = Svg(64, 64, slice=(24, 24, 24, 24))
    s.rect(0, 0, 64, 64, 22, fill="#EEE8FF")
    s.rect(0, 0, 64, 64, 22, fill="none", stroke="#D9CEFF", sw=3)
    save("Sprites/ui/panel_well", s)
    # Title ribbon over a panel (9-slice 46 left/right).
    s = Svg(200, 92, slice=(46, 0, 46, 0))
    s.rect(0, 10, 200, 76, 38, fill="#5A2AA8")
    s.rect(0, 0, 200, 76, 38, fill=s.lin([(0, VIOLET_LIGHT), (1, VIOLET)]))
    s.rect(30, 8, 140, 20, 10, fill="#FFFFFF", op=0.25)
    save("Sprites/ui/ribbon", s)
    # Dimming mask (stretched to the screen).
    s = Svg(16, 16)
    s.rect(0, 0, 16, 16, 0, fill="#12052A", op=0.72)
    save("Sprites/ui/mask", s)
    # White pixel for tinted fills and plain rectangles.
    s = Svg(8, 8)
    s.rect(0, 0, 8, 8, 0, fill="#FFFFFF")
    save("Sprites/ui/white", s)

    # Pill buttons, 9-slice: left/right border 55, top/bottom untouched (height 118 with edge).
    # Their fills are deep enough for the white captions to read at 3:1 or more from top to bottom.
    for name, (top, bottom, edge) in {"btn_primary": BTN_ORANGE,
                                      "btn_secondary": BTN_VIOLET,
                                      "btn_disabled": (GREY_LIGHT, GREY, GREY_EDGE),
                                      "btn_green": BTN_GREEN}.items():
        s = Svg(300, 122, slice=(55, 0, 55, 0))
        pill(s, 0, 0, 300, 110, top, bottom, edge)
        save("Sprites/ui/" + name, s)

    # Ad icon for buttons that cost a rewarded video.
    s = Svg(64, 48)
    s.rect(2, 4, 60, 42, 12, fill=SHADOW, op=0.2)
    s.rect(2, 2, 60, 42, 12, fill="#FFFFFF")
    icon_play(s, 33, 23, 1.35, ORANGE_BOTTOM)
    save("Sprites/ui/ad_icon", s)

    # Close button.
    s = Svg(80, 84)
    round_button(s, 40, 38, 34, "#FF8AA0", RED, "#C22848")
    s.circle(40, 38, 34, fill="none", stroke="#FFFFFF", sw=4)
    s.path("M28,26 L52,50 M52,26 L28,50", fill="none", stroke="#FFFFFF", sw=8)
    save("Sprites/ui/close", s)

    # Back arrow button and title-bar icon buttons.
    s = Svg(84, 88)
    round_button(s, 42, 40, 36, VIOLET_LIGHT, VIOLET, VIOLET_EDGE)
    s.path("M48,24 L32,40 L48,56", fill="none", stroke="#FFFFFF", sw=9)
    save("Sprites/ui/back", s)
    s = Svg(84, 88)
    round_button(s, 42, 40, 36, VIOLET_LIGHT, VIOLET, VIOLET_EDGE)
    gear(s, 42, 40, 22, "#FFFFFF")
    s.circle(42, 40, 7.5, fill=VIOLET)
    save("Sprites/ui/settings", s)
    s = Svg(84, 88)
    round_button(s, 42, 40, 36, ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE)
    s.path("M42,18 C31,18 25,26 25,34 C25,41 30,44 33,49 L51,49 C54,44 59,41 59,34 C59,26 53,18 42,18 Z",
           fill="#FFFFFF")
    s.rect(33, 52, 18, 5, 2.5, fill="#FFFFFF")
    s.rect(35, 59, 14, 5, 2.5, fill="#FFFFFF")
    s.path("M38,30 Q42,26 46,30", fill="none", stroke=ORANGE_TOP, sw=3)
    save("Sprites/ui/hint", s)
    s = Svg(84, 88)
    round_button(s, 42, 40, 36, "#FF8FC0", PINK, "#C8327A")
    s.circle(42, 40, 16, fill="none", stroke="#FFFFFF", sw=4)
    s.rect(39, 30, 6, 6, 3, fill="#FFFFFF")
    s.rect(39, 38, 6, 14, 3, fill="#FFFFFF")
    save("Sprites/ui/info", s)

    # Toggle switch.
    for on in (True, False):
        s = Svg(124, 70)
        track = BILL if on else GREY
        s.rect(2, 6, 120, 60, 30, fill=SHADOW, op=0.2)
        s.rect(2, 2, 120, 60, 30, fill=track)
        s.rect(8, 6, 108, 18, 9, fill="#FFFFFF", op=0.18)
        kx = 90 if on else 34
        s.circle(kx, 35, 25, fill=SHADOW, op=0.2)
        s.circle(kx, 32, 25, fill="#FFFFFF")
        s.circle(kx, 32, 25, fill="none", stroke="#000000", sw=1, op=0.06)
        save("Sprites/ui/toggle_" + ("on" if on else "off"), s)

    # Settings icon toggles (picture 0 off, 1 on for each setting).
    icons = {"music": note_icon, "sound": speaker_icon, "shake": phone_icon, "emoji": smile_icon}
    for name, fn in icons.items():
        for on in (True, False):
            s = Svg(110, 116)
            if on:
                round_button(s, 55, 52, 48, VIOLET_LIGHT, VIOLET, VIOLET_EDGE)
            else:
                round_button(s, 55, 52, 48, GREY_LIGHT, GREY, GREY_EDGE)
            if name == "sound":
                speaker_icon(s, 55, 52, 1.3, "#FFFFFF", waves=on)
            else:
                fn(s, 55, 52, 1.3, "#FFFFFF")
            if not on:
                s.path("M30,28 L80,78", fill="none", stroke=GREY_EDGE, sw=10)
                s.path("M30,28 L80,78", fill="none", stroke="#FFFFFF", sw=5)
            save("Sprites/ui/%s_%s" % (name, "on" if on else "off"), s)

    # Consent tick box and its tick.
    s = Svg(48, 48)
    s.rect(3, 5, 42, 42, 11, fill=SHADOW, op=0.2)
    s.rect(3, 3, 42, 42, 11, fill="#FFFFFF", stroke=VIOLET, sw=3.5)
    save("Sprites/ui/tickbox", s)
    s = Svg(48, 48)
    s.path("M11,25 L21,34 L38,13", fill="none", stroke=BILL_EDGE, sw=9)
    s.path("M11,25 L21,34 L38,13", fill="none", stroke=BILL, sw=5.5)
    save("Sprites/ui/tick", s)

    # Progress bar: back and fill, both 9-slice with 20 px ends.
    s = Svg(400, 40, slice=(20, 0, 20, 0))
    s.rect(0, 0, 400, 40, 20, fill=SHADOW, op=0.45)
    s.rect(0, 0, 400, 10, 5, fill="#000000", op=0.12)
    s.rect(0, 0, 400, 40, 20, fill="none", stroke="#FFFFFF", sw=2, op=0.25)
    save("Sprites/ui/progress_back", s)
    s = Svg(400, 40, slice=(20, 0, 20, 0))
    s.rect(0, 0, 400, 40, 20, fill=s.lin([(0, "#FFE066"), (1, ORANGE_BOTTOM)]))
    s.rect(12, 6, 376, 10, 5, fill="#FFFFFF", op=0.45)
    save("Sprites/ui/progress_fill", s)
    s = Svg(400, 40, slice=(20, 0, 20, 0))
    s.rect(0, 0, 400, 40, 20, fill=s.lin([(0, BILL_LIGHT), (1, BILL)]))
    s.rect(12, 6, 376, 10, 5, fill="#FFFFFF", op=0.45)
    save("Sprites/ui/progress_fill_green", s)
    s = Svg(64, 64)
    s.circle(32, 32, 30, fill=s.rad([(0, "#FFFFFF", 0.9), (0.4, "#FFF2B0", 0.5), (1, "#FFE066", 0)]))
    s.path(sparkle(32, 32, 24), fill="#FFFFFF")
    save("Sprites/ui/bar_peak", s)

    # Title bar: translucent band, balance pill (9-slice 36 left, 60 right: the "+" stays whole)
    # and the key board (9-slice 36 left/right).
    s = Svg(750, 150)
    s.rect(0, 0, 750, 150, 0, fill=s.lin([(0, SHADOW, 0.55), (1, SHADOW, 0)]))
    save("Sprites/ui/titlebar", s)
    s = Svg(220, 72, slice=(36, 0, 60, 0))
    s.rect(0, 4, 220, 64, 32, fill=SHADOW, op=0.45)
    s.rect(0, 4, 220, 64, 32, fill="none", stroke="#FFFFFF", sw=2, op=0.25)
    s.circle(186, 36, 22, fill=s.lin([(0, BILL_LIGHT), (1, BILL)]))
    s.path("M186,26 L186,46 M176,36 L196,36", fill="none", stroke="#FFFFFF", sw=6)
    save("Sprites/ui/balance_pill", s)
    s = Svg(360, 72, slice=(36, 0, 36, 0))
    s.rect(0, 4, 360, 64, 32, fill=SHADOW, op=0.45)
    s.rect(0, 4, 360, 64, 32, fill="none", stroke="#FFFFFF", sw=2, op=0.25)
    save("Sprites/ui/key_board", s)

    # Light rays and a soft glow behind rewards (rotated by the screens).
    s = Svg(400, 400)
    g = s.rad([(0, "#FFF6C8", 0.8), (0.55, "#FFE27A", 0.3), (1, "#FFE27A", 0)], 200, 200, 200, user=True)
    for i in range(12):
        a0 = math.radians(i * 30 - 6)
        a1 = math.radians(i * 30 + 6)
        s.path("M200,200 L%.2f,%.2f L%.2f,%.2f Z" % (200 + 200 * math.cos(a0), 200 + 200 * math.sin(a0),
                                                    200 + 200 * math.cos(a1), 200 + 200 * math.sin(a1)), fill=g)
    save("Sprites/ui/light", s)
    s = Svg(200, 200)
    s.circle(100, 100, 100, fill=s.rad([(0, "#FFFFFF", 0.85), (0.35, "#FFF2B0", 0.45), (1, "#FFD84A", 0)]))
    save("Sprites/ui/glow", s)

    # Speech-bubble tip used by screens for short hints (scaled, not sliced; tail at bottom centre).
    s = Svg(120, 100)
    s.rect(0, 6, 120, 76, 26, fill=SHADOW, op=0.2)
    s.rect(0, 0, 120, 76, 26, fill="#FFFFFF")
    s.path("M48,74 L60,96 L72,74 Z", fill="#FFFFFF")
    save("Sprites/ui/tip", s)

    # Game mark for the loading screen: a little board with a drawn path.
    s = Svg(260, 260)
    s.rect(10, 18, 240, 240, 56, fill=SHADOW, op=0.3)
    s.rect(10, 10, 240, 240, 56, fill=s.lin([(0, VIOLET_LIGHT), (1, "#5A2AA8")]))
    for i in range(3):
        for j in range(3):
            s.rect(30 + j * 70, 30 + i * 70, 60, 60, 13, fill="#FFFFFF", op=0.92)
    s.path("M60,60 L200,60 L200,130 L60,130 L60,200 L200,200", fill="none", stroke=ORANGE_BOTTOM, sw=26)
    s.circle(60, 60, 15, fill="#FFFFFF")
    s.circle(60, 60, 8, fill=ORANGE_BOTTOM)
    save("Sprites/ui/logo_mark", s)


# =========================================================== multiplier ===
STRIP_MULTS = ["1.1", "1.5", "2", "2.5", "3", "4", "5", "7", "10"]
STRIP_CELL_W, STRIP_H = 100, 100
STRIP_SHIFT = 0.41   # cell k is centred at u = (k + 0.41) / 9, see Sprites/README.md
STRIP_COLORS = [("#7FD7FF", "#3AA8E8"), ("#8FF0B8", "#37C871"), ("#FFE27A", "#FFC93C"),
                ("#FFC27A", "#FF9A2E"), ("#FFA6C9", "#FF5FA2"), ("#C7A8FF", "#8B5CF6"),
                ("#FF9FB0", "#FF4D6D"), ("#FFD36B", "#FF9F00"), ("#FFF08A", "#FFB020")]


def strip():
    n = len(STRIP_MULTS)
    w = n * STRIP_CELL_W
    s = Svg(w, STRIP_H)
    s.rect(0, 0, w, STRIP_H, 0, fill=INK)
    # Cell 0 is drawn twice, the copy one texture width to the right, so the
    # texture tiles without a seam when the strip wraps.
    for k, wrap in [(k, 0) for k in range(n)] + [(0, w)]:
        centre = (k + STRIP_SHIFT) * STRIP_CELL_W + wrap
        x0 = centre - STRIP_CELL_W / 2
        top, bottom = STRIP_COLORS[k]
        s.rect(x0 + 4, 8, STRIP_CELL_W - 8, STRIP_H - 16, 16, fill=bottom)
        s.rect(x0 + 4, 8, STRIP_CELL_W - 8, STRIP_H - 24, 16, fill=s.lin([(0, top), (1, bottom)]))
        s.rect(x0 + 14, 14, STRIP_CELL_W - 28, 14, 7, fill="#FFFFFF", op=0.35)
        label = "x" + STRIP_MULTS[k]
        gh = 30 if len(label) <= 3 else 26
        gw = glyph_width(label, gh)
        glyph_run(s, label, centre - gw / 2, STRIP_H / 2 - gh / 2 - 1, gh, "#FFFFFF", INK, 5)
    save("Sprites/settle/strip", s)

    s = Svg(64, 76)
    s.path("M8,10 L56,10 L32,66 Z", fill=SHADOW, op=0.3, stroke=SHADOW, sw=8)
    s.path("M8,6 L56,6 L32,62 Z", fill=s.lin([(0, "#FFFFFF"), (1, COIN)]), stroke=ORANGE_EDGE, sw=6)
    s.circle(32, 20, 5, fill=ORANGE_EDGE)
    save("Sprites/settle/pointer", s)
    # Frame over the strip window (9-slice 24).
    s = Svg(120, 120, slice=(24, 24, 24, 24))
    s.rect(3, 3, 114, 114, 24, fill="none", stroke=COIN, sw=6)
    s.rect(9, 9, 102, 102, 18, fill="none", stroke="#FFFFFF", sw=2, op=0.4)
    save("Sprites/settle/strip_frame", s)
    # Special picture for the 1.1 result: a lucky burst.
    s = Svg(200, 200)
    s.path(star_points(100, 104, 96, 70, n=14), fill=SHADOW, op=0.25)
    s.path(star_points(100, 100, 96, 70, n=14), fill=s.lin([(0, "#FFE27A"), (1, ORANGE_BOTTOM)]),
           stroke=ORANGE_EDGE, sw=4)
    s.circle(100, 100, 58, fill=s.lin([(0, "#FF8FC0"), (1, PINK)]), stroke="#FFFFFF", sw=5)
    s.path(star_points(100, 100, 34, 15), fill="#FFFFFF", stroke="#FFFFFF", sw=4)
    s.path(sparkle(150, 48, 16), fill="#FFFFFF")
    s.path(sparkle(46, 150, 11), fill="#FFFFFF")
    save("Sprites/settle/bonus_0", s)
    # Bill pile on the settlement card.
    s = Svg(240, 160)
    s.ellipse(120, 138, 100, 16, fill=SHADOW, op=0.25)
    for dx, dy, rot in ((30, 78, -10), (110, 74, 8), (64, 52, -3), (80, 24, 12)):
        s.add('<g transform="rotate(%g %g %g)">' % (rot, dx + 48, dy + 27))
        bill_shape(s, dx, dy, 96, 54)
        s.add("</g>")
    coin_shape(s, 44, 122, 20)
    coin_shape(s, 200, 118, 18)
    save("Sprites/settle/bill_pile", s)


# ================================================================ boxes ===
def gold(s):
    return s.lin([(0, COIN_LIGHT), (1, COIN_EDGE)])


def chest_lid(s, x0, top, w):
    """Closed lid sitting on a body whose top edge is `top`."""
    lid_h = w * 0.3
    ly = top - lid_h + w * 0.02
    d = "M%g,%g L%g,%g C%g,%g %g,%g %g,%g L%g,%g Z" % (
        x0 - w * 0.02, top + w * 0.04, x0 - w * 0.02, ly + lid_h * 0.5, x0 + w * 0.05, ly, x0 + w * 0.95, ly,
        x0 + w * 1.02, ly + lid_h * 0.5, x0 + w * 1.02, top + w * 0.04)
    s.path(d, fill=s.lin([(0, "#B99BFF"), (1, VIOLET)]), stroke="#4A1E9E", sw=w * 0.025)
    for bx in (0.16, 0.84):
        s.rect(x0 + w * bx - w * 0.05, ly + w * 0.01, w * 0.1, lid_h + w * 0.02, w * 0.02, fill=gold(s))
    s.rect(x0 + w * 0.1, ly + lid_h * 0.18, w * 0.8, lid_h * 0.16, lid_h * 0.08, fill="#FFFFFF", op=0.3)
    s.rect(x0 - w * 0.03, top - w * 0.01, w * 1.06, w * 0.08, w * 0.03, fill=gold(s))


def rays(s, cx, cy, w, count, spread, inner, outer, op):
    for i in range(count):
        a = math.radians(-90 - spread / 2 + i * spread / (count - 1))
        s.path("M%g,%g L%g,%g" % (cx + math.cos(a) * inner, cy + math.sin(a) * inner * 0.8,
                                  cx + math.cos(a) * outer, cy + math.sin(a) * outer * 0.8),
               fill="none", stroke="#FFFFFF", sw=w * 0.025, op=op)


def chest(s, cx, base, w, state):
    h = w * 0.5
    x0 = cx - w / 2
    top = base - h
    s.ellipse(cx, base + 6, w * 0.55, w * 0.07, fill=SHADOW, op=0.3)
    if state != "closed":
        big = state == "open"
        glow = s.rad([(0, "#FFFFFF", 0.95), (0.45, "#FFF2B0", 0.6), (1, "#FFD84A", 0)])
        s.ellipse(cx, top - w * (0.12 if big else 0.02), w * (0.62 if big else 0.5), w * (0.42 if big else 0.22),
                  fill=glow)
    if state == "open":
        # Lid thrown back: its inside shows above the body.
        lt = top - w * 0.36
        s.path("M%g,%g L%g,%g L%g,%g L%g,%g Z" % (x0 + w * 0.02, top, x0 + w * 0.08, lt, x0 + w * 0.92, lt,
                                                 x0 + w * 0.98, top),
               fill=s.lin([(0, "#7A4FD8"), (1, "#3A1480")]), stroke="#2A0E66", sw=w * 0.025)
        s.rect(x0 + w * 0.06, lt - w * 0.03, w * 0.88, w * 0.06, w * 0.03, fill=gold(s))
        rays(s, cx, top - w * 0.02, w, 7, 150, w * 0.3, w * 0.58, 0.75)
    # body
    s.rect(x0, top, w, h, w * 0.08, fill="#4A1E9E")
    s.rect(x0, top, w, h - w * 0.04, w * 0.08, fill=s.lin([(0, VIOLET_LIGHT), (1, VIOLET)]))
    if state == "open":
        s.ellipse(cx, top + w * 0.02, w * 0.46, w * 0.06, fill="#2A0E66")
        for i, (dx, r) in enumerate(((-0.24, 0.1), (0.0, 0.12), (0.22, 0.1), (-0.1, 0.09), (0.11, 0.09))):
            coin_shape(s, cx + dx * w, top - r * w * 0.3 - (i // 3) * w * 0.08, r * w * 0.6)
        gem_shape(s, cx + w * 0.02, top - w * 0.17, w * 0.16)
    for bx in (0.16, 0.84):
        s.rect(x0 + w * bx - w * 0.05, top, w * 0.1, h - w * 0.04, w * 0.02, fill=gold(s))
    if state == "closed":
        chest_lid(s, x0, top, w)
    elif state == "opening":
        # Lid lifted a little and tipped back; light leaks out of the gap.
        rays(s, cx, top, w, 5, 120, w * 0.2, w * 0.42, 0.6)
        s.add('<g transform="translate(0 %g) rotate(-7 %g %g)">' % (-w * 0.1, x0 + w, top))
        chest_lid(s, x0, top, w)
        s.add("</g>")
        s.rect(x0 + w * 0.04, top - w * 0.005, w * 0.92, w * 0.03, w * 0.015, fill="#FFF6C8", op=0.9)
    s.rect(x0 - w * 0.03, top + h * 0.05, w * 1.06, w * 0.08, w * 0.03, fill=gold(s))
    # lock
    s.rect(cx - w * 0.08, top + h * 0.02, w * 0.16, w * 0.17, w * 0.03, fill=gold(s), stroke=COIN_DEEP,
           sw=w * 0.015)
    s.circle(cx, top + h * 0.02 + w * 0.07, w * 0.025, fill=COIN_DEEP)
    s.rect(cx - w * 0.01, top + h * 0.02 + w * 0.08, w * 0.02, w * 0.05, w * 0.01, fill=COIN_DEEP)


def boxes():
    for name in ("closed", "opening", "open"):
        s = Svg(240, 240)
        chest(s, 120, 214, 200, name)
        if name == "closed":
            s.path(sparkle(200, 70, 13), fill="#FFFFFF", op=0.9)
        save("Sprites/box/box_" + name, s)

    # Prize slot: a soft card the prize icon sits on.
    s = Svg(180, 190)
    s.rect(0, 10, 180, 180, 36, fill=SHADOW, op=0.25)
    s.rect(0, 0, 180, 180, 36, fill=s.lin([(0, "#FFFFFF"), (1, "#EDE6FF")]))
    s.rect(8, 8, 164, 164, 30, fill="none", stroke=VIOLET, sw=4, op=0.35)
    s.circle(90, 84, 62, fill=s.rad([(0, "#FFF2B0", 0.9), (1, "#FFF2B0", 0)]))
    save("Sprites/box/prize_slot", s)
    # Frame of a piece card (faded in while the card turns).
    s = Svg(200, 260)
    s.rect(4, 10, 192, 246, 28, fill=SHADOW, op=0.25)
    s.rect(4, 4, 192, 246, 28, fill="none", stroke=COIN, sw=8)
    s.rect(12, 12, 176, 230, 22, fill="none", stroke="#FFFFFF", sw=3, op=0.7)
    s.path(sparkle(170, 34, 12), fill="#FFFFFF")
    save("Sprites/box/card_frame", s)
    # Skin-piece icon (a puzzle piece) for flights and labels.
    s = Svg(72, 72)
    piece(s, 32, 40, 22, PINK, "#C8327A")
    save("Sprites/box/piece", s)


def piece(s, cx, cy, r, fill, edge):
    """A jigsaw piece: square body with knobs on its top and right."""
    shapes = [("rect", (cx - r, cy - r, 2 * r, 2 * r, r * 0.25)),
              ("circle", (cx, cy - r, r * 0.42)), ("circle", (cx + r, cy, r * 0.42))]
    for dy, colour, extra in ((4, SHADOW, 0.25), (0, edge, 1.0), (0, fill, 1.0)):
        grow = r * 0.12 if colour == edge else 0
        for kind, a in shapes:
            if kind == "rect":
                s.rect(a[0] - grow, a[1] - grow + dy, a[2] + 2 * grow, a[3] + 2 * grow, a[4] + grow, fill=colour,
                       op=extra)
            else:
                s.circle(a[0], a[1] + dy, a[2] + grow, fill=colour, op=extra)
    s.ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.35, r * 0.16, fill="#FFFFFF", op=0.45)


# ============================================================ skin cards ===
CARD_THEMES = [
    # background top/bottom, accent
    ("#7FD7FF", "#3A8BE8", "#FFFFFF"),
    ("#FFA6C9", "#E8477F", "#FFFFFF"),
    ("#9FF0C0", "#1FA862", "#FFFFFF"),
    ("#FFD98A", "#F08A00", "#FFFFFF"),
]


def card_base(s, top, bottom):
    s.rect(0, 8, 240, 320, 30, fill=SHADOW, op=0.25)
    s.rect(0, 0, 240, 320, 30, fill=s.lin([(0, top), (1, bottom)]))
    s.circle(120, 150, 110, fill=s.rad([(0, "#FFFFFF", 0.55), (1, "#FFFFFF", 0)]))
    for x, y, r in ((36, 40, 9), (206, 70, 6), (200, 270, 10), (30, 250, 6)):
        s.path(sparkle(x, y, r * 1.6), fill="#FFFFFF", op=0.8)
    s.rect(10, 10, 220, 300, 22, fill="none", stroke="#FFFFFF", sw=3, op=0.5)
    s.rect(30, 258, 180, 36, 18, fill=SHADOW, op=0.18)


def cards():
    # Card/0: a happy block buddy.
    s = Svg(240, 320)
    card_base(s, *CARD_THEMES[0][:2])
    s.rect(62, 86, 116, 116, 26, fill="#C9D6F2")
    s.rect(62, 80, 116, 108, 26, fill="#FFFFFF")
    s.ellipse(98, 124, 8, 11, fill=INK)
    s.ellipse(142, 124, 8, 11, fill=INK)
    s.circle(101, 120, 3, fill="#FFFFFF")
    s.circle(145, 120, 3, fill="#FFFFFF")
    s.ellipse(82, 148, 10, 6, fill=PINK, op=0.45)
    s.ellipse(158, 148, 10, 6, fill=PINK, op=0.45)
    s.path("M106,146 Q120,162 134,146", fill="none", stroke=INK, sw=6)
    s.path("M178,110 L204,96", fill="none", stroke="#FFFFFF", sw=12)
    s.path("M62,110 L38,124", fill="none", stroke="#FFFFFF", sw=12)
    save("Card/0", s)
    # Card/1: a crown.
    s = Svg(240, 320)
    card_base(s, *CARD_THEMES[1][:2])
    s.path("M56,190 L50,100 L90,136 L120,84 L150,136 L190,100 L184,190 Z", fill=SHADOW, op=0.25)
    s.path("M56,184 L50,94 L90,130 L120,78 L150,130 L190,94 L184,184 Z",
           fill=s.lin([(0, COIN_LIGHT), (1, COIN)]), stroke=COIN_DEEP, sw=6)
    s.rect(52, 178, 136, 26, 10, fill=s.lin([(0, COIN), (1, COIN_EDGE)]), stroke=COIN_DEEP, sw=5)
    for x, c in ((86, GEM), (120, RED), (154, BILL)):
        s.circle(x, 156, 10, fill=c, stroke="#FFFFFF", sw=3)
    for x, y in ((50, 94), (120, 78), (190, 94)):
        s.circle(x, y, 9, fill="#FFFFFF", stroke=COIN_DEEP, sw=4)
    save("Card/1", s)
    # Card/2: a rocket.
    s = Svg(240, 320)
    card_base(s, *CARD_THEMES[2][:2])
    s.path("M120,224 C104,244 108,262 120,276 C132,262 136,244 120,224 Z", fill=ORANGE_TOP)
    s.path("M120,232 C112,246 114,256 120,264 C126,256 128,246 120,232 Z", fill="#FFF2B0")
    s.path("M92,180 L66,214 L96,210 Z", fill=RED, stroke="#B8203E", sw=4)
    s.path("M148,180 L174,214 L144,210 Z", fill=RED, stroke="#B8203E", sw=4)
    s.path("M120,56 C152,82 158,150 146,222 L94,222 C82,150 88,82 120,56 Z", fill="#FFFFFF",
           stroke=INK, sw=6)
    s.circle(120, 134, 20, fill=GEM, stroke=INK, sw=6)
    s.circle(114, 128, 6, fill="#FFFFFF", op=0.8)
    s.path("M104,84 Q120,70 136,84", fill="none", stroke=RED, sw=10)
    save("Card/2", s)
    # Card/3: a ringed planet.
    s = Svg(240, 320)
    card_base(s, *CARD_THEMES[3][:2])
    s.add('<ellipse cx="120" cy="150" rx="98" ry="26" fill="none" stroke="#FFFFFF" stroke-width="10" '
          'stroke-opacity="0.9" transform="rotate(-18 120 150)"/>')
    s.circle(120, 150, 58, fill=s.lin([(0, "#C7A8FF"), (1, VIOLET_EDGE)]), stroke=INK, sw=5)
    s.path("M70,128 Q120,112 170,128", fill="none", stroke="#FFFFFF", sw=8, op=0.35)
    s.path("M66,160 Q120,176 172,160", fill="none", stroke=INK, sw=6, op=0.25)
    s.add('<path d="M40,176 A98,26 0 0 0 210,118" fill="none" stroke="#FFFFFF" stroke-width="10" '
          'stroke-linecap="round" transform="rotate(-18 120 150) translate(0 0)" stroke-opacity="0"/>')
    s.path("M36,182 Q120,196 206,128", fill="none", stroke="#FFFFFF", sw=10)
    s.circle(102, 132, 8, fill="#FFFFFF", op=0.6)
    save("Card/3", s)


# ========================================================== theme art ===
THEMES = [
    # art index: (name, top, bottom, edge, symbol)
    ("star", "#FFE27A", "#FFB020", "#C85A00"),
    ("heart", "#FFA6C9", "#FF5FA2", "#C8327A"),
    ("leaf", "#9FF0C0", "#37C871", "#1E8C4A"),
    ("bolt", "#8FE6FF", "#3CA8FF", "#1A6FC2"),
    ("moon", "#C7A8FF", "#8B5CF6", "#5A2AA8"),
    ("flame", "#FFB08A", "#FF6A3D", "#C23A12"),
]


def symbol(s, kind, cx, cy, r, color, edge=None):
    sw = r * 0.12
    if kind == "star":
        s.path(star_points(cx, cy + r * 0.05, r, r * 0.45), fill=color, stroke=edge or color, sw=sw)
    elif kind == "heart":
        s.path(heart(cx, cy, r), fill=color, stroke=edge or color, sw=sw)
    elif kind == "leaf":
        s.path("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
            cx - r * 0.8, cy + r * 0.8, cx - r * 1.0, cy - r * 0.4, cx - r * 0.1, cy - r * 1.0, cx + r * 0.9,
            cy - r * 0.9, cx + r * 0.9, cy + r * 0.1, cx + r * 0.2, cy + r * 1.0, cx - r * 0.8, cy + r * 0.8),
            fill=color, stroke=edge or color, sw=sw)
        s.path("M%g,%g Q%g,%g %g,%g" % (cx - r * 0.7, cy + r * 0.7, cx, cy, cx + r * 0.55, cy - r * 0.55),
               fill="none", stroke=edge or "#FFFFFF", sw=sw, op=0.7)
    elif kind == "bolt":
        s.path("M%g,%g L%g,%g L%g,%g L%g,%g L%g,%g L%g,%g Z" % (
            cx + r * 0.2, cy - r, cx - r * 0.6, cy + r * 0.15, cx - r * 0.05, cy + r * 0.15, cx - r * 0.25, cy + r,
            cx + r * 0.6, cy - r * 0.2, cx + r * 0.05, cy - r * 0.2), fill=color, stroke=edge or color, sw=sw)
    elif kind == "moon":
        s.path("M%g,%g A%g,%g 0 1 0 %g,%g A%g,%g 0 1 1 %g,%g Z" % (
            cx + r * 0.3, cy - r * 0.95, r, r, cx + r * 0.95, cy + r * 0.35, r * 0.75, r * 0.75,
            cx + r * 0.3, cy - r * 0.95), fill=color, stroke=edge or color, sw=sw)
    elif kind == "flame":
        s.path("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
            cx, cy - r, cx + r * 0.3, cy - r * 0.4, cx + r * 0.85, cy - r * 0.1, cx + r * 0.75, cy + r * 0.45,
            cx + r * 0.65, cy + r * 1.0, cx - r * 0.65, cy + r * 1.0, cx - r * 0.75, cy + r * 0.45,
            cx - r * 0.85, cy - r * 0.1, cx - r * 0.1, cy - r * 0.3, cx, cy - r), fill=color,
            stroke=edge or color, sw=sw)


def faint_symbols(s, kind, spots):
    """The theme's emblem in see-through white at each (x, y, r, opacity) spot: a header's pattern."""
    for x, y, r, op in spots:
        symbol(s, kind, x, y, r, "#FFFFFF")
        s.body[-1] = s.body[-1].replace('fill="#FFFFFF"', 'fill="#FFFFFF" fill-opacity="%g"' % op, 1)
        s.body[-1] = s.body[-1].replace('stroke="#FFFFFF"', 'stroke="#FFFFFF" stroke-opacity="%g"' % op, 1)


def theme_art():
    for i, (kind, top, bottom, edge) in enumerate(THEMES):
        # Order card logo.
        s = Svg(120, 128)
        s.rect(4, 12, 112, 112, 28, fill=SHADOW, op=0.25)
        s.rect(4, 4, 112, 112, 28, fill=s.lin([(0, top), (1, bottom)]))
        s.rect(14, 12, 92, 26, 13, fill="#FFFFFF", op=0.25)
        symbol(s, kind, 60, 62, 32, "#FFFFFF", edge)
        save("Cash/GameLogo/%d" % i, s)
        # Currency of the theme: a coin stamped with the symbol.
        s = Svg(72, 72)
        s.circle(36, 38, 32, fill=SHADOW, op=0.25)
        s.circle(36, 36, 32, fill=edge)
        s.circle(36, 34, 30, fill=s.lin([(0, top), (1, bottom)]))
        s.circle(36, 34, 22, fill="none", stroke="#FFFFFF", sw=2.5, op=0.5)
        symbol(s, kind, 36, 34, 15, "#FFFFFF")
        save("Cash/Currency/%d" % i, s)
        # Theme tab title (the caption is drawn by the game at the right of the emblem).
        s = Svg(260, 84)
        s.rect(0, 8, 260, 74, 37, fill=edge)
        s.rect(0, 2, 260, 74, 37, fill=s.lin([(0, top), (1, bottom)]))
        s.rect(24, 8, 212, 20, 10, fill="#FFFFFF", op=0.25)
        s.circle(40, 39, 27, fill="#FFFFFF", op=0.95)
        symbol(s, kind, 40, 39, 17, bottom, edge)
        save("Skin/SkinTitle/%d" % i, s)
        # Theme header background.
        s = Svg(750, 260)
        s.rect(0, 0, 750, 260, 0, fill=s.lin([(0, top), (1, bottom)]))
        faint_symbols(s, kind, ((80, 70, 60, 0.18), (640, 170, 90, 0.16), (380, 220, 40, 0.14), (520, 50, 30, 0.2),
                                (200, 200, 26, 0.16)))
        s.rect(0, 230, 750, 30, 0, fill=s.lin([(0, SHADOW, 0), (1, SHADOW, 0.25)]))
        save("Skin/SkinTop/%d" % i, s)
        # Skin preview of the theme (cycled in the title bar once games are chosen).
        s = Svg(160, 160)
        s.circle(80, 86, 70, fill=SHADOW, op=0.25)
        s.circle(80, 80, 70, fill=s.lin([(0, top), (1, bottom)]), stroke="#FFFFFF", sw=6)
        s.circle(80, 80, 56, fill=s.rad([(0, "#FFFFFF", 0.6), (1, "#FFFFFF", 0)]))
        symbol(s, kind, 80, 80, 38, "#FFFFFF", edge)
        s.path(sparkle(124, 36, 12), fill="#FFFFFF")
        save("Skin/SkinTurn/%d/0" % i, s)


# ================================================================ diamond ===
def diamond_screen():
    """The withdrawal screen: theme headers, theme tabs and their highlight, the level badge."""
    for i, (kind, top, bottom, edge) in enumerate(THEMES[:3]):
        # Header band behind the title, the balances and the tabs.
        s = Svg(750, 440)
        s.rect(0, 0, 750, 440, 0, fill=s.lin([(0, top), (1, bottom)]))
        faint_symbols(s, kind, ((70, 120, 54, 0.16), (690, 90, 70, 0.14), (560, 300, 34, 0.16), (160, 330, 28, 0.14),
                                (380, 40, 24, 0.18)))
        for x, y, r in ((250, 90, 9), (620, 230, 11), (40, 260, 8), (470, 170, 7)):
            s.path(sparkle(x, y, r), fill="#FFFFFF", op=0.55)
        s.rect(0, 400, 750, 40, 0, fill=s.lin([(0, SHADOW, 0), (1, SHADOW, 0.3)]))
        save("Sprites/diamond/header_%d" % i, s)
        # Theme tab: a pill in the theme colours with its emblem.
        s = Svg(200, 96)
        s.rect(0, 12, 200, 80, 40, fill=SHADOW, op=0.25)
        s.rect(0, 8, 200, 80, 40, fill=edge)
        s.rect(0, 0, 200, 80, 40, fill=s.lin([(0, top), (1, bottom)]))
        s.rect(22, 6, 156, 20, 10, fill="#FFFFFF", op=0.3)
        s.circle(100, 40, 30, fill="#FFFFFF", op=0.95)
        symbol(s, kind, 100, 40, 19, bottom, edge)
        save("Sprites/diamond/tab_%d" % i, s)
    # Highlight of the selected tab: a white frame with a pointer to its page.
    s = Svg(224, 124)
    s.rect(4, 4, 216, 100, 50, fill="#FFFFFF", op=0.18)
    s.rect(6, 6, 212, 96, 48, fill="none", stroke="#FFFFFF", sw=6)
    s.path("M100,104 L112,120 L124,104 Z", fill="#FFFFFF")
    save("Sprites/diamond/tab_glow", s)
    # Requirement badge of the level offer.
    s = Svg(64, 64)
    s.circle(32, 34, 28, fill=SHADOW, op=0.25)
    s.circle(32, 32, 28, fill=s.lin([(0, VIOLET_LIGHT), (1, VIOLET)]), stroke=VIOLET_EDGE, sw=3)
    s.path(star_points(32, 33, 16, 7), fill="#FFFFFF")
    save("Sprites/diamond/level_badge", s)
    # Ribbon in the corner of an offer card.
    s = Svg(150, 52, slice=(26, 0, 26, 0))
    s.rect(0, 4, 150, 48, 24, fill=SHADOW, op=0.2)
    s.rect(0, 0, 150, 48, 24, fill=s.lin([(0, "#FF8FC0"), (1, PINK)]))
    s.rect(16, 6, 118, 12, 6, fill="#FFFFFF", op=0.3)
    save("Sprites/diamond/badge", s)
    # Refusal tip: a solid dark pill that reads over the white cards (9-slice 40).
    s = Svg(120, 88, slice=(40, 0, 40, 0))
    s.rect(0, 8, 120, 80, 40, fill=SHADOW, op=0.3)
    s.rect(0, 0, 120, 80, 40, fill=INK)
    s.rect(2, 2, 116, 76, 38, fill="none", stroke="#FFFFFF", sw=3, op=0.35)
    save("Sprites/diamond/tip", s)
    # Tutorial frame around the control a step points at (9-slice 36).
    s = Svg(112, 112, slice=(36, 36, 36, 36))
    s.rect(3, 3, 106, 106, 34, fill="#FFFFFF", op=0.12)
    s.rect(4, 4, 104, 104, 32, fill="none", stroke="#FFFFFF", sw=6)
    save("Sprites/diamond/guide_frame", s)


# ============================================================= reactions ===
def face_base(s, cx, cy, r, sad=False):
    s.circle(cx, cy + r * 0.08, r, fill=SHADOW, op=0.25)
    top, bottom = ("#FFE97A", "#FFB627") if not sad else ("#D6E4FF", "#8FB4F0")
    s.circle(cx, cy, r, fill=s.lin([(0, top), (1, bottom)]))
    s.circle(cx, cy, r, fill="none", stroke="#E08A00" if not sad else "#5E82C8", sw=r * 0.05)
    s.ellipse(cx - r * 0.35, cy - r * 0.6, r * 0.3, r * 0.14, fill="#FFFFFF", op=0.5)


def eye(s, x, y, r, look=0):
    s.ellipse(x, y, r * 0.75, r, fill=INK)
    s.circle(x + r * 0.25 + look, y - r * 0.35, r * 0.32, fill="#FFFFFF")


def emoji():
    c, R = 80, 70
    # Happy set.
    variants = []
    s = Svg(160, 160)
    face_base(s, c, c, R)
    eye(s, c - 24, c - 12, 11)
    eye(s, c + 24, c - 12, 11)
    s.path("M%g,%g Q%g,%g %g,%g Z" % (c - 34, c + 12, c, c + 62, c + 34, c + 12), fill=INK)
    s.path("M%g,%g Q%g,%g %g,%g Z" % (c - 18, c + 36, c, c + 44, c + 18, c + 36), fill=RED)
    s.ellipse(c - 46, c + 14, 11, 7, fill=RED, op=0.35)
    s.ellipse(c + 46, c + 14, 11, 7, fill=RED, op=0.35)
    variants.append(s)
    s = Svg(160, 160)      # star eyes
    face_base(s, c, c, R)
    s.path(star_points(c - 25, c - 12, 17, 7), fill=ORANGE_BOTTOM, stroke=ORANGE_BOTTOM, sw=3)
    s.path(star_points(c + 25, c - 12, 17, 7), fill=ORANGE_BOTTOM, stroke=ORANGE_BOTTOM, sw=3)
    s.path("M%g,%g Q%g,%g %g,%g" % (c - 28, c + 18, c, c + 46, c + 28, c + 18), fill="none", stroke=INK, sw=8)
    variants.append(s)
    s = Svg(160, 160)      # wink
    face_base(s, c, c, R)
    eye(s, c - 24, c - 12, 11)
    s.path("M%g,%g Q%g,%g %g,%g" % (c + 12, c - 12, c + 24, c - 24, c + 36, c - 12), fill="none", stroke=INK,
           sw=7)
    s.path("M%g,%g Q%g,%g %g,%g" % (c - 26, c + 16, c, c + 42, c + 26, c + 16), fill="none", stroke=INK, sw=8)
    s.path("M%g,%g Q%g,%g %g,%g Z" % (c + 4, c + 30, c + 14, c + 50, c + 22, c + 25), fill=RED)
    variants.append(s)
    s = Svg(160, 160)      # heart eyes
    face_base(s, c, c, R)
    s.path(heart(c - 25, c - 12, 15), fill=RED, stroke="#C22848", sw=2)
    s.path(heart(c + 25, c - 12, 15), fill=RED, stroke="#C22848", sw=2)
    s.path("M%g,%g Q%g,%g %g,%g Z" % (c - 26, c + 16, c, c + 52, c + 26, c + 16), fill=INK)
    variants.append(s)
    s = Svg(160, 160)      # laughing, eyes shut
    face_base(s, c, c, R)
    for sx in (-1, 1):
        s.path("M%g,%g L%g,%g L%g,%g" % (c + sx * 12, c - 22, c + sx * 32, c - 13, c + sx * 12, c - 4),
               fill="none", stroke=INK, sw=7)
    s.path("M%g,%g Q%g,%g %g,%g Z" % (c - 36, c + 8, c, c + 64, c + 36, c + 8), fill=INK)
    s.path("M%g,%g Q%g,%g %g,%g Z" % (c - 20, c + 34, c, c + 46, c + 20, c + 34), fill=RED)
    variants.append(s)
    for i, v in enumerate(variants):
        save("Sprites/emoji/happy_%d" % i, v)

    variants = []
    s = Svg(160, 160)      # frown
    face_base(s, c, c, R, sad=True)
    eye(s, c - 24, c - 10, 10)
    eye(s, c + 24, c - 10, 10)
    s.path("M%g,%g Q%g,%g %g,%g" % (c - 24, c + 36, c, c + 16, c + 24, c + 36), fill="none", stroke=INK, sw=7)
    variants.append(s)
    s = Svg(160, 160)      # tear
    face_base(s, c, c, R, sad=True)
    eye(s, c - 24, c - 10, 10)
    eye(s, c + 24, c - 10, 10)
    s.path("M%g,%g Q%g,%g %g,%g" % (c - 20, c + 34, c, c + 20, c + 20, c + 34), fill="none", stroke=INK, sw=7)
    s.path("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
        c + 30, c + 2, c + 22, c + 16, c + 22, c + 24, c + 30, c + 24, c + 38, c + 24, c + 38, c + 16, c + 30,
        c + 2), fill=GEM, stroke=GEM_DEEP, sw=2)
    variants.append(s)
    s = Svg(160, 160)      # worried brows
    face_base(s, c, c, R, sad=True)
    eye(s, c - 24, c - 6, 10)
    eye(s, c + 24, c - 6, 10)
    s.path("M%g,%g L%g,%g M%g,%g L%g,%g" % (c - 38, c - 26, c - 14, c - 34, c + 38, c - 26, c + 14, c - 34),
           fill="none", stroke=INK, sw=6)
    s.ellipse(c, c + 32, 12, 9, fill=INK)
    variants.append(s)
    s = Svg(160, 160)      # dizzy
    face_base(s, c, c, R, sad=True)
    for sx in (-1, 1):
        x = c + sx * 24
        s.path("M%g,%g L%g,%g M%g,%g L%g,%g" % (x - 9, c - 19, x + 9, c - 1, x + 9, c - 19, x - 9, c - 1),
               fill="none", stroke=INK, sw=6)
    s.path("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g" % (c - 22, c + 32, c - 11, c + 22, c, c + 32, c + 11, c + 42,
                                               c + 22, c + 32), fill="none", stroke=INK, sw=6)
    variants.append(s)
    s = Svg(160, 160)      # sleepy / meh
    face_base(s, c, c, R, sad=True)
    for sx in (-1, 1):
        s.path("M%g,%g L%g,%g" % (c + sx * 14, c - 8, c + sx * 34, c - 8), fill="none", stroke=INK, sw=7)
    s.path("M%g,%g L%g,%g" % (c - 16, c + 30, c + 16, c + 30), fill="none", stroke=INK, sw=7)
    variants.append(s)
    for i, v in enumerate(variants):
        save("Sprites/emoji/sad_%d" % i, v)

    # Burst behind the exclamation text.
    s = Svg(420, 160)
    s.path("M20,80 L60,30 L110,52 L160,10 L210,44 L262,8 L300,50 L356,24 L376,70 L410,90 L366,112 L372,146 "
           "L300,126 L250,154 L200,124 L146,152 L110,118 L52,134 L56,102 Z", fill=SHADOW, op=0.3)
    s.path("M20,74 L60,24 L110,46 L160,4 L210,38 L262,2 L300,44 L356,18 L376,64 L410,84 L366,106 L372,140 "
           "L300,120 L250,148 L200,118 L146,146 L110,112 L52,128 L56,96 Z",
           fill=s.lin([(0, "#FFE27A"), (1, ORANGE_BOTTOM)]), stroke=ORANGE_EDGE, sw=6)
    s.path("M70,50 L120,64 L160,30", fill="none", stroke="#FFFFFF", sw=6, op=0.5)
    save("Sprites/fx/woohoo", s)


def hand(s, tap):
    """White glove hand pointing up-left, dark outline; tap adds press ripples."""
    shapes = [
        ("rect", (44, 14, 24, 64, 12)),        # index finger
        ("rect", (38, 56, 66, 62, 24)),        # palm
        ("rect", (66, 48, 20, 36, 10)),        # middle
        ("rect", (82, 54, 18, 32, 9)),         # ring
        ("ellipse", (36, 86, 12, 20)),         # thumb
    ]
    # Outline pass, then fill pass on top so the outline traces the union.
    for op_pass in (0, 1):
        for kind, a in shapes:
            fill = INK if op_pass == 0 else "#FFFFFF"
            sw = 10 if op_pass == 0 else 0
            if kind == "rect":
                s.rect(a[0], a[1], a[2], a[3], a[4], fill=fill, stroke=INK if sw else None, sw=sw)
            else:
                s.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" transform="rotate(-25 %g %g)" fill="%s"%s/>'
                      % (a[0], a[1], a[2], a[3], a[0], a[1], fill,
                         ' stroke="%s" stroke-width="%g"' % (INK, sw) if sw else ""))
    s.rect(48, 18, 16, 14, 6, fill="#FFE9F2")
    s.path("M50,96 Q70,104 92,96", fill="none", stroke="#D8D0EE", sw=4)
    # Cuff of the glove.
    s.rect(34, 104, 74, 20, 9, fill=INK)
    s.rect(38, 107, 66, 13, 6, fill=VIOLET)
    if tap:
        # Press ripples around the fingertip (the hot spot is the tip, top centre of the finger).
        s.path("M38,8 A20,20 0 0 1 74,8", fill="none", stroke="#FFFFFF", sw=4.5, op=0.95)
        s.path("M30,2 A29,29 0 0 1 82,2", fill="none", stroke="#FFFFFF", sw=4, op=0.55)
        s.path("M24,22 L14,18 M88,22 L98,18", fill="none", stroke="#FFFFFF", sw=4.5)


def fx():
    s = Svg(120, 136)
    s.add('<g transform="translate(6 10)">')
    hand(s, False)
    s.add("</g>")
    save("Sprites/fx/finger_drag", s)
    s = Svg(120, 136)
    s.add('<g transform="translate(6 10)">')
    hand(s, True)
    s.add("</g>")
    save("Sprites/fx/finger_tap", s)
    # Finger-trace ring under the finger while it drags.
    s = Svg(80, 80)
    s.circle(40, 40, 30, fill="#FFFFFF", op=0.25)
    s.circle(40, 40, 30, fill="none", stroke="#FFFFFF", sw=4, op=0.8)
    save("Sprites/fx/finger_ring", s)

    # Firework sparks, white so the particle system colours them.
    s = Svg(64, 64)
    s.path(sparkle(32, 32, 30, 0.18), fill="#FFFFFF")
    s.circle(32, 32, 7, fill="#FFFFFF")
    save("Sprites/fx/spark", s)
    s = Svg(32, 32)
    s.circle(16, 16, 15, fill=s.rad([(0, "#FFFFFF", 1), (0.5, "#FFFFFF", 0.8), (1, "#FFFFFF", 0)]))
    save("Sprites/fx/dot", s)
    s = Svg(16, 64)
    s.rect(3, 0, 10, 64, 5, fill=s.lin([(0, "#FFFFFF", 0), (1, "#FFFFFF", 1)]))
    save("Sprites/fx/streak", s)
    s = Svg(40, 24)
    s.rect(2, 2, 36, 20, 5, fill="#FFFFFF")
    save("Sprites/fx/confetti", s)
    s = Svg(48, 48)
    s.path(star_points(24, 25, 22, 10), fill="#FFFFFF", stroke="#FFFFFF", sw=3)
    save("Sprites/fx/star_particle", s)

    # Rating stars: empty slot and the filled star grown over it.
    s = Svg(100, 100)
    s.path(star_points(50, 54, 44, 21), fill=SHADOW, op=0.2, stroke=SHADOW, sw=8)
    s.path(star_points(50, 52, 44, 21), fill="#E4DCF6", stroke="#C9BEE6", sw=8)
    save("Sprites/fx/star_empty", s)
    s = Svg(100, 100)
    s.path(star_points(50, 54, 44, 21), fill=SHADOW, op=0.2, stroke=SHADOW, sw=8)
    s.path(star_points(50, 52, 44, 21), fill=s.lin([(0, COIN_LIGHT), (1, ORANGE_TOP)]), stroke=ORANGE_EDGE,
           sw=7)
    s.path("M34,40 L44,38", fill="none", stroke="#FFFFFF", sw=5, op=0.8)
    save("Sprites/fx/star_full", s)

    # Floating gift icon.
    s = Svg(120, 124)
    s.ellipse(60, 114, 40, 8, fill=SHADOW, op=0.25)
    s.rect(18, 52, 84, 58, 12, fill=s.lin([(0, "#FF8FC0"), (1, PINK)]), stroke="#C8327A", sw=4)
    s.rect(12, 36, 96, 26, 10, fill=s.lin([(0, "#FFB3D4"), (1, "#FF7AB4")]), stroke="#C8327A", sw=4)
    s.rect(51, 36, 18, 74, 0, fill=COIN)
    s.path("M60,36 C44,10 24,16 30,30 C34,38 50,38 60,36 Z", fill=COIN, stroke=COIN_EDGE, sw=4)
    s.path("M60,36 C76,10 96,16 90,30 C86,38 70,38 60,36 Z", fill=COIN, stroke=COIN_EDGE, sw=4)
    s.rect(24, 40, 24, 7, 3.5, fill="#FFFFFF", op=0.5)
    s.path(sparkle(104, 20, 10), fill="#FFFFFF")
    save("Sprites/fx/gift", s)


# ================================================================= orders ===
def orders():
    # Order card: white card with a violet header band (9-slice 40).
    s = Svg(120, 120, slice=(40, 56, 40, 40))
    shadow_rect(s, 0, 0, 120, 112, 30, dy=6, op=0.22)
    s.rect(0, 0, 120, 112, 30, fill="#FFFFFF")
    s.path("M0,30 A30,30 0 0 1 30,0 L90,0 A30,30 0 0 1 120,30 L120,44 L0,44 Z", fill=s.lin([(0, VIOLET_LIGHT), (1, VIOLET)]))
    s.rect(0, 0, 120, 112, 30, fill="none", stroke="#D9CEFF", sw=2)
    save("Sprites/orders/card", s)
    # Empty key slot of the key chain.
    s = Svg(64, 64)
    s.circle(32, 34, 28, fill=SHADOW, op=0.15)
    s.circle(32, 32, 28, fill="#EEE8FF", stroke="#D9CEFF", sw=3)
    s.add('<g transform="translate(12,12) scale(0.625)">')
    key_body(s, 64, dark=True)
    s.add('</g>')
    save("Sprites/orders/key_slot", s)
    # A collected key in its slot.
    s = Svg(64, 64)
    s.circle(32, 34, 28, fill=SHADOW, op=0.18)
    s.circle(32, 32, 28, fill=s.lin([(0, "#FFF4C8"), (1, "#FFE08A")]), stroke=COIN_EDGE, sw=3)
    s.add('<g transform="translate(10,9) scale(0.7)">')
    key_body(s, 64)
    s.add('</g>')
    save("Sprites/orders/key_on", s)
    # Clock of the countdowns.
    s = Svg(56, 56)
    s.circle(28, 30, 24, fill=SHADOW, op=0.2)
    s.circle(28, 28, 24, fill="#FFFFFF", stroke=VIOLET, sw=5)
    s.path("M28,14 L28,28 L38,34", fill="none", stroke=INK, sw=5)
    save("Sprites/orders/clock", s)
    # Queue: three people in a row.
    s = Svg(72, 56)
    for i, (x, c) in enumerate(((16, GREY), (36, VIOLET_LIGHT), (56, VIOLET))):
        s.circle(x, 18, 9, fill=c)
        s.path("M%g,52 C%g,32 %g,32 %g,52 Z" % (x - 14, x - 12, x + 12, x + 14), fill=c)
    save("Sprites/orders/queue", s)
    # Failed activation.
    s = Svg(72, 72)
    s.circle(36, 39, 32, fill=SHADOW, op=0.2)
    s.circle(36, 36, 32, fill=s.lin([(0, "#FF8A9C"), (1, RED)]), stroke="#C8324A", sw=4)
    s.path("M24,24 L48,48 M48,24 L24,48", fill="none", stroke="#FFFFFF", sw=8)
    save("Sprites/orders/failed", s)
    # Verified shield (verification header).
    s = Svg(64, 72)
    s.path("M32,4 L58,14 L58,36 C58,54 44,64 32,70 C20,64 6,54 6,36 L6,14 Z", fill=s.lin([(0, GEM_LIGHT), (1, GEM)]),
           stroke=GEM_DEEP, sw=4)
    s.path("M20,38 L29,47 L45,28", fill="none", stroke="#FFFFFF", sw=7)
    save("Sprites/orders/shield", s)
    # Text entry field (9-slice 30).
    s = Svg(100, 90, slice=(30, 30, 30, 30))
    s.rect(0, 0, 100, 90, 24, fill="#F6F3FF")
    s.rect(1.5, 1.5, 97, 87, 23, fill="none", stroke="#C9BEE6", sw=3)
    save("Sprites/orders/field", s)
    # Envelope of the e-mail step.
    s = Svg(120, 90)
    s.rect(6, 12, 108, 74, 14, fill=SHADOW, op=0.2)
    s.rect(6, 6, 108, 74, 14, fill=s.lin([(0, "#FFFFFF"), (1, "#EDE6FF")]), stroke=VIOLET, sw=4)
    s.path("M12,14 L60,50 L108,14", fill="none", stroke=VIOLET, sw=5)
    save("Sprites/orders/mail", s)


# ================================================================= gifts ===
def gift_box(s, cx, base, w, lid=True, body=True):
    """A pink gift box with a gold ribbon, its bottom edge on `base`; the lid on top."""
    h = w * 0.7
    x0 = cx - w / 2
    if body:
        s.ellipse(cx, base + w * 0.04, w * 0.48, w * 0.07, fill=SHADOW, op=0.25)
        s.rect(x0, base - h, w, h, w * 0.1, fill=s.lin([(0, "#FF8FC0"), (1, PINK)]), stroke="#C8327A",
               sw=w * 0.035)
        s.rect(x0 + w * 0.06, base - h + w * 0.05, w * 0.88, h * 0.16, w * 0.06, fill="#FFFFFF", op=0.22)
        s.rect(cx - w * 0.09, base - h, w * 0.18, h, 0, fill=s.lin([(0, COIN_LIGHT), (1, COIN)]))
        s.rect(cx - w * 0.09, base - h, w * 0.04, h, 0, fill="#FFFFFF", op=0.35)
    if lid:
        lw, lh = w * 1.12, w * 0.28
        top = base - h - lh * 0.7
        # Bow loops, then the lid over their feet.
        s.path("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z"
               % (cx, top + 2, cx - w * 0.14, top - w * 0.36, cx - w * 0.42, top - w * 0.26, cx - w * 0.34,
                  top - w * 0.08, cx - w * 0.28, top + w * 0.02, cx - w * 0.1, top + w * 0.02, cx, top + 2),
               fill=s.lin([(0, COIN_LIGHT), (1, COIN)]), stroke=COIN_EDGE, sw=w * 0.03)
        s.path("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z"
               % (cx, top + 2, cx + w * 0.14, top - w * 0.36, cx + w * 0.42, top - w * 0.26, cx + w * 0.34,
                  top - w * 0.08, cx + w * 0.28, top + w * 0.02, cx + w * 0.1, top + w * 0.02, cx, top + 2),
               fill=s.lin([(0, COIN_LIGHT), (1, COIN)]), stroke=COIN_EDGE, sw=w * 0.03)
        s.rect(cx - lw / 2, top, lw, lh, w * 0.08, fill=s.lin([(0, "#FFB3D4"), (1, "#FF7AB4")]), stroke="#C8327A",
               sw=w * 0.035)
        s.rect(cx - w * 0.1, top, w * 0.2, lh, 0, fill=s.lin([(0, COIN_LIGHT), (1, COIN)]))
        s.circle(cx, top + 1, w * 0.07, fill=COIN, stroke=COIN_EDGE, sw=w * 0.025)
        s.rect(cx - lw / 2 + w * 0.06, top + lh * 0.18, lw * 0.3, lh * 0.24, lh * 0.12, fill="#FFFFFF", op=0.5)


def gifts():
    # The floating icon: the box on a warm halo so it reads over the title bar, with a dollar tag.
    s = Svg(150, 150)
    s.circle(75, 83, 60, fill=SHADOW, op=0.3)
    s.circle(75, 78, 60, fill=s.lin([(0, COIN_LIGHT), (1, ORANGE_TOP)]), stroke="#FFFFFF", sw=5)
    s.ellipse(75, 50, 38, 16, fill="#FFFFFF", op=0.35)
    gift_box(s, 72, 122, 78)
    s.circle(112, 104, 19, fill=s.lin([(0, BILL_LIGHT), (1, BILL)]), stroke=BILL_EDGE, sw=3)
    dollar(s, 112, 104, 20, "#FFFFFF")
    s.path(sparkle(26, 34, 11), fill="#FFFFFF")
    s.path(sparkle(124, 30, 7), fill="#FFFFFF")
    save("Sprites/gifts/gift_icon", s)

    # The gift screen's box, in two pictures so its animation can pop the lid off.
    s = Svg(280, 230)
    gift_box(s, 140, 214, 240, lid=False)
    save("Sprites/gifts/box_body", s)
    s = Svg(300, 180)
    gift_box(s, 150, 322, 240, body=False)
    save("Sprites/gifts/box_lid", s)

    # Game selection: the tile of a game, the gold frame and tick of a picked one, the tap hint.
    s = Svg(200, 220, slice=(48, 48, 48, 56))
    s.rect(6, 14, 188, 200, 40, fill=SHADOW, op=0.25)
    s.rect(6, 16, 188, 190, 40, fill="#D9CCF5")
    s.rect(6, 6, 188, 192, 40, fill=s.lin([(0, "#FFFFFF"), (1, "#F1EAFF")]), stroke="#C9B8F0", sw=4)
    s.rect(22, 16, 156, 34, 17, fill="#FFFFFF", op=0.7)
    save("Sprites/select/tile", s)
    s = Svg(220, 240, slice=(60, 60, 60, 60))
    s.rect(6, 6, 208, 228, 48, fill="none", stroke=COIN, sw=12)
    s.rect(6, 6, 208, 228, 48, fill="none", stroke="#FFF3C4", sw=4)
    s.rect(16, 16, 188, 208, 40, fill="none", stroke=COIN_EDGE, sw=3, op=0.6)
    save("Sprites/select/frame", s)
    s = Svg(72, 72)
    s.circle(36, 39, 31, fill=SHADOW, op=0.25)
    s.circle(36, 36, 31, fill=s.lin([(0, BILL_LIGHT), (1, BILL)]), stroke="#FFFFFF", sw=5)
    s.path("M22,37 L32,47 L51,27", fill="none", stroke="#FFFFFF", sw=8)
    save("Sprites/select/check", s)
    s = Svg(64, 64)
    s.circle(32, 34, 27, fill=SHADOW, op=0.22)
    s.circle(32, 32, 27, fill=s.lin([(0, ORANGE_TOP), (1, ORANGE_BOTTOM)]), stroke="#FFFFFF", sw=4)
    s.path("M32,19 L32,45 M19,32 L45,32", fill="none", stroke="#FFFFFF", sw=7)
    save("Sprites/select/hint", s)


def main():
    global ROOT
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--root", default=os.path.join(here, "..", "..", "assets", "Resources"))
    args = ap.parse_args()
    ROOT = args.root
    board()
    money()
    ui()
    strip()
    boxes()
    cards()
    theme_art()
    diamond_screen()
    emoji()
    fx()
    orders()
    gifts()
    skin_art.draw(sys.modules[__name__])
    print("%d sprites written under %s" % (len(WRITTEN), ROOT))


if __name__ == "__main__":
    main()
