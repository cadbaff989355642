"""Sprites of the skin screen and its claim dialog, drawn with the shapes and palette of
make_sprites.py (which calls draw() with itself as `a`)."""
import math


def draw(a):
    Svg, save, pill, sparkle = a.Svg, a.save, a.pill, a.sparkle
    SHADOW, INK = a.SHADOW, a.INK

    # Card frame, 9-slice: a white card with a soft shadow and a violet inner line.
    s = Svg(120, 132, slice=(44, 44, 44, 52))
    s.rect(0, 10, 120, 120, 34, fill=SHADOW, op=0.28)
    s.rect(0, 4, 120, 120, 34, fill="#D9CEFF")
    s.rect(0, 0, 120, 120, 34, fill="#FFFFFF")
    s.rect(8, 8, 104, 104, 28, fill="none", stroke="#EEE8FF", sw=4)
    save("Sprites/skins/card_frame", s)
    # Complete card: gold rim and a warm glow inside.
    s = Svg(120, 132, slice=(44, 44, 44, 52))
    s.rect(0, 10, 120, 120, 34, fill=SHADOW, op=0.28)
    s.rect(0, 4, 120, 120, 34, fill=a.COIN_DEEP)
    s.rect(0, 0, 120, 120, 34, fill=s.lin([(0, a.COIN_LIGHT), (1, a.COIN)]))
    s.rect(8, 8, 104, 104, 28, fill="#FFFBEA")
    s.rect(8, 8, 104, 104, 28, fill="none", stroke="#FFFFFF", sw=3, op=0.8)
    save("Sprites/skins/card_frame_full", s)

    # Stage behind the skin picture on a card (9-slice), one per fill state.
    for name, top, bottom in (("stage_empty", "#E4E0EE", "#C9C3DA"), ("stage", "#E9E1FF", "#C9B6FF"),
                              ("stage_full", "#FFF1B8", "#FFC93C")):
        s = Svg(96, 96, slice=(30, 30, 30, 30))
        s.rect(0, 0, 96, 96, 26, fill=s.lin([(0, top), (1, bottom)]))
        s.circle(48, 40, 40, fill=s.rad([(0, "#FFFFFF", 0.55), (1, "#FFFFFF", 0)]))
        save("Sprites/skins/" + name, s)

    # Progress track and fills (fills are drawn filled from the left, at native width).
    s = Svg(260, 34, slice=(17, 0, 17, 0))
    s.rect(0, 2, 260, 32, 16, fill="#2A1060", op=0.2)
    s.rect(0, 0, 260, 32, 16, fill="#E6DEFA")
    s.rect(0, 0, 260, 32, 16, fill="none", stroke="#D2C4F5", sw=2)
    save("Sprites/skins/bar_back", s)
    for name, top, bottom in (("bar_fill", "#C29BFF", a.VIOLET), ("bar_fill_full", a.COIN_LIGHT, a.ORANGE_TOP)):
        s = Svg(260, 32)
        s.rect(0, 0, 260, 32, 16, fill=s.lin([(0, top), (1, bottom)]))
        s.rect(10, 4, 240, 9, 4.5, fill="#FFFFFF", op=0.35)
        save("Sprites/skins/" + name, s)

    # Seal of a complete skin: a gold rosette with a tick.
    s = Svg(96, 96)
    pts = []
    for k in range(24):
        r = 46 if k % 2 == 0 else 40

        ang = math.radians(k * 15 - 90)
        pts.append("%g,%g" % (48 + r * math.cos(ang), 48 + r * math.sin(ang)))
    s.path("M" + " L".join(pts) + " Z", fill=a.COIN_DEEP)
    s.circle(48, 48, 37, fill=a.COIN_EDGE)
    s.circle(48, 46, 35, fill=a.COIN)
    s.circle(48, 44, 27, fill=a.COIN_LIGHT, op=0.55)
    s.path("M31,49 L44,62 L67,37", fill="none", stroke=a.COIN_DEEP, sw=13)
    s.path("M31,47 L44,60 L67,35", fill="none", stroke="#FFFFFF", sw=9)
    s.path(sparkle(80, 16, 10), fill="#FFFFFF")
    save("Sprites/skins/full_badge", s)

    # No claims left today: a grey pill (9-slice) and a moon-and-clock icon.
    s = Svg(200, 80, slice=(40, 0, 40, 0))
    s.rect(0, 6, 200, 72, 36, fill=a.GREY_EDGE)
    s.rect(0, 0, 200, 72, 36, fill=s.lin([(0, a.GREY_LIGHT), (1, a.GREY)]))
    s.rect(20, 6, 160, 18, 9, fill="#FFFFFF", op=0.3)
    save("Sprites/skins/no_claims", s)
    s = Svg(56, 56)
    s.circle(28, 30, 24, fill=SHADOW, op=0.2)
    s.circle(28, 28, 24, fill="#FFFFFF")
    s.circle(28, 28, 18, fill="none", stroke=a.GREY_EDGE, sw=4)
    s.path("M28,18 L28,29 L36,34", fill="none", stroke=INK, sw=4.5)
    save("Sprites/skins/clock", s)

    # Highlight under the selected theme tab.
    s = Svg(280, 110)
    s.ellipse(140, 55, 138, 52, fill=s.rad([(0, "#FFFFFF", 0.55), (0.7, "#FFFFFF", 0.12), (1, "#FFFFFF", 0)]))
    s.rect(70, 98, 140, 10, 5, fill="#FFFFFF")
    save("Sprites/skins/tab_glow", s)

    # Page well under the cards (9-slice): a translucent rounded plate on the background.
    s = Svg(96, 96, slice=(40, 40, 40, 40))
    s.rect(0, 0, 96, 96, 40, fill="#FFFFFF", op=0.1)
    s.rect(0, 0, 96, 96, 40, fill="none", stroke="#FFFFFF", sw=2, op=0.18)
    save("Sprites/skins/page_well", s)

    # Claim dialog: a star burst behind the card and the piece-count tag.
    s = Svg(520, 520)
    for k in range(16):
        a0, a1 = math.radians(k * 22.5 - 5), math.radians(k * 22.5 + 5)
        s.path("M260,260 L%g,%g L%g,%g Z" % (260 + 260 * math.cos(a0), 260 + 260 * math.sin(a0),
                                            260 + 260 * math.cos(a1), 260 + 260 * math.sin(a1)),
               fill="#FFE488", op=0.35)
    s.circle(260, 260, 170, fill=s.rad([(0, "#FFF6C8", 0.9), (0.6, "#FFE488", 0.35), (1, "#FFE488", 0)]))
    save("Sprites/skins/burst", s)
    s = Svg(220, 84, slice=(42, 0, 42, 0))
    pill(s, 0, 0, 220, 74, "#FF8FC0", a.PINK, "#C8327A", edge_h=7)
    save("Sprites/skins/count_tag", s)
