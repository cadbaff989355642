#!/usr/bin/env python3
"""Lays the sprites out the way the screens use them, to judge the art in place.

Writes docs/art/board.png (a level in progress) and docs/art/settlement.png (the
reward card with the multiplier strip). Tinted pieces are recoloured copies of the
white sprites at the game's alpha, exactly what the renderer's tint does to them.
Needs rsvg-convert (the previews use nested SVG, which only the preview renderer
has to understand; the sprites themselves stay plain).

    python3 tools/art/make_previews.py
"""
import math
import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
RES = os.path.join(ROOT, "assets", "Resources")
OUT = os.path.join(ROOT, "docs", "art")


def sprite(rel):
    with open(os.path.join(RES, rel + ".svg"), encoding="utf-8") as f:
        return f.read()


_uid = [0]


def place(rel, x, y, w=None, h=None, tint=None, alpha=1.0, rot=0.0, pivot=(0.5, 0.5)):
    """One sprite as a nested SVG, its pivot at (x, y)."""
    src = sprite(rel)
    vw, vh = [float(v) for v in re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', src).groups()]
    w = w or vw
    h = h or vh
    _uid[0] += 1
    body = re.sub(r'id="g(\d+)"', r'id="p%d_g\1"' % _uid[0], src)
    body = re.sub(r'url\(#g(\d+)\)', r'url(#p%d_g\1)' % _uid[0], body)
    if tint:
        # White and greys become the tint (multiplied), like the renderer's colour mod.
        def mul(m):
            v = int(m.group(1)[:2], 16) / 255.0
            r, g, b = (int(tint[i:i + 2], 16) for i in (1, 3, 5))
            return "#%02X%02X%02X" % (round(r * v), round(g * v), round(b * v))
        body = re.sub(r'#([0-9A-Fa-f]{6})', lambda m: mul(m) if len(set(m.group(1).upper()[i:i + 2] for i in (0, 2, 4))) == 1 else m.group(0), body)
    body = re.sub(r'<svg [^>]*>', '<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 %g %g" '
                  'preserveAspectRatio="none">' % (-pivot[0] * w, -pivot[1] * h, w, h, vw, vh), body, count=1)
    return '<g transform="translate(%g %g) rotate(%g)" opacity="%g">%s</g>' % (x, y, rot, alpha, body)


def place9(rel, x, y, w, h, border):
    """A 9-slice sprite stretched to w x h around its centre (x, y); border = (l, t, r, b)."""
    src = sprite(rel)
    vw, vh = [float(v) for v in re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', src).groups()]
    l, tp, r, b = border
    xs_src = [0, l, vw - r, vw]
    ys_src = [0, tp, vh - b, vh]
    xs_dst = [0, l, w - r, w]
    ys_dst = [0, tp, h - b, h]
    out = []
    for i in range(3):
        for j in range(3):
            sw, sh = xs_src[j + 1] - xs_src[j], ys_src[i + 1] - ys_src[i]
            dw, dh = xs_dst[j + 1] - xs_dst[j], ys_dst[i + 1] - ys_dst[i]
            if sw <= 0 or sh <= 0 or dw <= 0 or dh <= 0:
                continue
            _uid[0] += 1
            body = re.sub(r'id="g(\d+)"', r'id="q%d_g\1"' % _uid[0], src)
            body = re.sub(r'url\(#g(\d+)\)', r'url(#q%d_g\1)' % _uid[0], body)
            body = re.sub(r'<svg [^>]*>', '<svg x="%g" y="%g" width="%g" height="%g" viewBox="%g %g %g %g" '
                          'preserveAspectRatio="none">' % (x - w / 2 + xs_dst[j], y - h / 2 + ys_dst[i], dw, dh,
                                                           xs_src[j], ys_src[i], sw, sh), body, count=1)
            out.append(body)
    return "".join(out)


def page(w, h, parts):
    return '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>' % (
        w, h, w, h, "".join(parts))


def render(svg_text, out_png, width):
    tmp = out_png + ".svg"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", "-w", str(width), tmp, "-o", out_png], check=True)
    os.remove(tmp)


def text(x, y, s, size, color="#FFFFFF", anchor="middle", weight="bold"):
    return ('<text x="%g" y="%g" font-family="DejaVu Sans" font-size="%g" font-weight="%s" fill="%s" '
            'text-anchor="%s">%s</text>' % (x, y, size, weight, color, anchor, s))


# ------------------------------------------------------------------ board ---
LEVEL_COLOUR = "#00AFFF"   # palette entry 2
DIAPHANEITY, TIP_DIAPHANEITY = 0.8, 0.1
CX, CY = 375, 760


def cell_pos(x, y, off=1.0):
    return CX + (off + x) * 100 - 250, CY - ((off + y) * 100 - 250)


def hub(parts, pos, sides, alpha, colour):
    # corners 0 TL, 1 BL, 2 TR, 3 BR, each joined when a chain neighbour is on a side touching it
    touching = {"tl": ("top", "left"), "bl": ("bottom", "left"), "tr": ("top", "right"), "br": ("bottom", "right")}
    offs = {"tl": (-10, -10), "bl": (-10, 10), "tr": (10, -10), "br": (10, 10)}
    for k in ("tl", "bl", "tr", "br"):
        joined = any(s in sides for s in touching[k])
        rel = "Sprites/board/hub_joined" if joined else "Sprites/board/hub_free_" + k
        parts.append(place(rel, pos[0] + offs[k][0], pos[1] + offs[k][1], tint=colour, alpha=alpha))


def side(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    return {(1, 0): "right", (-1, 0): "left", (0, 1): "top", (0, -1): "bottom"}[(dx, dy)]


def solid(colour, alpha):
    # the game draws the path opaque: the colour at its alpha over the white block face
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(round(255 - alpha * (255 - v)) for v in (r, g, b))


def chain(parts, cells, alpha, colour):
    colour, alpha = solid(colour, alpha), 1.0
    for i in range(1, len(cells)):
        b, l = cells[i], cells[i - 1]
        pb, pl = cell_pos(*b), cell_pos(*l)
        dx, dy = pl[0] - pb[0], pl[1] - pb[1]
        rot = math.degrees(math.atan2(-dx, dy))
        # the segment starts 20 units from the block's centre, 2 inside its hub
        parts.append(place("Sprites/board/line", pb[0], pb[1], tint=colour, alpha=alpha, rot=rot,
                           pivot=(0.5, -20.0 / 60.0)))
    for i, c in enumerate(cells):
        sides = []
        if i > 0:
            sides.append(side(c, cells[i - 1]))
        if i + 1 < len(cells):
            sides.append(side(c, cells[i + 1]))
        hub(parts, cell_pos(*c), sides, alpha, colour)


def board_preview():
    parts = [place("Sprites/board/bg", 375, 667)]
    parts.append(place("Sprites/ui/titlebar", 375, 75))
    parts.append(place("Sprites/ui/settings", 60, 80))
    parts.append(place9("Sprites/ui/balance_pill", 250, 80, 220, 72, (36, 0, 60, 0)))
    parts.append(place("Sprites/money/bills", 170, 78, 84, 64))
    parts.append(text(262, 92, "12.50", 30))
    parts.append(place9("Sprites/ui/balance_pill", 500, 80, 220, 72, (36, 0, 60, 0)))
    parts.append(place("Sprites/money/coin", 420, 80, 60, 60))
    parts.append(text(512, 92, "320", 30))
    parts.append(place("Sprites/ui/hint", 690, 80))
    parts.append(text(375, 240, "Level 12", 52))
    parts.append(place9("Sprites/ui/key_board", 375, 330, 360, 72, (36, 0, 36, 0)))
    for i in range(5):
        parts.append(place("Sprites/board/key_slot" if i > 1 else "Sprites/board/key", 247 + i * 64, 330, 52, 52))
    parts.append(place("Sprites/board/plate", CX, CY + 3, 440, 440))
    cells = [(x, y) for y in range(4) for x in range(4) if (x, y) != (3, 0)]
    path = [(0, 0), (1, 0), (2, 0), (2, 1), (1, 1), (0, 1), (0, 2)]
    hint = [(0, 2), (0, 3), (1, 3), (2, 3)]
    for c in cells:
        p = cell_pos(*c)
        parts.append(place("Sprites/board/block", *p))
        if c not in path:
            parts.append(place("Sprites/board/block_deco", *p))
    chain(parts, hint, TIP_DIAPHANEITY * 3, LEVEL_COLOUR)   # faint hint (shown a bit stronger here)
    chain(parts, path, DIAPHANEITY, LEVEL_COLOUR)
    parts.append(place("Sprites/board/start_marker", *cell_pos(0, 0)))
    parts.append(place("Sprites/board/key", *cell_pos(3, 3), 56, 56))
    # the unselected start look, shown beside the board for reference
    parts.append(place("Sprites/board/start_base", 120, 1160, tint=LEVEL_COLOUR))
    parts.append(text(120, 1240, "start", 22))
    parts.append(place("Sprites/board/block_face", 260, 1160))
    parts.append(place("Sprites/fx/finger_drag", 420, 1180))
    parts.append(place("Sprites/emoji/happy_1", 600, 1160, 120, 120))
    render(page(750, 1334, parts), os.path.join(OUT, "board.png"), 750)


def settlement_preview():
    parts = [place("Sprites/board/bg", 375, 667), place("Sprites/ui/mask", 375, 667, 750, 1334)]
    parts.append(place("Sprites/ui/light", 375, 420, 640, 640))
    parts.append(place9("Sprites/ui/panel", 375, 700, 650, 640, (40, 40, 40, 48)))
    parts.append(place9("Sprites/ui/ribbon", 375, 400, 460, 92, (46, 0, 46, 0)))
    parts.append(text(375, 412, "Level Complete", 38))
    parts.append(place("Sprites/settle/bill_pile", 375, 540))
    parts.append(text(375, 680, "+0.35", 64, "#3B1A6B"))
    parts.append(place("Sprites/settle/strip", 375, 780, 560, 62))
    parts.append(place9("Sprites/settle/strip_frame", 375, 780, 580, 82, (24, 24, 24, 24)))
    parts.append(place("Sprites/settle/pointer", 375, 736, 40, 48))
    parts.append(place9("Sprites/ui/btn_primary", 375, 900, 420, 122, (55, 0, 55, 0)))
    parts.append(place("Sprites/ui/ad_icon", 230, 894))
    parts.append(text(400, 910, "Claim x2.5", 40))
    parts.append(text(375, 1060, "No, thanks", 28, "#FFFFFF"))
    parts.append(place9("Sprites/ui/progress_back", 375, 1160, 520, 40, (20, 0, 20, 0)))
    parts.append(place9("Sprites/ui/progress_fill", 280, 1160, 330, 40, (20, 0, 20, 0)))
    parts.append(place("Sprites/box/box_closed", 650, 1150, 120, 120))
    parts.append(place("Sprites/ui/close", 690, 250))
    render(page(750, 1334, parts), os.path.join(OUT, "settlement.png"), 750)


if __name__ == "__main__":
    board_preview()
    settlement_preview()
