#!/usr/bin/env python3
"""Packs the browser's asset folder into packages the page fetches one by one.

The first, "title", holds what the title screen needs, so the game starts after a small
download; every later one comes while the player plays, the one the game asks for first:
"play" (the card faces and backs, and the effects), each chapter's pictures ("chapter-1", ...: its
stages' pictures, blurs and thumbnails, its header and silhouette, and the gallery entries
of its group), "music", and "rest" for anything no rule names. Each package is its files
back to back, named by its content's hash, so a new build fetches only the packages that
changed; the list (printed as JSON) names each file's place in its package.

  scripts/web-packages.py FOLDER OUT_DIR > packages.json
"""
import hashlib
import json
import os
import sys

# The title screen's own: the tables and settings every screen reads, the interface's
# sprites, the title's backdrop, the card atlas's description (the start-up check counts its
# faces) and the click of the buttons. Everything else may come later; the card backs (the
# first and those the shop offers, card_back_02 ...), though interface sprites, come with the
# card faces: a deal reads them, and the shop shows them.
TITLE_BACKDROP = "Images/Illust/illust_305"
TITLE_FILES = ("BaseTable", "Config/", "Images/UI/", TITLE_BACKDROP + ".png", TITLE_BACKDROP + ".jpg",
               "Images/Atlas/UICard.json", "Sounds/sfx-click.")
PLAY_FIRST = ("Images/UI/card_back.", "Images/UI/card_back_")
PLAY_FILES = ("Images/Atlas/", "Sounds/sfx-") + PLAY_FIRST
MUSIC_FILES = ("Sounds/Bgm.",)


def fail(message):
    print("web-packages.py: " + message, file=sys.stderr)
    sys.exit(1)


def column(table, sheet, name):
    for key, values in table.get(sheet, {}).items():
        if key.split(":")[0] == name:
            return values
    return []


def chapter_prefixes(folder):
    """The file name prefixes of each chapter's pictures, chapters in the table's order."""
    path = os.path.join(folder, "BaseTable.json")
    try:
        with open(path, encoding="utf-8") as f:
            table = json.load(f)["jsonObject"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        fail(f"cannot read the tables {path}: {e}")
    illusts = dict(zip(column(table, "Illust", "id"), column(table, "Illust", "filename")))
    chapters = {}
    for chapter_id, thumbnail in zip(column(table, "Chapter", "id"), column(table, "Chapter", "thumbnailname")):
        prefixes = chapters.setdefault(str(chapter_id), [])
        prefixes.append(f"Images/backgrounds/background_{int(chapter_id):02d}.")
        prefixes.append(f"Images/Thumbnail/thumbnail_{thumbnail}_lock.")
    for sheet, group in (("Stage", "groupId"), ("Gallery", "group")):
        for chapter_id, illust_id in zip(column(table, sheet, group), column(table, sheet, "illustId")):
            name = illusts.get(illust_id)
            if name is None:
                continue
            prefixes = chapters.setdefault(str(chapter_id), [])
            # The picture, its silhouette and its blurs; the thumbnail and its silhouette.
            prefixes.append(f"Images/Illust/{name}.")
            prefixes.append(f"Images/Illust/{name}_lock.")
            prefixes.append(f"Images/Thumbnail/thumbnail_{name}.")
            prefixes.append(f"Images/Thumbnail/thumbnail_{name}_lock.")
    return sorted(chapters.items(), key=lambda item: int(item[0]))


def main():
    if len(sys.argv) != 3 or not os.path.isdir(sys.argv[1]):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        sys.exit(2)
    folder, out = sys.argv[1], sys.argv[2]
    files = []
    for root, _, names in os.walk(folder):
        for name in names:
            files.append(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    # A sorted order: the same assets make the same packages, and so the same names.
    files.sort()

    rules = [("title", TITLE_FILES), ("play", PLAY_FILES)]
    chapters = chapter_prefixes(folder)
    # The first chapter's pictures come before the music: the first stage needs them.
    rules += [(f"chapter-{chapter_id}", tuple(prefixes)) for chapter_id, prefixes in chapters[:1]]
    rules.append(("music", MUSIC_FILES))
    rules += [(f"chapter-{chapter_id}", tuple(prefixes)) for chapter_id, prefixes in chapters[1:]]
    packed = {name: [] for name, _ in rules}
    packed["rest"] = []
    for file in files:
        home = "play" if file.startswith(PLAY_FIRST) else next(
            (name for name, prefixes in rules if file.startswith(prefixes)), "rest")
        packed[home].append(file)

    listing = []
    for name in [name for name, _ in rules] + ["rest"]:
        if not packed[name] or not any(os.path.getsize(os.path.join(folder, f)) for f in packed[name]):
            continue
        data = bytearray()
        entries = []
        for file in packed[name]:
            with open(os.path.join(folder, file), "rb") as f:
                bytes_ = f.read()
            entries.append([file, len(data), len(bytes_)])
            data += bytes_
        digest = hashlib.sha256(data).hexdigest()[:12]
        file_name = f"veyrin-{name}.{digest}.data"
        with open(os.path.join(out, file_name), "wb") as f:
            f.write(data)
        listing.append({"name": name, "file": file_name, "bytes": len(data), "files": entries})
    json.dump(listing, sys.stdout, separators=(",", ":"))


if __name__ == "__main__":
    main()
