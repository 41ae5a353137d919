# shellcheck shell=bash
# Sourced by the scripts that drive the window on a real X server (Xvfb).
#   x11_session NAME SCREEN TOOL... -- "$@"
# Exits 77 (skipped), naming the tool, when xvfb-run or one of the TOOLs is
# missing; else runs the calling script again inside xvfb-run with a screen
# of SCREEN ("WIDTHxHEIGHTxDEPTH") and, there, returns with a fresh folder in
# $work and $pid empty: whatever $pid names when the script exits is killed,
# and $work removed.

x11_session() {
  local name=$1 screen=$2
  shift 2
  local tool
  for tool in xvfb-run "$@"; do
    [ "$tool" == "--" ] && break
    if ! command -v "$tool" >/dev/null; then
      echo "$name: $tool is missing; skipped" >&2
      exit 77
    fi
  done
  while [ "$1" != "--" ]; do shift; done
  shift
  if [ -z "${ASRKIT_X11_INNER:-}" ]; then
    export ASRKIT_X11_INNER=1
    exec xvfb-run -a -s "-screen 0 $screen" "$0" "$@"
  fi
  unset QT_QPA_PLATFORM
  work=$(mktemp -d)
  pid=
  trap x11_session_end EXIT
}

x11_session_end() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
