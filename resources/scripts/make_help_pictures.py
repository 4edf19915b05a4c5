#!/usr/bin/env python3
"""Draws the two help pictures of the calibration dialogs.

downloadhelp.png (651 x 326): the channel copy dialog with its three steps.
calihelp.png (900 x 427): the user calibration page with its four steps.
tips.png (240 x 225): the probe's rear side for the USB firmware upgrade.

Needs python3-pil and the CJK font of fonts-wqy-microhei (the annotations are
Chinese). Run from the repository root: /usr/bin/python3 resources/scripts/make_help_pictures.py
"""
import os

from PIL import Image, ImageDraw, ImageFont

OUT = os.path.join(os.path.dirname(__file__), "..", "images")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

NAVY = (12, 30, 58)
PANEL = (24, 52, 92)
WHITE = (255, 255, 255)
LIGHT = (240, 240, 240)
BLUE = (59, 138, 204)
EDGE = (92, 172, 238)
ORANGE = (255, 152, 0)
RED = (230, 40, 40)
INK = (20, 20, 20)


def font(size):
    return ImageFont.truetype(FONT, size)


def field(d, box, text=""):
    d.rounded_rectangle(box, radius=4, fill=WHITE, outline=EDGE, width=1)
    if text:
        d.text((box[0] + 6, (box[1] + box[3]) // 2), text, fill=INK, font=font(13), anchor="lm")


def button(d, box, text, colour=BLUE):
    d.rounded_rectangle(box, radius=5, fill=colour, outline=WHITE, width=1)
    d.text(((box[0] + box[2]) // 2, (box[1] + box[3]) // 2), text, fill=WHITE, font=font(13), anchor="mm")


def marker(d, centre, number):
    x, y = centre
    d.ellipse([x - 13, y - 13, x + 13, y + 13], fill=RED, outline=WHITE, width=2)
    d.text((x, y), str(number), fill=WHITE, font=font(15), anchor="mm")


def note(d, xy, text, size=14):
    d.text(xy, text, fill=LIGHT, font=font(size))


def frame(d, box):
    d.rounded_rectangle(box, radius=6, outline=RED, width=2)


def download_help():
    w, h = 651, 326
    img = Image.new("RGB", (w, h), NAVY)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([10, 10, 400, 316], radius=6, fill=PANEL, outline=WHITE, width=1)
    d.text((20, 18), "通道复制", fill=LIGHT, font=font(14))
    rows = [("目标通道：", 55), ("通道名称：", 100), ("校准日期：", 145), ("信息：", 190)]
    for label, y in rows:
        d.text((105, y + 13), label, fill=LIGHT, font=font(13), anchor="rm")
    field(d, [112, 55, 200, 81], "MCH07")
    d.text((240, 68), "源通道", fill=LIGHT, font=font(13), anchor="mm")
    field(d, [280, 55, 388, 81], "MCH05")
    field(d, [112, 100, 388, 126], "Panel A")
    field(d, [112, 145, 388, 171], "2026-12-12 10:00:00")
    field(d, [112, 190, 388, 250])
    button(d, [40, 268, 140, 300], "烧录", ORANGE)
    button(d, [160, 268, 260, 300], "关闭")
    button(d, [280, 268, 380, 300], "帮助")
    frame(d, [108, 50, 392, 86])
    frame(d, [108, 95, 392, 131])
    frame(d, [36, 264, 144, 304])
    marker(d, (400, 68), 1)
    marker(d, (400, 113), 2)
    marker(d, (150, 284), 3)
    steps = [
        "1  选择目标通道，",
        "   再选择源通道：",
        "   源通道的内容将覆盖",
        "   目标通道",
        "2  输入目标通道的名称",
        "3  点击“烧录”",
    ]
    for i, s in enumerate(steps):
        note(d, (425, 40 + i * 34), s)
    return img


def cali_help():
    w, h = 900, 427
    img = Image.new("RGB", (w, h), NAVY)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([10, 10, 560, 417], radius=6, fill=PANEL, outline=WHITE, width=1)
    d.text((20, 18), "用户校准", fill=LIGHT, font=font(14))
    d.text((40, 63), "通道：", fill=LIGHT, font=font(13), anchor="lm")
    field(d, [90, 50, 170, 76], "MCH01")
    d.text((190, 63), "名称：", fill=LIGHT, font=font(13), anchor="lm")
    field(d, [240, 50, 400, 76], "User 1")
    button(d, [420, 48, 540, 78], "导入")
    heads = ["x", "y", "Lv"]
    colours = [("红", (255, 90, 90)), ("绿", (90, 220, 90)), ("蓝", (110, 150, 255)), ("白", WHITE)]
    for i, hname in enumerate(heads):
        d.text((150 + i * 110, 108), hname, fill=LIGHT, font=font(13), anchor="mm")
    for r, (name, colour) in enumerate(colours):
        y = 125 + r * 44
        d.rectangle([30, y + 4, 48, y + 22], fill=colour)
        d.text((56, y + 13), name, fill=LIGHT, font=font(13), anchor="lm")
        for i in range(3):
            field(d, [100 + i * 110, y, 200 + i * 110, y + 26], "0.0")
        button(d, [440, y - 2, 540, y + 28], "测量")
    button(d, [60, 350, 200, 390], "烧录", ORANGE)
    button(d, [240, 350, 380, 390], "导出")
    frame(d, [84, 44, 406, 82])
    frame(d, [96, 120, 424, 300])
    frame(d, [434, 118, 546, 302])
    frame(d, [56, 346, 204, 394])
    marker(d, (84, 44), 1)
    marker(d, (96, 120), 2)
    marker(d, (546, 118), 3)
    marker(d, (204, 346), 4)
    steps = [
        "1  选择存储通道（01～99；00 为出厂",
        "   校准值，不能修改），输入通道名称",
        "2  输入参考值：导入保存的参考文件，",
        "   或直接输入",
        "3  用测量按钮依次测量红、绿、蓝、白",
        "   四个校准颜色",
        "4  点击“烧录”",
        "",
        "注：“导出”按钮保存参考值和测量值",
    ]
    for i, s in enumerate(steps):
        note(d, (580, 40 + i * 38), s, 15)
    return img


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
    download_help().save(os.path.join(OUT, "downloadhelp.png"))
    cali_help().save(os.path.join(OUT, "calihelp.png"))
    usb_tips().save(os.path.join(OUT, "tips.png"))


if __name__ == "__main__":
    main()
