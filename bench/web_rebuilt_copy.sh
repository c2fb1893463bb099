#!/usr/bin/env bash
# A copy of a built page folder as the next build would be after one picture of chapter 3
# changed: that picture's bytes differ (its JPEG header's pixel density, which no decoder
# shows), so chapter 3's package has a new content hash, and index.html and sw.js name it.
# For the second visit of bench/web_budget.mjs.
#   bench/web_rebuilt_copy.sh PAGE_DIR OUT_DIR
set -euo pipefail
page=${1:?usage: bench/web_rebuilt_copy.sh PAGE_DIR OUT_DIR}
out=${2:?usage: bench/web_rebuilt_copy.sh PAGE_DIR OUT_DIR}
rm -rf "$out"
mkdir -p "$out"
cp -r "$page"/. "$out"/
rm -rf "$out/cmake"
old=$(cd "$out" && ls veyrin-chapter-3.*.data)
python3 - "$out" "$old" <<'PY'
import hashlib, json, os, re, sys
out, old = sys.argv[1], sys.argv[2]
page = open(os.path.join(out, "index.html"), encoding="utf-8").read()
data = bytearray(open(os.path.join(out, old), "rb").read())
# The first picture of the package: a JFIF header's density units byte, at 13 past its start.
match = re.search(r'"file":"' + re.escape(old) + r'","bytes":\d+,"files":\[\["([^"]+\.jpg)",(\d+),', page)
if not match:
    sys.exit("web_rebuilt_copy.sh: no JPEG found in " + old)
at = int(match.group(2)) + 13
data[at] = 2 if data[at] != 2 else 1
new = "veyrin-chapter-3." + hashlib.sha256(data).hexdigest()[:12] + ".data"
open(os.path.join(out, new), "wb").write(data)
os.remove(os.path.join(out, old))
for name in ("index.html", "sw.js"):
    path = os.path.join(out, name)
    text = open(path, encoding="utf-8").read().replace(old, new)
    if name == "sw.js":
        text = re.sub(r"\(Build [0-9a-f]+\.\)", "(Build rebuilt.)", text)
    open(path, "w", encoding="utf-8").write(text)
print(new)
PY
