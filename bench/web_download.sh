#!/usr/bin/env bash
# What a first visit to the browser page downloads, as a server sends it (gzip -6 where that is
# smaller, the bytes as they are for a file that is compressed already): every request the page
# and its service worker make, the offline cache's own fetches included, so a file fetched twice
# counts twice. The visit is bench/web_budget.mjs's (headless Chromium, its server counting the
# bodies it sends) with ENCODING=gzip; this prints each file of the build as it is sent once,
# then that visit's list and total.
#   bench/web_download.sh [PAGE_DIR [RUNS]]    # defaults: build-web (scripts/web.sh builds it), 1
# Needs node and puppeteer-core in web/node_modules (scripts/install-deps.sh --browser-test) and
# Chromium; run from the repository's root.
set -euo pipefail
dir=${1:-build-web}
runs=${2:-1}
[[ -d $dir ]] || { echo "web_download: no page at $dir: build it with scripts/web.sh" >&2; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "web_download: expected a whole number of runs above 0, got '$runs'" >&2; exit 1; }
total=0
while IFS= read -r -d '' file; do
  raw=$(stat -c %s "$file")
  gz=$(gzip -6 -c "$file" | wc -c)
  sent=$((gz < raw ? gz : raw))
  total=$((total + sent))
  printf '%12d %12d  %s\n' "$raw" "$sent" "${file#"$dir"/}"
done < <(find "$dir" -path "$dir/cmake" -prune -o -type f -print0 | sort -z)
printf '%12s %12d  the build, each file sent once (%s MB)\n' '' "$total" "$(awk "BEGIN {printf \"%.2f\", $total / 1e6}")"
[[ -d web/node_modules/puppeteer-core ]] ||
  { echo "web_download: the first visit needs puppeteer-core in web/node_modules (scripts/install-deps.sh --browser-test), run from the repository's root" >&2; exit 1; }
echo "a first visit, every request counted as sent:"
ENCODING=gzip node "$(dirname "$0")/web_budget.mjs" "$dir" "$runs"
