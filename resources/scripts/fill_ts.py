#!/usr/bin/env python3
"""Fills the Chinese texts of a Qt Linguist catalogue from a table.

Usage: fill_ts.py CATALOGUE.ts TABLE.tsv

TABLE.tsv holds one message a line: context, English source and Chinese text
separated by tabs ("\\n" in a field stands for a line break). Messages of the
catalogue that the table names get their Chinese text and lose the
"unfinished" mark; the others are left as they are, so their English shows.
"""
import sys
import xml.etree.ElementTree as ET


def main():
    ts_path, table_path = sys.argv[1], sys.argv[2]
    table = {}
    with open(table_path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            ctx, src, zh = line.split("\t")
            table[(ctx, src.replace("\\n", "\n"))] = zh.replace("\\n", "\n")
    tree = ET.parse(ts_path)
    for ctx in tree.getroot().iter("context"):
        name = ctx.findtext("name")
        for msg in ctx.iter("message"):
            key = (name, msg.findtext("source"))
            if key in table:
                tr = msg.find("translation")
                tr.text = table[key]
                tr.attrib.pop("type", None)
    tree.getroot().set("language", "zh_CN")
    tree.write(ts_path, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main()
