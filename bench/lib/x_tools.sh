# Sourced by the window benchmarks: installs Xvfb and xdotool with apt-get where missing.
#   ensure_x_tools WHY    # WHY tells what they are for; uses the caller's `say` and `fail`
ensure_x_tools() {
  local missing=() sudo=()
  command -v Xvfb >/dev/null || missing+=(xvfb)
  command -v xdotool >/dev/null || missing+=(xdotool)
  ((${#missing[@]})) || return 0
  say "installing ${missing[*]}: $1"
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get install -y "${missing[@]}" >/dev/null ||
    { "${sudo[@]}" apt-get update >/dev/null && "${sudo[@]}" apt-get install -y "${missing[@]}" >/dev/null; } ||
    fail "cannot install ${missing[*]}; install them and run again"
}
