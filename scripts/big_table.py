#!/usr/bin/env python3
"""Writes an asset folder whose table has many stages, for timing start-up against it.

    scripts/big_table.py OUT [--assets build/assets] [--stages 100000] [--per-chapter 5]

OUT gets hard links to every file of the built assets (so it costs no space and the game
finds every image inside its own folder), a BaseTable.json with the stages in chapters of
--per-chapter, and a background per chapter, each a link to one of the shipped ones. The
stages reuse the shipped illustrations; the other tables are the shipped ones.
"""

import argparse
import json
import os
import shutil
import sys


def link_tree(source, target):
    for folder, _, files in os.walk(source):
        rel = os.path.relpath(folder, source)
        os.makedirs(os.path.join(target, rel), exist_ok=True)
        for name in files:
            link(os.path.join(folder, name), os.path.join(target, rel, name))


def link(source, target):
    if os.path.lexists(target):
        os.remove(target)
    try:
        os.link(source, target)
    except OSError:
        shutil.copyfile(source, target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--assets", default="build/assets")
    parser.add_argument("--stages", type=int, default=100000)
    parser.add_argument("--per-chapter", type=int, default=5)
    args = parser.parse_args()

    with open(os.path.join(args.assets, "BaseTable.json"), encoding="utf-8") as f:
        shipped = json.load(f)["jsonObject"]
    link_tree(args.assets, args.out)

    def column(table, header):
        return shipped[table][header]

    shipped_chapters = len(column("Chapter", "id:int"))
    shipped_stages = {int(i): n for n, i in enumerate(column("Stage", "id:int"))}
    per = args.per_chapter
    chapters = (args.stages + per - 1) // per

    stage = {h: [] for h in shipped["Stage"]}
    for i in range(1, args.stages + 1):
        chapter = (i - 1) // per + 1
        number = (i - 1) % per + 1
        # The shipped stage in the same place of a shipped chapter lends its cells.
        model = ((chapter - 1) % shipped_chapters) * 5 + min(number, 5)
        row = shipped_stages.get(model, 0)
        for header, cells in stage.items():
            cells.append(shipped["Stage"][header][row])
        stage["id:int"][-1] = str(i)
        stage["groupId:int"][-1] = str(chapter)
        stage["number:int"][-1] = str(number)
        stage["prevStageId:int"][-1] = str(i - 1)

    chapter_table = {h: [] for h in shipped["Chapter"]}
    for c in range(1, chapters + 1):
        row = (c - 1) % shipped_chapters
        for header, cells in chapter_table.items():
            cells.append(shipped["Chapter"][header][row])
        chapter_table["id:int"][-1] = str(c)
        chapter_table["prevStageId:int"][-1] = str((c - 1) * per)

    backgrounds = os.path.join(args.out, "Images", "backgrounds")
    for c in range(1, chapters + 1):
        source = os.path.join(args.assets, "Images", "backgrounds", "background_%02d.png" % ((c - 1) % shipped_chapters + 1))
        target = os.path.join(backgrounds, "background_%02d.png" % c)
        if c > shipped_chapters:
            link(source, target)

    tables = dict(shipped)
    tables["Stage"] = stage
    tables["Chapter"] = chapter_table
    table_path = os.path.join(args.out, "BaseTable.json")
    if os.path.lexists(table_path):
        os.remove(table_path)  # a link: writing through it would change the built assets
    with open(table_path, "w", encoding="utf-8") as f:
        json.dump({"jsonObject": tables}, f, ensure_ascii=False, separators=(",", ":"))
    print("%s: %d stages in %d chapters" % (args.out, args.stages, chapters))


if __name__ == "__main__":
    sys.exit(main())
