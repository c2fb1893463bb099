#!/usr/bin/env bash
# What the browser page downloads, file by file, as a server sends it: gzip -6 where that is
# smaller, the bytes as they are for a file that is compressed already.
#   bench/web_download.sh [PAGE_DIR]    # default: build-web (scripts/web.sh builds it)
set -euo pipefail
dir=${1:-build-web}
total=0
while IFS= read -r -d '' file; do
  raw=$(stat -c %s "$file")
  gz=$(gzip -6 -c "$file" | wc -c)
  sent=$((gz < raw ? gz : raw))
  total=$((total + sent))
  printf '%12d %12d  %s\n' "$raw" "$sent" "${file#"$dir"/}"
done < <(find "$dir" -path "$dir/cmake" -prune -o -type f -print0 | sort -z)
printf '%12s %12d  total sent (%s MB)\n' '' "$total" "$(awk "BEGIN {printf \"%.2f\", $total / 1e6}")"
