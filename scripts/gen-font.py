#!/usr/bin/env python3
"""Generates translator/FontData.cpp, the translator's built-in stroke font.

The glyphs are designed here by hand on the font grid: capitals and digits
fill X 0..32 and Y 0..32, lower case is 24 high (bowls X 4..28), descenders
reach -8, accents over small letters sit in 30..38 and over capitals in
38..46, the cell is 48 x 64. A design is a list of strokes (polylines in
absolute grid points); the encoder turns them into pen marks and relative
steps and shares identical glyphs between sets.

    scripts/gen-font.py                  write translator/FontData.cpp
    scripts/gen-font.py --check          fail if FontData.cpp is not what it would write
    scripts/gen-font.py --preview DIR    also draw every set to DIR/set-N.png
"""

import argparse
import math
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "translator", "FontData.cpp")

PEN_DOWN, PEN_UP = 99, -99
SMOOTHING = 4 / 3
MIN_X, MAX_X, MIN_Y, MAX_Y = -48, 48, -12, 46
SET_ORDER = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39]


# ---------------------------------------------------------------- geometry

class Glyph:
    def __init__(self, strokes, flag=0):
        self.strokes = strokes
        self.flag = flag


def pts(text):
    """'x,y x,y ...' -> list of points."""
    return [tuple(float(v) for v in p.split(",")) for p in text.split()]


def arc(cx, cy, rx, ry, a0, a1, n=None):
    """Points on an ellipse from angle a0 to a1 (degrees, counter-clockwise
    when a1 > a0); about one segment per 30 degrees unless n is given. Large
    curves get a third more segments so that they stay round at large sizes."""
    if n is None:
        n = max(1, round(abs(a1 - a0) / 30))
    if max(rx, ry) >= 10:
        n = round(n * SMOOTHING)
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def stroke(*parts):
    """One polyline from point strings and point lists, in order."""
    out = []
    for part in parts:
        out.extend(pts(part) if isinstance(part, str) else part)
    return out


def g(*strokes, flag=0):
    """A glyph from strokes; a bare string is a stroke of its own."""
    return Glyph([pts(s) if isinstance(s, str) else s for s in strokes], flag)


def combine(*glyphs, flag=0):
    return Glyph([s for gl in glyphs for s in gl.strokes], flag)


def transform(glyph, fn, flag=None):
    return Glyph([[fn(x, y) for x, y in s] for s in glyph.strokes],
                 glyph.flag if flag is None else flag)


def moved(glyph, dx, dy):
    return transform(glyph, lambda x, y: (x + dx, y + dy))


def scaled(glyph, s, ox=0, oy=0):
    """Scaled by s about (0, 0), then moved to (ox, oy)."""
    return transform(glyph, lambda x, y: (x * s + ox, y * s + oy))


def turned(glyph, cx, cy):
    """Turned half a circle about (cx, cy)."""
    return transform(glyph, lambda x, y: (2 * cx - x, 2 * cy - y))


def mirrored(glyph, axis=16):
    return transform(glyph, lambda x, y: (2 * axis - x, y))


def with_flag(glyph, flag):
    return Glyph(glyph.strokes, flag)


def dot(x, y):
    """The dot of the full stop: a 3 x 2 box with its lower left at (x, y)."""
    return stroke(f"{x},{y} {x},{y + 2} {x + 3},{y + 2} {x + 3},{y} {x},{y}")


def s_curve(left, right, bottom, top):
    """An S: two stacked bowls joined in the middle."""
    cx, rx = (left + right) / 2, (right - left) / 2
    mid, ry = (top + bottom) / 2, (top - bottom) / 4
    return stroke(arc(cx, mid + ry, rx, ry, 20, 270, 8),
                  arc(cx, mid - ry, rx, ry, 90, -160, 8))


# ---------------------------------------------------------------- set 0

def circle(cx, cy, rx, ry, start=0, n=12):
    return arc(cx, cy, rx, ry, start, start + 360, n)


BOWL = (16, 12, 12, 12)  # the round part of lower-case a b d g o p q


ASCII = {
    " ": g(),
    "!": g("16,32 16,10", dot(15, 0)),
    '"': g("10,32 10,24", "22,24 22,32"),
    "#": g("10,2 10,30", "22,30 22,2", "2,10 30,10", "30,22 2,22"),
    "$": g(s_curve(3, 29, 2, 30), "16,36 16,-4"),
    "%": g("4,0 28,32", circle(8, 26, 5, 6, 0, 8), circle(24, 6, 5, 6, 180, 8)),
    "&": g("30,0 9,22 8,27 11,31 16,32 20,29 20,25 17,21 4,12 2,7 5,2 11,0 18,1 24,6 28,12"),
    "'": g("16,32 16,24"),
    "(": g("20,36 14,29 12,16 14,3 20,-4"),
    ")": g("12,36 18,29 20,16 18,3 12,-4"),
    "*": g("16,6 16,26", "7,11 25,21", "7,21 25,11"),
    "+": g("16,4 16,28", "4,16 28,16"),
    ",": g("18,0 15,0 15,2 18,2 18,-2 15,-6"),
    "-": g("0,16 32,16"),
    ".": g("15,0 15,2 18,2 18,0 15,0"),
    "/": g("4,-4 28,36"),
    "0": g(circle(16, 16, 12, 16, 90)),
    "1": g("8,20 20,32 20,0", "8,0 28,0"),
    "2": g(stroke(arc(16, 23, 15, 9, 160, -35, 7), "0,0 32,0")),
    "3": g(stroke(arc(16, 24, 14, 8, 150, -90, 8), arc(16, 8, 15, 8, 90, -150, 8))),
    "4": g("24,0 24,32 0,10 32,10"),
    "5": g(stroke("30,32 4,32 2,17", arc(16, 10, 15, 10, 140, -150, 10))),
    "6": g(stroke(arc(17, 16, 15, 16, 60, 180, 4), "2,10", arc(16, 10, 14, 10, 180, 540, 12))),
    "7": g("0,32 32,32 8,0"),
    "8": g(stroke(arc(16, 24, 13, 8, 270, 630, 12), arc(16, 8, 15, 8, 90, -270, 12))),
    ":": g(dot(15, 0), dot(15, 18)),
    ";": g("18,0 15,0 15,2 18,2 18,-2 15,-6", dot(15, 18)),
    "<": g("28,28 4,16 28,4"),
    "=": g("4,10 28,10", "28,22 4,22"),
    ">": g("4,28 28,16 4,4"),
    "?": g(stroke(arc(16, 24, 14, 8, 160, -70, 8), "16,14 16,9"), dot(15, 0)),
    "@": g(stroke(circle(16, 15, 6, 7, 0, 8)),
           stroke("22,22 22,10 25,8 29,10", arc(16, 16, 16, 16, -15, 290, 11))),
    "A": g("0,0 16,32 32,0", "28,8 4,8"),
    "B": g(stroke("0,16 24,16", arc(24, 8, 8, 8, 90, -90, 6), "0,0 0,32 22,32",
                  arc(22, 24, 10, 8, 90, -90, 6))),
    "C": g(arc(16, 16, 16, 16, 45, 315, 9)),
    "D": g(stroke("0,0 0,32 14,32", arc(14, 16, 18, 16, 90, -90, 6), "0,0")),
    "E": g("32,32 0,32 0,0 32,0", "0,16 22,16"),
    "F": g("32,32 0,32 0,0", "0,16 22,16"),
    "G": g(stroke(arc(16, 16, 16, 16, 45, 360, 10), "18,16")),
    "H": g("0,0 0,32", "32,32 32,0", "0,16 32,16"),
    "I": g("8,32 24,32", "16,32 16,0", "8,0 24,0"),
    "J": g(stroke("32,32 32,10", arc(16, 10, 16, 10, 0, -180, 6))),
    "K": g("0,0 0,32", "32,32 0,10", "10,17 32,0"),
    "L": g("0,32 0,0 32,0"),
    "M": g("0,0 0,32 16,10 32,32 32,0"),
    "N": g("0,0 0,32 32,0 32,32"),
    "O": g(circle(16, 16, 16, 16, 90)),
    "P": g(stroke("0,0 0,32 20,32", arc(20, 23, 12, 9, 90, -90, 6), "0,14")),
    "Q": g(circle(16, 16, 16, 16, 90), "20,8 32,-4"),
    "R": g(stroke("0,0 0,32 20,32", arc(20, 23, 12, 9, 90, -90, 6), "0,14"), "18,14 32,0"),
    "S": g(s_curve(0, 32, 0, 32)),
    "T": g("0,32 32,32", "16,32 16,0"),
    "U": g(stroke("0,32 0,10", arc(16, 10, 16, 10, 180, 360, 6), "32,32")),
    "V": g("0,32 16,0 32,32"),
    "W": g("0,32 8,0 16,22 24,0 32,32"),
    "X": g("0,0 32,32", "0,32 32,0"),
    "Y": g("0,32 16,16 32,32", "16,16 16,0"),
    "Z": g("0,32 32,32 0,0 32,0"),
    "[": g("22,36 12,36 12,-4 22,-4"),
    "\\": g("4,36 28,-4"),
    "]": g("10,36 20,36 20,-4 10,-4"),
    "^": g("8,22 16,32 24,22"),
    "_": g("0,-6 48,-6"),
    "`": g("12,32 20,24"),
    "a": g(stroke("28,24 28,12", circle(*BOWL), "28,0")),
    "b": g(stroke("4,32 4,12", circle(*BOWL, 180), "4,0")),
    "c": g(arc(*BOWL, 40, 320, 9)),
    "d": g(stroke("28,32 28,12", circle(*BOWL), "28,0")),
    "e": g(stroke("4,12 28,12", arc(*BOWL, 0, 320, 11))),
    "f": g("28,30 24,32 20,32 16,28 16,0", "8,24 26,24"),
    "g": g(stroke("28,24 28,12", circle(*BOWL), "28,0", arc(16, 0, 12, 8, 0, -160, 5))),
    "h": g("4,32 4,0", stroke("4,12", arc(*BOWL, 180, 0, 6), "28,0")),
    "i": g("16,24 16,0", dot(15, 30)),
    "j": g(stroke("18,24 18,0", arc(11, 0, 7, 8, 0, -160, 5)), dot(17, 30)),
    "k": g("4,32 4,0", "26,24 4,8", "12,14 28,0"),
    "l": g("10,32 16,32 16,0", "10,0 22,0"),
    "m": g("0,0 0,24", stroke("0,16", arc(8, 16, 8, 8, 180, 0, 4), "16,0"),
           stroke("16,16", arc(24, 16, 8, 8, 180, 0, 4), "32,0")),
    "n": g("4,0 4,24", stroke("4,12", arc(*BOWL, 180, 0, 6), "28,0")),
    "o": g(circle(*BOWL)),
    "p": g("4,24 4,-8", circle(*BOWL, 180)),
    "q": g("28,24 28,-8", circle(*BOWL)),
    "r": g("6,0 6,24", stroke("6,12", arc(18, 12, 12, 12, 180, 70, 4))),
    "s": g(s_curve(4, 28, 0, 24)),
    "t": g(stroke("12,32 12,5", arc(17, 5, 5, 5, 180, 270, 3), "24,0"), "4,24 24,24"),
    "u": g("28,24 28,0", stroke("4,24 4,12", arc(*BOWL, 180, 360, 6))),
    "v": g("4,24 16,0 28,24"),
    "w": g("0,24 8,0 16,16 24,0 32,24"),
    "x": g("4,0 28,24", "4,24 28,0"),
    "y": g("4,24 16,0", "28,24 13,-6 10,-8 6,-8"),
    "z": g("4,24 28,24 4,0 28,0"),
    "{": g("22,36 18,35 16,32 16,20 13,17 10,16 13,15 16,12 16,0 18,-3 22,-4"),
    "|": g("16,36 16,-4"),
    "~": g("6,14 10,18 14,18 18,14 22,14 26,18"),
    "\x7f": g(),
}
ASCII["}"] = mirrored(ASCII["{"])
ASCII["9"] = turned(ASCII["6"], 16, 16)


# ---------------------------------------------------------------- accents

# Placed over a small letter; over a capital they sit 8 units higher.
ACCENT = {
    "grave": g("10,38 22,30"),
    "acute": g("10,30 22,38"),
    "circumflex": g("8,30 16,38 24,30"),
    "caron": g("8,38 16,30 24,38"),
    "tilde": g("6,32 10,36 14,36 18,32 22,32 26,36"),
    "diaeresis": g(dot(9, 32), dot(20, 32)),
    "ring": g(circle(16, 34, 5, 4, 270, 8)),
    "macron": g("6,34 26,34"),
    "cedilla": g("16,0 15,-4 20,-6 19,-9 13,-10"),
}


def accented(base, accent, capital):
    mark = ACCENT[accent]
    if capital and accent != "cedilla":
        mark = moved(mark, 0, 8)
    return combine(base, mark)


def overstrike(accent):
    return with_flag(ACCENT[accent], 2)


DOTLESS_I = g("16,24 16,0")

LETTERS = dict(ASCII)
for base, marks in {
    "A": "À grave Á acute Â circumflex Ã tilde Ä diaeresis Å ring",
    "a": "à grave á acute â circumflex ã tilde ä diaeresis å ring",
    "E": "È grave É acute Ê circumflex Ë diaeresis",
    "e": "è grave é acute ê circumflex ë diaeresis",
    "I": "Ì grave Í acute Î circumflex Ï diaeresis",
    "ı": "ì grave í acute î circumflex ï diaeresis",
    "O": "Ò grave Ó acute Ô circumflex Õ tilde Ö diaeresis",
    "o": "ò grave ó acute ô circumflex õ tilde ö diaeresis",
    "U": "Ù grave Ú acute Û circumflex Ü diaeresis",
    "u": "ù grave ú acute û circumflex ü diaeresis",
    "C": "Ç cedilla", "c": "ç cedilla",
    "N": "Ñ tilde", "n": "ñ tilde",
    "S": "Š caron", "s": "š caron",
    "Y": "Ÿ diaeresis", "y": "ÿ diaeresis",
}.items():
    glyph = DOTLESS_I if base == "ı" else ASCII[base]
    words = marks.split()
    for name, accent in zip(words[0::2], words[1::2]):
        LETTERS[name] = accented(glyph, accent, base.isupper())

SYMBOLS = {
    # spacing accents
    "´": ACCENT["acute"], "ˋ": ACCENT["grave"], "ˆ": ACCENT["circumflex"],
    "¨": ACCENT["diaeresis"], "˜": ACCENT["tilde"],
    "‾": g("0,36 48,36"),
    "’": g("18,32 15,32 15,30 18,30 18,28 15,24"),
    "°": g(circle(16, 26, 7, 6, 270, 8)),
    "¡": g(dot(15, 22), "16,14 16,-8"),
    "¤": g(circle(16, 14, 9, 9, 45, 8), "3,1 9,7", "23,7 29,1", "29,27 23,21", "9,21 3,27"),
    "£": g("28,28 25,32 19,32 15,28 14,20 14,6 10,2 4,0 32,0", "6,16 24,16"),
    "₤": g("28,28 25,32 19,32 15,28 14,20 14,6 10,2 4,0 32,0", "6,19 24,19", "6,13 24,13"),
    "¥": g("0,32 16,16 32,32", "16,16 16,0", "4,14 28,14", "4,8 28,8"),
    "§": g(stroke(arc(16, 27, 10, 5, 10, 270, 7), arc(16, 17, 10, 5, 90, -90, 6),
                  arc(16, 7, 10, 5, 90, -170, 7)),
           stroke(arc(16, 17, 10, 5, 270, 90, 6))),
    "ƒ": g("28,30 24,32 20,32 16,28 14,0 12,-4 8,-8 4,-8", "8,18 26,18"),
    "¢": g(arc(16, 12, 11, 11, 40, 320, 9), "16,28 16,-4"),
    "Ø": g(circle(16, 16, 16, 16, 90), "2,-2 30,34"),
    "ø": g(circle(*BOWL), "4,-2 28,26"),
    "Æ": g("0,0 16,32 32,32", "16,32 16,0 32,0", "16,16 28,16", "5,10 16,10"),
    "æ": g(stroke("16,24 16,12", circle(8, 12, 8, 12, 0, 10), "16,0"),
           stroke("16,12 32,12", arc(24, 12, 8, 12, 0, 320, 9))),
    "ß": g("4,0 4,26 7,31 12,32 17,31 20,27 19,22 13,19 22,16 26,11 26,6 22,1 16,0 12,1"),
    "Ð": g(stroke("0,0 0,32 14,32", arc(14, 16, 18, 16, 90, -90, 6), "0,0"), "-4,16 8,16"),
    "ð": g(stroke("12,32 22,26 27,18", circle(16, 10, 12, 10, 30)), "14,25 25,31"),
    "Þ": g("0,0 0,32", stroke("0,24 20,24", arc(20, 16, 12, 8, 90, -90, 6), "0,8")),
    "þ": g("4,32 4,-8", circle(*BOWL, 180)),
    "ª": g(stroke("22,30 22,24", circle(16, 24, 6, 6, 0, 8), "22,18"), "8,12 24,12"),
    "º": g(circle(16, 24, 6, 6, 0, 8), "8,12 24,12"),
    "«": g("14,22 4,12 14,2", "28,22 18,12 28,2"),
    "»": g("4,22 14,12 4,2", "18,22 28,12 18,2"),
    "■": g("6,6 6,26 26,26 26,6 6,6 6,8 26,8 26,10 6,10 6,12 26,12 26,14 6,14 6,16 "
           "26,16 26,18 6,18 6,20 26,20 26,22 6,22 6,24 26,24"),
    "±": g("16,10 16,30", "4,20 28,20", "4,2 28,2"),
    "—": g("0,16 48,16"),
}
SYMBOLS["¿"] = turned(ASCII["?"], 16.5, 12)
SYMBOLS["¼"] = combine(scaled(ASCII["1"], 0.5, 0, 16), g("4,0 28,32"),
                       scaled(ASCII["4"], 0.5, 16, 0))
SYMBOLS["½"] = combine(scaled(ASCII["1"], 0.5, 0, 16), g("4,0 28,32"),
                       scaled(ASCII["2"], 0.5, 16, 0))
LETTERS.update(SYMBOLS)

OVERSTRIKE = {name: overstrike(name) for name in ACCENT}
OVERSTRIKE["underline"] = g("0,-6 48,-6", flag=2)


# ---------------------------------------------------------------- set 5

# Markers, centred on the pen: 32 wide and 24 high, about square at the
# default character size.
SQUARE = "0,0 0,12 -16,12 -16,-12 16,-12 16,12 0,12"
RING = circle(0, 0, 16, 12, 90)
PLUS = ["-16,0 16,0", "0,12 0,-12"]
CROSS = ["-11,-9 11,9", "-11,9 11,-9"]
BOX = "-16,-12 -16,12 16,12 16,-12 -16,-12"
DIAMOND = "0,-12 16,0 0,12 -16,0 0,-12"
STAR = [(16 * math.cos(math.radians(90 + 144 * k)), 12 * math.sin(math.radians(90 + 144 * k)))
        for k in range(6)]

MARKERS = [
    g(SQUARE, flag=1),
    g(RING, flag=1),
    g("-16,-12 16,-12 0,12 -16,-12", flag=1),
    g(*PLUS, flag=1),
    g("-16,-12 16,12", "-16,12 16,-12", flag=1),
    g(DIAMOND, flag=1),
    g(*PLUS, *CROSS, flag=1),
    g("-16,12 16,12 0,-12 -16,12", flag=1),
    g("-16,12 16,12 -16,-12 16,-12 -16,12", flag=1),
    g(BOX, "-16,-12 16,12", "-16,12 16,-12", flag=1),
    g(RING, *PLUS, flag=1),
    g(STAR, flag=1),
    g(BOX, *PLUS, flag=1),
    g(RING, *CROSS, flag=1),
    g("-16,-12 -16,12 16,-12 16,12 -16,-12", flag=1),
    g("-3,-2 3,-2 3,2 -3,2 -3,-2", flag=1),
    g(DIAMOND, *PLUS, flag=1),
]

MATH = [
    SYMBOLS["±"],
    g("6,6 26,26", "26,6 6,26"),                                    # ×
    g("4,16 28,16", dot(15, 24), dot(15, 6)),                       # ÷
    g("4,10 28,10", "28,22 4,22", "8,2 24,30"),                     # ≠
    g("0,36 48,36", flag=2),                                        # overline
    g("4,8 8,12 12,12 20,8 24,8 28,12", "4,18 8,22 12,22 20,18 24,18 28,22"),  # ≈
    g("28,28 4,18 28,8", "4,2 28,2"),                               # ≤
    g("4,28 28,18 4,8", "4,2 28,2"),                                # ≥
    g(stroke(circle(8, 16, 8, 6, 0, 8)), stroke(circle(24, 16, 8, 6, 180, 8))),  # ∞
    g("2,14 6,16 12,0 20,34 32,34"),                                # √
    g("26,33 23,36 19,35 17,30 15,2 13,-3 9,-4 6,-1"),              # ∫
    g("30,32 2,32 18,16 2,0 30,0"),                                 # Σ
    g(stroke(circle(14, 9, 11, 9, 0), "25,20 22,28 16,32 10,31 6,28")),  # ∂
    g("0,32 32,32 16,0 0,32"),                                      # ∇
    g("2,24 30,24", "10,24 8,0", "22,24 22,4 26,0"),               # π
    SYMBOLS["°"],
    g("4,-8 4,24", "28,24 28,0", stroke("4,12", arc(*BOWL, 180, 360, 6))),  # µ
    g(stroke("2,0 10,0", arc(16, 18, 14, 14, -120, 300, 14), "22,0 30,0")),  # Ω
    g("0,0 16,32 32,0 0,0"),                                        # Δ
    g("4,8 28,8", "28,16 4,16", "4,24 28,24"),                      # ≡
    g("28,24 4,4 30,4"),                                            # ∠
    g("4,16 28,16", "20,22 28,16 20,10"),                           # →
    g("28,16 4,16", "12,22 4,16 12,10"),                            # ←
    g("16,2 16,30", "10,22 16,30 22,22"),                           # ↑
    g("16,30 16,2", "10,10 16,2 22,10"),                            # ↓
    g("4,0 28,0", "16,0 16,28"),                                    # ⊥
]


# ---------------------------------------------------------------- set 8

KANA = {
    "ｱ": g("2,30 30,30 26,24 18,18", "16,22 16,12 12,5 4,0"),
    "ｲ": g("28,32 18,22 4,14", "18,23 18,0"),
    "ｳ": g("16,32 16,26", "4,18 4,26 28,26 28,20 24,10 16,4 8,0"),
    "ｴ": g("6,28 26,28", "16,28 16,2", "2,2 30,2"),
    "ｵ": g("2,24 30,24", "20,32 20,4 18,0 14,0", "20,24 12,12 2,4"),
    "ｶ": g("14,32 13,18 9,8 3,0", "4,24 28,24 27,10 24,2 20,0 16,2"),
    "ｷ": g("4,22 28,26", "2,12 30,16", "14,32 18,0"),
    "ｸ": g("12,32 8,24 2,18", "10,28 28,28 24,16 16,6 6,0"),
    "ｹ": g("10,32 6,24 2,18", "8,26 30,26", "20,26 18,14 14,6 8,0"),
    "ｺ": g("4,26 28,26 28,2 4,2"),
    "ｻ": g("2,22 30,22", "10,30 10,12", "22,30 22,14 20,6 14,0"),
    "ｼ": g("4,28 10,25", "2,19 8,16", "4,2 14,6 22,12 30,24"),
    "ｽ": g("4,28 26,28 20,16 12,8 2,0", "16,12 30,0"),
    "ｾ": g("2,18 30,22 24,14", "12,32 12,4 16,1 28,1"),
    "ｿ": g("4,26 10,16", "28,28 24,16 16,6 6,0"),
    "ﾀ": g("12,32 8,24 2,18", "10,28 28,28 24,16 16,6 6,0", "10,18 22,12"),
    "ﾁ": g("26,32 6,27", "2,20 30,20", "17,28 17,8 14,2 8,0"),
    "ﾂ": g("2,26 6,18", "12,28 16,20", "30,28 26,16 18,6 8,0"),
    "ﾃ": g("6,28 26,28", "2,20 30,20", "16,20 16,10 12,4 6,0"),
    "ﾄ": g("10,32 10,0", "10,18 26,12"),
    "ﾅ": g("2,22 30,22", "18,32 18,12 14,4 6,0"),
    "ﾆ": g("6,26 26,26", "2,4 30,4"),
    "ﾇ": g("4,28 26,28 22,18 14,8 2,0", "10,20 28,2"),
    "ﾈ": g("16,32 16,27", "4,26 26,26 14,14 2,6", "16,16 16,0", "20,12 28,6"),
    "ﾉ": g("26,32 22,18 14,8 2,0"),
    "ﾊ": g("10,26 6,12 2,4", "20,26 26,14 30,4"),
    "ﾋ": g("6,32 6,4 10,1 28,1", "6,18 26,24"),
    "ﾌ": g("4,28 28,28 24,16 16,6 6,0"),
    "ﾍ": g("2,12 10,22 30,4"),
    "ﾎ": g("4,24 28,24", "16,32 16,2 12,0", "10,16 4,6", "22,16 28,6"),
    "ﾏ": g("2,28 30,28 22,18 14,10", "10,16 20,2"),
    "ﾐ": g("8,30 24,26", "8,20 22,16", "6,10 26,4"),
    "ﾑ": g("14,32 4,4 28,6", "22,16 28,2"),
    "ﾒ": g("26,30 20,16 12,6 4,0", "8,20 28,4"),
    "ﾓ": g("6,28 26,28", "2,16 30,16", "14,28 14,4 18,1 28,1"),
    "ﾔ": g("2,20 30,24 24,16", "10,32 16,0"),
    "ﾕ": g("6,24 24,24 24,4", "2,4 30,4"),
    "ﾖ": g("4,28 28,28 28,2 4,2", "6,15 28,15"),
    "ﾗ": g("6,30 26,30", "2,20 28,20 24,10 16,4 6,0"),
    "ﾘ": g("8,28 8,12", "24,30 24,14 20,6 12,0"),
    "ﾙ": g("10,30 10,16 6,6 2,0", "18,30 18,2 30,12"),
    "ﾚ": g("8,30 8,2 28,14"),
    "ﾛ": g("4,28 28,28 28,2 4,2 4,28"),
    "ﾜ": g("4,18 4,28 28,28 24,16 16,6 8,0"),
    "ﾝ": g("4,28 10,22", "4,2 14,6 22,12 30,24"),
    "ﾞ": g("8,32 12,26", "16,32 20,26"),
    "ﾟ": g(circle(12, 28, 5, 4, 270, 8)),
    "｡": g(circle(7, 4, 5, 4, 270, 8)),
    "｢": g("10,12 10,32 22,32"),
    "｣": g("10,0 22,0 22,20"),
    "､": g("4,8 10,0"),
    "･": g(dot(15, 15)),
    "ｦ": g("4,28 28,28 28,22 24,12 16,4 8,0", "6,18 28,18"),
    "ｰ": g("2,16 30,16"),
}
for small, full in zip("ｧｨｩｪｫｬｭｮｯ", "ｱｲｳｴｵﾔﾕﾖﾂ"):
    KANA[small] = scaled(KANA[full], 0.625, 6, 0)

EMPTY_IN_PLACE = g(flag=1)


# ---------------------------------------------------------------- sets

def table_of(codes_to_glyphs, base=None):
    """A set's 96 glyphs: the given codes over the base set (default set 0)."""
    table = list(base) if base else [ASCII[chr(c)] for c in range(32, 128)]
    for code, glyph in codes_to_glyphs.items():
        table[code - 32] = glyph
    return table


def national(text):
    """'35£ 64§ ...': code followed by the letter or symbol it holds."""
    out = {}
    for item in text.split():
        code, name = re.fullmatch(r"(\d+)(.+)", item).groups()
        out[int(code)] = LETTERS[name]
    return out


OS = OVERSTRIKE
SETS = {
    0: table_of({}),
    # sets with overstriking accents
    1: table_of({**national("39’ 92ç 94° 123é 124ù 125è"),
                 95: OS["underline"], 96: OS["grave"], 126: OS["circumflex"]}),
    2: table_of({**national("35£ 92Ñ 126ñ"),
                 39: OS["acute"], 94: OS["circumflex"], 95: OS["underline"], 96: OS["grave"],
                 123: OS["tilde"], 124: OS["diaeresis"], 125: OS["cedilla"]}),
    3: table_of({**national("35§ 91Ä 92Ö 93Ü 94ß"),
                 95: OS["underline"], 123: OS["diaeresis"], 124: OS["ring"],
                 125: OS["acute"], 126: OS["caron"]}),
    4: table_of({**national("35£ 92ç"),
                 39: OS["acute"], 94: OS["circumflex"], 95: OS["underline"], 123: OS["grave"],
                 124: OS["diaeresis"], 125: OS["tilde"], 126: OS["cedilla"]}),
    # markers on A..Q, drawing and mathematical symbols on a..z
    5: table_of({**{65 + i: m for i, m in enumerate(MARKERS)},
                 **{97 + i: m for i, m in enumerate(MATH)}}),
    6: table_of(national("92¥ 126‾")),
    7: table_of({**{33 + i: LETTERS[ch] for i, ch in enumerate(
        "ÀÂÈÊËÎÏ´ˋˆ¨˜ÙÛ₤‾..°ÇçÑñ¡¿¤£¥§ƒ¢âêôûáéóúàèòùäëöüÅîØÆåíøæÄìÖÜÉïßÔÁÃãÐðÍÌÓÒÕõŠšÚŸÿÞþ"
        "....—¼½ªº«■»±") if ch != "."},
                 **{c: EMPTY_IN_PLACE for c in (49, 50, 114, 115, 116, 117)}}),
    8: table_of({**{33 + i: KANA[ch] for i, ch in enumerate(
        "｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ")},
                 **{c: EMPTY_IN_PLACE for c in range(96, 127)}}),
    9: table_of(national("36¥ 126‾")),
    30: table_of(national("36¤ 91Ä 92Ö 93Å 123ä 124ö 125å 126‾")),
    31: table_of(national("36¤ 64É 91Ä 92Ö 93Å 94Ü 96é 123ä 124ö 125å 126ü")),
    32: table_of(national("91Æ 92Ø 93Å 123æ 124ø 125å 126‾")),
    33: table_of(national("64§ 91Ä 92Ö 93Ü 123ä 124ö 125ü 126ß")),
    34: table_of(national("35£ 64à 91° 92ç 93§ 123é 124ù 125è 126¨")),
    35: table_of(national("35£ 126‾")),
    36: table_of(national("35£ 64§ 91° 92ç 93é 96ù 123à 124ò 125è 126ì")),
    37: table_of(national("35£ 64§ 91¡ 92Ñ 93¿ 123° 124ñ 125ç")),
    38: table_of(national("64§ 91Ã 92Ç 93Õ 123ã 124ç 125õ 126°")),
    39: table_of(national("35§ 91Æ 92Ø 93Å 123æ 124ø 125å 126|")),
}


# ---------------------------------------------------------------- encoding

def rounded(p):
    return (math.floor(p[0] + 0.5), math.floor(p[1] + 0.5))


def encode(glyph):
    """Flag, 0, then pen marks and relative steps, then the end mark."""
    out = [glyph.flag, 0]
    here, down = (0, 0), False
    for raw in glyph.strokes:
        line = []
        for p in map(rounded, raw):
            if not line or p != line[-1]:
                line.append(p)
        if len(line) < 2:
            raise ValueError(f"stroke draws nothing: {raw}")
        for x, y in line:
            if not (MIN_X <= x <= MAX_X and MIN_Y <= y <= MAX_Y):
                raise ValueError(f"point {x},{y} outside the grid")
        if line[0] != here:
            if down:
                out += [PEN_UP, 0]
                down = False
            out += [line[0][0] - here[0], line[0][1] - here[1]]
            here = line[0]
        if not down:
            out += [PEN_DOWN, 0]
            down = True
        for p in line[1:]:
            out += [p[0] - here[0], p[1] - here[1]]
            here = p
    for dx, dy in zip(out[2::2], out[3::2]):
        if dx not in (PEN_UP, PEN_DOWN) and not -98 <= dx <= 98 or not -128 <= dy <= 127:
            raise ValueError(f"step {dx},{dy} does not fit")
    return tuple(out + [0, 0])


def build():
    """Distinct glyph strings in first-use order and the 20 tables as indexes."""
    index, strings, tables = {}, [], {}
    for number in SET_ORDER:
        refs = []
        for code, glyph in enumerate(SETS[number], start=32):
            data = encode(glyph)
            if data not in index:
                index[data] = len(strings)
                strings.append(data)
            refs.append(index[data])
        tables[number] = refs
    check_sets(tables)
    return strings, tables


def check_sets(tables):
    """Every set differs from set 0 exactly where it means to."""
    for number, refs in tables.items():
        for code, (mine, base) in enumerate(zip(refs, tables[0]), start=32):
            own = SETS[number][code - 32] is not SETS[0][code - 32]
            if own and mine == base:
                sys.exit(f"set {number} code {code}: own glyph equals the set-0 glyph")


def describe(glyph):
    """What a design is, for the comment above its string."""
    for table in (LETTERS, KANA):
        for key, value in table.items():
            if value is glyph:
                shown = {" ": "space", "\x7f": "DEL"}.get(key, key)
                return f"{shown} (U+{ord(key):04X})"
    for key, value in OVERSTRIKE.items():
        if value is glyph:
            return f"overstrike {key}"
    if glyph is EMPTY_IN_PLACE:
        return "empty, in place"
    if glyph in MARKERS:
        return f"set 5 marker {chr(65 + MARKERS.index(glyph))}"
    return f"set 5 symbol {chr(97 + MATH.index(glyph))}"


def names_of(tables):
    """Per distinct string, the designs that share it, in order of use."""
    names = {}
    for number in SET_ORDER:
        for code, ref in enumerate(tables[number], start=32):
            name = describe(SETS[number][code - 32])
            names.setdefault(ref, [])
            if name not in names[ref]:
                names[ref].append(name)
    return names


def emit(strings, tables):
    lines = [
        "// Generated by scripts/gen-font.py: change the designs there and run it again.",
        "// The stroke font's glyph strings, the 20 glyph tables and the set directory.",
        "",
        '#include "Font.h"',
        "",
        "namespace {",
        "",
        "constexpr std::int8_t D = kPenDownMark;",
        "constexpr std::int8_t U = kPenUpMark;",
        "",
    ]
    total = 0
    names = names_of(tables)
    for i, data in enumerate(strings):
        total += len(data)
        body = [str(data[0]), str(data[1])]
        for dx, dy in zip(data[2::2], data[3::2]):
            body.append("D, 0" if dx == PEN_DOWN else "U, 0" if dx == PEN_UP else f"{dx}, {dy}")
        lines.append(f"// {', '.join(names[i])}")
        lines.append(f"const std::int8_t G{i:03d}[] = {{{', '.join(body)}}};")
    lines.append("")
    for number in SET_ORDER:
        lines.append(f"const Glyph Set{number}[kFontGlyphsPerSet] = {{")
        refs = [f"G{r:03d}" for r in tables[number]]
        for row in range(0, 96, 8):
            lines.append("    " + ", ".join(refs[row:row + 8]) + ",")
        lines.append("};")
    lines += ["", "}  // namespace", "",
              "const FontSetEntry FontSetDirectory[kFontSetCount + 1] = {"]
    for number in SET_ORDER:
        lines.append(f"    {{{number}, Set{number}}},")
    lines += ["    {kFontSetEndMark, nullptr},", "};", ""]
    return "\n".join(lines), total


# ---------------------------------------------------------------- preview

def decode(data):
    """Polylines of an encoded glyph, for drawing."""
    lines, here, down = [], (0, 0), False
    for dx, dy in zip(data[2::2], data[3::2]):
        if (dx, dy) == (0, 0):
            break
        if dx >= PEN_DOWN:
            down = True
            lines.append([here])
        elif dx <= PEN_UP:
            down = False
        else:
            here = (here[0] + dx, here[1] + dy)
            if down:
                lines[-1].append(here)
    return lines


class Sheet:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = bytearray([255]) * (width * height)

    def line(self, x0, y0, x1, y1, shade=0, thick=2):
        n = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) * 2))
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            for ox in range(thick):
                for oy in range(thick):
                    if 0 <= x + ox < self.w and 0 <= y + oy < self.h:
                        k = (y + oy) * self.w + x + ox
                        self.px[k] = min(self.px[k], shade)

    def png(self, path):
        raw = b"".join(b"\0" + bytes(self.px[r * self.w:(r + 1) * self.w]) for r in range(self.h))

        def chunk(kind, body):
            crc = zlib.crc32(kind + body)
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 0, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def preview(strings, tables, folder):
    """Each set as 6 rows of 16 cells at the default 0.285 x 0.375 aspect.
    Grey: the body box; overstrikes are drawn over a grey 'n', in-place
    glyphs around a grey cross at their origin."""
    os.makedirs(folder, exist_ok=True)
    sy, sx = 3.0, 3.0 * 0.285 / 0.375
    cw, ch, margin = 48 * sx, 64 * sy, 40
    for number in SET_ORDER:
        sheet = Sheet(int(16 * cw + 2 * margin), int(6 * ch + 2 * margin))
        for i, ref in enumerate(tables[number]):
            col, row = i % 16, i // 16
            ox, oy = margin + col * cw + 8 * sx, margin + row * ch + 46 * sy
            data = strings[ref]

            def draw(lines, shade, thick, bx=0, by=0):
                for line in lines:
                    for (x0, y0), (x1, y1) in zip(line, line[1:]):
                        sheet.line(ox + (x0 + bx) * sx, oy - (y0 + by) * sy,
                                   ox + (x1 + bx) * sx, oy - (y1 + by) * sy, shade, thick)
            draw([[(0, 0), (32, 0), (32, 32), (0, 32), (0, 0)]], 225, 1)
            shift = (0, 0)
            if data[0] == 2:
                draw(decode(encode(ASCII["n"])), 170, 2)
            elif data[0] == 1:
                shift = (16, 12)
                draw([[(12, 12), (20, 12)], [(16, 8), (16, 16)]], 150, 1)
            draw(decode(data), 0, 2, *shift)
        sheet.png(os.path.join(folder, f"set-{number}.png"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default=OUTPUT)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--preview", metavar="DIR")
    args = parser.parse_args()
    strings, tables = build()
    text, total = emit(strings, tables)
    if args.check:
        with open(args.output, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{args.output} is out of date: run {sys.argv[0]}")
    else:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    state = "up to date" if args.check else "written"
    print(f"{len(strings)} distinct glyphs, {total} bytes of glyph strings; {args.output} {state}")
    if args.preview:
        preview(strings, tables, args.preview)


if __name__ == "__main__":
    main()
