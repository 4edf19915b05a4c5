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


def arrow(size, direction, colour=(240, 240, 240, 255), margin=0.22):
    """A solid triangle pointing up, down, left or right on a clear ground."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = size * margin
    lo, hi, mid = m, size - 1 - m, (size - 1) / 2.0
    points = {
        "up": [(lo, hi - size * 0.12), (hi, hi - size * 0.12), (mid, lo + size * 0.08)],
        "down": [(lo, lo + size * 0.12), (hi, lo + size * 0.12), (mid, hi - size * 0.08)],
        "left": [(hi - size * 0.12, lo), (hi - size * 0.12, hi), (lo + size * 0.08, mid)],
        "right": [(lo + size * 0.12, lo), (lo + size * 0.12, hi), (hi - size * 0.08, mid)],
    }[direction]
    d.polygon(points, fill=colour)
    return img


def radio(checked):
    """A 15 x 15 round radio indicator: white ring, blue dot when chosen."""
    scale = 4
    size = 15 * scale
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([2, 2, size - 3, size - 3], fill=(255, 255, 255, 255), outline=(92, 172, 238, 255), width=5)
    if checked:
        d.ellipse([size * 0.28, size * 0.28, size * 0.72, size * 0.72], fill=(27, 137, 202, 255))
    return img.resize((15, 15), Image.LANCZOS)


def checkbox(checked):
    """A 15 x 15 check box: white square, blue tick when checked."""
    scale = 4
    size = 15 * scale
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 2, size - 3, size - 3], radius=8, fill=(255, 255, 255, 255),
                        outline=(92, 172, 238, 255), width=5)
    if checked:
        d.line([(size * 0.24, size * 0.52), (size * 0.43, size * 0.72), (size * 0.78, size * 0.28)],
               fill=(27, 137, 202, 255), width=8, joint="curve")
    return img.resize((15, 15), Image.LANCZOS)


def popup_button():
    """The date-time field's small calendar button: a page with a grid."""
    size = 20
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([2, 4, 17, 17], fill=(255, 255, 255, 255), outline=(59, 138, 204, 255))
    d.rectangle([2, 4, 17, 7], fill=(59, 138, 204, 255))
    for y in (10, 13):
        for x in (4, 8, 12):
            d.rectangle([x, y, x + 2, y + 1], fill=(59, 138, 204, 255))
    d.line([(6, 2), (6, 5)], fill=(40, 40, 40, 255))
    d.line([(13, 2), (13, 5)], fill=(40, 40, 40, 255))
    return img


def more_pictures():
    arrow(40, "down").save(os.path.join(OUT, "arr1.png"))
    arrow(40, "up").save(os.path.join(OUT, "arr2.png"))
    arrow(12, "down", colour=(59, 138, 204, 255), margin=0.1).save(os.path.join(OUT, "array_down.png"))
    arrow(10, "right", colour=(59, 138, 204, 255), margin=0.1).save(os.path.join(OUT, "add-line_horizontal.png"))
    arrow(10, "down", colour=(59, 138, 204, 255), margin=0.1).save(os.path.join(OUT, "add-line_vertical.png"))
    arrow(10, "left", colour=(59, 138, 204, 255), margin=0.1).save(os.path.join(OUT, "sub-line_horizontal.png"))
    arrow(10, "up", colour=(59, 138, 204, 255), margin=0.1).save(os.path.join(OUT, "sub-line_vertical.png"))
    radio(False).save(os.path.join(OUT, "radio_normal.png"))
    radio(True).save(os.path.join(OUT, "radio_selected.png"))
    checkbox(False).save(os.path.join(OUT, "checkbox_unchecked.png"))
    checkbox(True).save(os.path.join(OUT, "checkbox_checked.png"))
    popup_button().save(os.path.join(OUT, "popupButton.png"))
    # The help pictures are drawn by make_help_pictures.py.


def main():
    os.makedirs(OUT, exist_ok=True)
    background()
    icon = window_icon(256)
    icon.save(os.path.join(OUT, "windows.png"))
    icon.save(os.path.join(OUT, "windows.ico"), sizes=[(16, 16), (32, 32), (48, 48), (64, 64), (256, 256)])
    round_icon((59, 138, 204), "i").save(os.path.join(OUT, "msg.png"))
    more_pictures()
    # tips.png is drawn by make_help_pictures.py.


if __name__ == "__main__":
    main()
