# Sourced by ./dev (and by its test, with a stand-in for deps.sh): the cache
# of Windows dependency prefixes, one folder per stamp of deps.sh, shared by
# every clone of this user on this machine.
#
#   with_windows_deps <cache> <deps.sh> <jobs> <command> [args...]
#     runs <command> [args...] <prefix> with the prefix of this stamp, built
#     first when the cache has none.

deps_cache_say() { printf '[dev] %s\n' "$*" >&2; }

with_windows_deps() {
  local cache=$1 deps=$2 jobs=$3 stamp prefix started=$SECONDS
  shift 3
  stamp=$("$deps" --stamp) || return 1
  prefix=$cache/$stamp
  mkdir -p "$cache" || return 1
  (
    # Two runs at once (two clones) build it once; the second waits and reuses it.
    flock 9 || exit 1
    if [ -f "$prefix/.built-by" ] && [ "$(cat "$prefix/.built-by")" = "$stamp" ]; then
      deps_cache_say "Windows dependencies: reused from $prefix"
      exit 0
    fi
    "$deps" "$prefix" "$jobs" >&2 || exit 1
    # Prefixes of other stamps are from an older deps.sh: nothing uses them now.
    find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name "$stamp" ! -name "$stamp.work" \
      -exec rm -rf {} + || true
    deps_cache_say "Windows dependencies: built into $prefix in $((SECONDS - started)) s"
  ) 9>"$cache/.lock" || return 1
  "$@" "$prefix"
}
