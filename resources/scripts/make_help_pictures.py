#!/usr/bin/env python3
"""Draws tips.png (240 x 225): the probe's rear side for the USB firmware
upgrade.

The help pictures of the calibration dialogs (calihelp_en.png,
calihelp_zh.png: the user calibration page with its four steps, 900 x 427;
downloadhelp_en.png, downloadhelp_zh.png: the channel copy dialog with its
three steps, 651 x 326) are drawn from the real forms, in both languages, by
the program make-help-pictures (calibration/tools/make_help_pictures.cpp):

    QT_QPA_PLATFORM=offscreen build/bin/make-help-pictures resources/images

Needs python3-pil and the CJK font of fonts-wqy-microhei. Run from the
repository root: /usr/bin/python3 resources/scripts/make_help_pictures.py
"""
import os

from PIL import Image, ImageDraw, ImageFont

OUT = os.path.join(os.path.dirname(__file__), "..", "images")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

NAVY = (12, 30, 58)
WHITE = (255, 255, 255)
LIGHT = (240, 240, 240)
ORANGE = (255, 152, 0)
RED = (230, 40, 40)


def font(size):
    return ImageFont.truetype(FONT, size)


def usb_tips():
    """The probe's rear side for the USB DFU upgrade: the USB socket circled
    (the only cable for the upgrade) and the zero-adjustment button marked."""
    w, h = 240, 225
    img = Image.new("RGB", (w, h), NAVY)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([50, 20, 190, 170], radius=18, fill=(60, 64, 72), outline=LIGHT, width=2)
    d.text((120, 34), "VTR2", fill=LIGHT, font=font(13), anchor="mm")
    # USB socket, circled
    d.rounded_rectangle([95, 120, 145, 140], radius=3, fill=(20, 20, 20), outline=LIGHT, width=1)
    d.rectangle([103, 126, 137, 131], fill=(200, 200, 200))
    d.ellipse([82, 105, 158, 155], outline=RED, width=3)
    # zero-adjustment button
    d.ellipse([108, 62, 132, 86], fill=ORANGE, outline=WHITE, width=2)
    d.line([(132, 74), (170, 74)], fill=ORANGE, width=2)
    d.text((172, 74), "校零键", fill=LIGHT, font=font(12), anchor="lm")
    d.text((120, 185), "升级时只连接USB接口", fill=LIGHT, font=font(14), anchor="mm")
    d.text((120, 207), "Connect only the USB socket", fill=LIGHT, font=font(11), anchor="mm")
    return img


def main():
    usb_tips().save(os.path.join(OUT, "tips.png"))


if __name__ == "__main__":
    main()
