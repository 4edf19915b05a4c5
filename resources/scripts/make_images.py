#!/usr/bin/python3
"""Draws the program's pictures into resources/images/.

    /usr/bin/python3 resources/scripts/make_images.py

Needs Pillow (Debian: python3-pil). Only this script needs it; the build uses
the images it wrote, which are kept in the repository.
"""
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "images")


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def background():
    """Dark blue vertical gradient with a faint diagonal sheen."""
    w, h = 480, 360
    top, bottom = (22, 46, 84), (8, 18, 38)
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        base = lerp(top, bottom, y / (h - 1))
        for x in range(w):
            sheen = max(0.0, 1.0 - abs((x / w) - (y / h) - 0.15) * 4.0) * 10
            px[x, y] = tuple(min(255, int(c + sheen)) for c in base)
    img.save(os.path.join(OUT, "background.bmp"))


def window_icon(size):
    """A rounded blue tile with a small display and a probe's light ring."""
    s = size / 64.0
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2 * s, 2 * s, 62 * s, 62 * s], radius=12 * s, fill=(27, 137, 202, 255),
                        outline=(240, 240, 240, 255), width=max(1, int(2 * s)))
    # display
    d.rectangle([12 * s, 14 * s, 52 * s, 40 * s], fill=(10, 24, 48, 255),
                outline=(240, 240, 240, 255), width=max(1, int(2 * s)))
    d.rectangle([28 * s, 40 * s, 36 * s, 46 * s], fill=(240, 240, 240, 255))
    d.rectangle([20 * s, 46 * s, 44 * s, 49 * s], fill=(240, 240, 240, 255))
    # red, green and blue bars on the display
    for i, col in enumerate([(230, 60, 60), (60, 200, 90), (70, 120, 240)]):
        x0 = (16 + i * 12) * s
        d.rectangle([x0, 20 * s, x0 + 8 * s, 34 * s], fill=col + (255,))
    # probe ring
    d.ellipse([40 * s, 38 * s, 58 * s, 56 * s], fill=(255, 152, 0, 255),
              outline=(240, 240, 240, 255), width=max(1, int(2 * s)))
    d.ellipse([45 * s, 43 * s, 53 * s, 51 * s], fill=(10, 24, 48, 255))
    return img


def round_icon(fill, glyph):
    """A 102 x 102 round badge with an 'i' or a '!' glyph."""
    size = 102
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([3, 3, size - 4, size - 4], fill=fill + (255,), outline=(255, 255, 255, 255), width=4)
    white = (255, 255, 255, 255)
    if glyph == "i":
        d.ellipse([44, 20, 58, 34], fill=white)
        d.rounded_rectangle([44, 42, 58, 82], radius=5, fill=white)
    else:
        d.rounded_rectangle([44, 18, 58, 64], radius=5, fill=white)
        d.ellipse([44, 70, 58, 84], fill=white)
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    background()
    icon = window_icon(256)
    icon.save(os.path.join(OUT, "windows.png"))
    icon.save(os.path.join(OUT, "windows.ico"), sizes=[(16, 16), (32, 32), (48, 48), (64, 64), (256, 256)])
    round_icon((59, 138, 204), "i").save(os.path.join(OUT, "msg.png"))
    round_icon((255, 152, 0), "!").save(os.path.join(OUT, "tips.png"))


if __name__ == "__main__":
    main()
