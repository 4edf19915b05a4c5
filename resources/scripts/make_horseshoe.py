#!/usr/bin/python3
"""Draws resources/images/HorseShoe.png, the CIE 1931 xy horseshoe behind the
chromaticity diagram of the measurement page.

The diagram widget (246 x 246 pixels) paints the part (0, 0, 192 x 206) of
this 185 x 208 picture into the widget rectangle (22, 21, 182 x 206). Qt
clips the source part to the picture and shrinks the target with it, so one
picture pixel is 182/192 widget pixels wide and one widget pixel high. The
widget maps a chromaticity to
    px = 22 + x * 212 / 0.9
    py = 228 - y * 222 / 0.9
and the picture is drawn with exactly that mapping, so a measured point lands
on its colour.

Usage: make_horseshoe.py [CMF_CSV] [OUTPUT_PNG]
Needs python3-pil.
"""
import csv
import math
import os
import sys

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 185, 208
SCALE_X = 182.0 / 192.0          # widget pixels per picture pixel, across
PLOT_W, PLOT_H = 212.0, 222.0    # plot rectangle of the 246 x 246 widget
WHITE = (0.3333, 0.3333)
SUPERSAMPLE = 4

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CSV = os.path.join(HERE, "..", "data", "cie1931-2deg-cmf-1nm.csv")
DEFAULT_OUT = os.path.join(HERE, "..", "images", "HorseShoe.png")


def to_picture(x, y):
    """Chromaticity to continuous picture coordinates."""
    wx = x * PLOT_W / 0.9            # widget x minus 22
    wy = 228.0 - y * PLOT_H / 0.9    # widget y
    return wx / SCALE_X, wy - 21.0


def to_chromaticity(px, py):
    wx = px * SCALE_X
    wy = py + 21.0
    return wx * 0.9 / PLOT_W, (228.0 - wy) * 0.9 / PLOT_H


def read_locus(path):
    points = []
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            xb, yb, zb = float(row["x_bar"]), float(row["y_bar"]), float(row["z_bar"])
            s = xb + yb + zb
            if s <= 0:
                continue
            nm = int(float(row["wavelength_nm"]))
            if 380 <= nm <= 700:
                points.append((xb / s, yb / s))
    return points


def srgb(x, y):
    """A displayable colour for chromaticity (x, y) at its brightest."""
    if y <= 0:
        return (0, 0, 0)
    X, Y, Z = x / y, 1.0, (1.0 - x - y) / y
    r = 3.2406 * X - 1.5372 * Y - 0.4986 * Z
    g = -0.9689 * X + 1.8758 * Y + 0.0415 * Z
    b = 0.0557 * X - 0.2040 * Y + 1.0570 * Z
    low = min(r, g, b)
    if low < 0:  # out of gamut: add white until every channel is positive
        r, g, b = r - low, g - low, b - low
    high = max(r, g, b)
    if high <= 0:
        return (0, 0, 0)

    def encode(c):
        c = c / high
        c = 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
        return max(0, min(255, int(round(c * 255))))

    return (encode(r), encode(g), encode(b))


def main():
    csv_path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_CSV
    out_path = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUT

    locus = read_locus(csv_path)
    outline = [to_picture(x, y) for x, y in locus]

    # Coverage mask, drawn large and reduced for smooth edges.
    big = Image.new("L", (WIDTH * SUPERSAMPLE, HEIGHT * SUPERSAMPLE), 0)
    ImageDraw.Draw(big).polygon([(px * SUPERSAMPLE, py * SUPERSAMPLE) for px, py in outline], fill=255)
    mask = big.resize((WIDTH, HEIGHT), Image.BOX)

    picture = Image.new("RGBA", (WIDTH, HEIGHT), (0, 0, 0, 0))
    pixels = picture.load()
    coverage = mask.load()
    for py in range(HEIGHT):
        for px in range(WIDTH):
            alpha = coverage[px, py]
            if alpha == 0:
                continue
            x, y = to_chromaticity(px + 0.5, py + 0.5)
            pixels[px, py] = srgb(x, y) + (alpha,)

    # Dashed grid every 0.1, inside the horseshoe only.
    overlay = Image.new("RGBA", (WIDTH, HEIGHT), (0, 0, 0, 0))
    draw = ImageDraw.Draw(overlay)
    dash, gap = 3, 3
    for k in range(1, 9):
        gx, _ = to_picture(k / 10.0, 0)
        _, gy = to_picture(0, k / 10.0)
        for start in range(0, HEIGHT, dash + gap):
            draw.line([(gx, start), (gx, min(start + dash - 1, HEIGHT - 1))], fill=(60, 60, 60, 110))
        for start in range(0, WIDTH, dash + gap):
            draw.line([(start, gy), (min(start + dash - 1, WIDTH - 1), gy)], fill=(60, 60, 60, 110))
    grid = overlay.load()
    for py in range(HEIGHT):
        for px in range(WIDTH):
            if coverage[px, py] < 255:
                grid[px, py] = (0, 0, 0, 0)
    picture = Image.alpha_composite(picture, overlay)

    # A small white circle at the white point.
    cx, cy = to_picture(*WHITE)
    r = 3.0
    ImageDraw.Draw(picture).ellipse([cx - r / SCALE_X, cy - r, cx + r / SCALE_X, cy + r],
                                    outline=(255, 255, 255, 255), width=1)

    picture.save(out_path)
    print("wrote", os.path.normpath(out_path), picture.size)


if __name__ == "__main__":
    main()
