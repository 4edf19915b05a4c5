#!/usr/bin/env python3
"""Fails when the built Chinese catalogue says one thing two ways.

Reads the compiled catalogue (Translation_zh_CN.qm, as the program loads it)
and checks two things:

1. One English text has one Chinese text, in every context that translates
   it. The only exceptions are the form labels listed in SET_APART, which
   one form labels for something else (the port panel's "Mes" group holds
   its operations, not a measurement): that context has its own Chinese,
   and all the others still agree on one.
2. A text that names a control by its label names it in Chinese as the
   control reads: a text holding the label as a word (say "ReGen") holds the
   label's Chinese (再生成), not the English or another word.

    check_catalogue_words.py TRANSLATION_zh_CN.qm
"""
import re
import struct
import sys
from collections import defaultdict

# English label -> {context: Chinese} for the contexts whose form gives the
# label a Chinese of its own.
SET_APART = {
    "Mes": {"qxSerialPortSetting": "操作"},
    "Save": {"qxSerialPortSetting": "保存配置"},
    "Port setting": {"qxSerialPortSetting": "串口号"},
    "Memory CH:": {"qxDownloadCoef": "目标通道："},
}

# Controls that texts refer to by their label: label -> the context of the
# form or page that shows it.
CONTROLS = {
    "ReGen": "QXFactoryCalibration",
    "Read": "QXFactoryCalibration",
    "Generate": "QXFactoryCalibration",
    "Download": "QXUserCalibration",
    "Export Ref": "QXUserCalibration",
    "Import Ref": "QXUserCalibration",
    "Initialize channel": "qxMemeryCHInfo",
    "OK": "qxMessageDlg",
    "Cancel": "qxMessageDlg",
    "Open Port": "qxSerialPortSetting",
    "Close Port": "qxSerialPortSetting",
    "Stop": "qxWaveResponseTime",
    "Upgrade": "qxFirmwareUpgradeWidget",
    "Manual": "qxFirmwareUpgradeWidget",
}

QM_MAGIC = bytes.fromhex("3cb86418caef9c95cd211cbf60a1bddd")
TAG_MESSAGES = 0x69
TAG_END, TAG_SOURCE16, TAG_TRANSLATION, TAG_CONTEXT16 = 1, 2, 3, 4
TAG_OBSOLETE1, TAG_SOURCE, TAG_CONTEXT, TAG_COMMENT, TAG_OBSOLETE2 = 5, 6, 7, 8, 9


def read_messages(path):
    """[(context, source, translation)] of a compiled catalogue."""
    data = open(path, "rb").read()
    if not data.startswith(QM_MAGIC):
        raise ValueError(f"{path} is not a compiled catalogue")
    blocks = {}
    at = len(QM_MAGIC)
    while at < len(data):
        tag = data[at]
        (length,) = struct.unpack(">I", data[at + 1 : at + 5])
        blocks[tag] = data[at + 5 : at + 5 + length]
        at += 5 + length
    messages = []
    block = blocks.get(TAG_MESSAGES, b"")
    at = 0
    current = {}
    while at < len(block):
        tag = block[at]
        at += 1
        if tag == TAG_END:
            translations = [t for t in current.get("translations", []) if t]
            if "source" in current and translations:
                messages.append((current.get("context", ""), current["source"], translations[0]))
            current = {}
        elif tag in (TAG_TRANSLATION, TAG_SOURCE16, TAG_CONTEXT16):
            (length,) = struct.unpack(">I", block[at : at + 4])
            at += 4
            if length == 0xFFFFFFFF:
                text = None
            else:
                text = block[at : at + length].decode("utf-16-be")
                at += length
            if tag == TAG_TRANSLATION:
                current.setdefault("translations", []).append(text)
        elif tag in (TAG_SOURCE, TAG_CONTEXT, TAG_COMMENT):
            (length,) = struct.unpack(">I", block[at : at + 4])
            at += 4
            text = block[at : at + length].rstrip(b"\0").decode("utf-8")
            at += length
            if tag == TAG_SOURCE:
                current["source"] = text
            elif tag == TAG_CONTEXT:
                current["context"] = text
        elif tag == TAG_OBSOLETE1:
            at += 4
        elif tag == TAG_OBSOLETE2:
            pass
        else:
            raise ValueError(f"{path}: unknown message tag {tag}")
    return messages


def one_chinese_per_english(messages):
    problems = []
    by_source = defaultdict(dict)
    for context, source, chinese in messages:
        by_source[source][context] = chinese
    for source, contexts in sorted(by_source.items()):
        apart = SET_APART.get(source, {})
        for context, wanted in sorted(apart.items()):
            if context in contexts and contexts[context] != wanted:
                problems.append(f"{source!r} in {context}: {contexts[context]!r}, its form gives {wanted!r}")
        rest = {c: t for c, t in contexts.items() if c not in apart}
        if len(set(rest.values())) > 1:
            ways = "; ".join(f"{c}: {t!r}" for c, t in sorted(rest.items()))
            problems.append(f"{source!r} has {len(set(rest.values()))} Chinese texts: {ways}")
    return problems


def controls_named_as_they_read(messages):
    problems = []
    labels = {(context, source): chinese for context, source, chinese in messages}
    for label, label_context in sorted(CONTROLS.items()):
        chinese_label = labels.get((label_context, label))
        if chinese_label is None:
            problems.append(f"the control {label!r} of {label_context} has no Chinese label")
            continue
        word = re.compile(r"(?<![A-Za-z])" + re.escape(label) + r"(?![A-Za-z])")
        for context, source, chinese in messages:
            if source == label or not word.search(source):
                continue
            if chinese_label not in chinese:
                problems.append(
                    f"[{context}] {source!r} names {label!r}, which reads {chinese_label!r}: {chinese!r}")
    return problems


def main():
    messages = read_messages(sys.argv[1])
    if not messages:
        print(f"{sys.argv[1]}: no translated message")
        return 1
    problems = one_chinese_per_english(messages) + controls_named_as_they_read(messages)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} catalogue problem(s)")
        return 1
    print(f"{len(messages)} messages: one Chinese text each, controls named as they read")
    return 0


if __name__ == "__main__":
    sys.exit(main())
