#!/bin/bash
# The game's memory while a player pages the lobby's chapters: runs the game headless from a
# script, for a player who cleared every stage of the chapters paged through (so each shows its
# pictures), taps the chapter arrows PAGES times and asks the game for its resident memory
# (the script's `memory`) once the first chapter shows and after the last page.
#   bench/paging_rss.sh [BINARY [ASSETS [PAGES]]]    # defaults: build/veyrin, build/assets, 50
# With fewer chapters than pages (the shipped table has three) the paging turns at the ends and
# goes back. For a table of 100,000 stages: scripts/big_table.py build/big_assets.
set -euo pipefail
bin=${1:-build/veyrin}
assets=${2:-build/assets}
pages=${3:-50}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The script and the stored progress: the lobby opens on the chapter of the highest cleared
# stage, from which the arrows page back towards chapter 1 and, at the end, forward again.
python3 - "$assets/BaseTable.json" "$pages" "$dir" <<'EOF'
import json, sys
table, pages, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(table, encoding="utf-8") as f:
    stage = json.load(f)["jsonObject"]["Stage"]
ids = [int(i) for i in stage["id:int"]]
groups = [int(g) for g in stage["groupId:int"]]
chapters = sorted(set(groups))
last = chapters[min(pages, len(chapters) - 1)]
cleared = [i for i, g in zip(ids, groups) if g <= last]
with open(out + "/prefs.json", "w") as f:
    json.dump({"user-data": json.dumps({"clearStageDataSet": {str(i): 1 for i in cleared}})}, f)
at, step = chapters.index(max(g for i, g in zip(ids, groups) if i == max(cleared))), -1
lines = ["wait 3", "tap Canvas/Start", "wait 4", "memory"]
for page in range(1, pages + 1):
    if not 0 <= at + step < min(len(chapters), last + 1):
        step = -step
    at += step
    lines += ["tap Canvas/Main/Chapters/%s/Arrow" % ("Left" if step < 0 else "Right"), "wait 1"]
    if page % 10 == 0 or page == pages:
        lines.append("memory")
lines.append("quit")
with open(out + "/script", "w") as f:
    f.write("\n".join(lines) + "\n")
EOF

/usr/bin/time -v -o "$dir/time" "$bin" --headless --seed 5 --assets "$assets" --data-dir "$dir" --script "$dir/script" \
  >"$dir/out" 2>&1 || { cat "$dir/out" >&2; exit 1; }

taps=$(grep -c '"hit":"Canvas/Main/Chapters' "$dir/out" || true)
mapfile -t rss < <(sed -n 's/.*"rssKb":\([0-9]*\).*/\1/p' "$dir/out")
first=${rss[0]} last=${rss[-1]}
echo "$bin $assets: $taps of $pages page taps hit; VmRSS on the first chapter $first kB, after the last page $last kB" \
  "($(((last - first) / 1024)) MB more; every 10 pages: ${rss[*]:1}); maximum resident" \
  "$(awk -F': ' '/Maximum resident/ {print $2}' "$dir/time") kB"
