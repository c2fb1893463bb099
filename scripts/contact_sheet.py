#!/usr/bin/env python3
"""Lays every illustration of the table out on one sheet, small, each under its id.

Reads the Illust table from assets/BaseTable.json (in row order, one chapter a row when the
ids are numbered chapter * 100 + stage) and the pictures from the built asset folder, and
writes docs/screens/illustrations.png with netpbm, so a change to the painters can be looked
over at a glance.

  scripts/contact_sheet.py [--assets build/assets] [--table assets/BaseTable.json]
                           [--out docs/screens/illustrations.png] [--size 135x240]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

TOOLS = ["pngtopnm", "pamscale", "pbmtext", "pnmpad", "pnmcat", "pnminvert", "pnmquant", "pnmtopng", "ppmtoppm", "ppmmake", "pamfile"]


def run(args, out_path, stdin_path=None):
    with open(out_path, "wb") as out:
        stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
        try:
            result = subprocess.run(args, stdin=stdin, stdout=out, stderr=subprocess.PIPE)
        finally:
            if stdin_path:
                stdin.close()
    if result.returncode != 0:
        sys.exit(f"contact_sheet: {' '.join(args)} failed: {result.stderr.decode(errors='replace').strip()}")


def illustrations(table_path):
    try:
        with open(table_path, encoding="utf-8") as f:
            table = json.load(f)["jsonObject"]["Illust"]
        columns = list(table.values())
        return list(zip(columns[0], columns[1]))
    except (OSError, ValueError, KeyError, IndexError) as e:
        sys.exit(f"contact_sheet: cannot read the Illust table from {table_path}: {e}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default="build/assets")
    parser.add_argument("--table", default="assets/BaseTable.json")
    parser.add_argument("--out", default="docs/screens/illustrations.png")
    parser.add_argument("--size", default="135x240")
    args = parser.parse_args()
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        sys.exit(f"contact_sheet: netpbm is missing ({', '.join(missing)}): run scripts/install-deps.sh --with-tests")
    try:
        width, height = (int(v) for v in args.size.split("x"))
    except ValueError:
        sys.exit(f"contact_sheet: --size must be WxH, got {args.size}")

    # Rows by chapter: the id's hundreds; pictures numbered otherwise go five to a row.
    rows = {}
    for index, (ident, filename) in enumerate(illustrations(args.table)):
        key = int(ident) // 100 if ident.strip().isdigit() and int(ident) >= 100 else 1000 + index // 5
        rows.setdefault(key, []).append((ident.strip(), filename))
    columns = max(len(r) for r in rows.values())

    with tempfile.TemporaryDirectory() as tmp:
        row_files = []
        for key in sorted(rows):
            cells = []
            for ident, filename in rows[key]:
                picture = os.path.join(args.assets, "Images", "Illust", filename + ".png")
                if not os.path.isfile(picture):
                    sys.exit(f"contact_sheet: {picture} is missing: build the assets first")
                base = os.path.join(tmp, ident)
                run(["pngtopnm", picture], base + ".pnm")
                run(["pamscale", "-xsize", str(width), "-ysize", str(height), base + ".pnm"], base + ".small.pnm")
                # The id in white on the sheet's dark ground, centred under its picture.
                run(["pbmtext", "-builtin", "fixed", ident], base + ".text.pbm")
                run(["pnminvert", base + ".text.pbm"], base + ".inv.pbm")
                run(["ppmtoppm"], base + ".text.ppm", base + ".inv.pbm")
                run(["pnmcat", "-tb", "-black", "-jcenter", base + ".small.pnm", base + ".text.ppm"], base + ".cell0.pnm")
                run(["pnmpad", "-black", "-width", str(width + 8), "-halign", "0.5", base + ".cell0.pnm"], base + ".cell.pnm")
                cells.append(base + ".cell.pnm")
            if len(cells) < columns:
                # A short row is filled out with empty cells of the same size.
                size = subprocess.run(["pamfile", cells[0]], capture_output=True, text=True).stdout.split()
                blank = os.path.join(tmp, f"blank{key}.ppm")
                run(["ppmmake", "black", size[size.index("by") - 1], size[size.index("by") + 1]], blank)
                cells += [blank] * (columns - len(cells))
            row = os.path.join(tmp, f"row{key}.pnm")
            run(["pnmcat", "-lr", "-black"] + cells, row)
            row_files.append(row)
        sheet = os.path.join(tmp, "sheet.pnm")
        run(["pnmcat", "-tb", "-black", "-jleft"] + row_files, sheet)
        # 256 colours keep the committed file small; it is a guide, not the pictures themselves.
        quant = os.path.join(tmp, "sheet.q.pnm")
        run(["pnmquant", "-floyd", "256", sheet], quant)
        os.makedirs(os.path.dirname(args.out) or ".", exist_ok=True)
        run(["pnmtopng", "-compression", "9", quant], args.out)
    print(f"contact_sheet: wrote {args.out}")


if __name__ == "__main__":
    main()
