# Sourced by ./dev (and by its test, with a stand-in for deps.sh): the cache
# of Windows dependency prefixes, one folder per stamp of deps.sh, shared by
# every clone of this user on this machine.
#
#   with_windows_deps <cache> <deps.sh> <jobs> <command> [args...]
#     runs <command> [args...] <prefix> with the prefix of this stamp, built
#     first when the cache has none.
#
# A run holds a shared lock on <cache>/<stamp>.use from the moment it knows
# its stamp, through its wait for another run's build, until its command has
# ended (the file descriptor is in $DEPS_CACHE_USE_FD; a command that leaves a
# server behind closes it for that server). A prefix of another stamp is
# removed only when its lock can be taken alone at once: no run is waiting
# for it, building against it or testing with it.

deps_cache_say() { printf '[dev] %s\n' "$*" >&2; }

with_windows_deps() {
  local cache=$1 deps=$2 jobs=$3 stamp build_fd rc=0
  shift 3
  mkdir -p "$cache" || return 1
  # One at a time: the stamp may add the deb-src entry and update the package lists.
  stamp=$(flock "$cache/.stamp-lock" "$deps" --stamp) || return 1
  # Held before waiting for the build lock, so that the run which holds that
  # lock leaves this prefix in place.
  deps_cache_hold "$cache/$stamp.use" || return 1
  # Two runs at once (two clones) build it once; the second waits and reuses it.
  if exec {build_fd}>"$cache/.lock"; then
    flock "$build_fd" && deps_cache_build "$cache" "$deps" "$jobs" "$stamp" || rc=1
    exec {build_fd}>&-
  else
    rc=1
  fi
  if [ $rc -eq 0 ]; then
    "$@" "$cache/$stamp" || rc=$?
  fi
  exec {DEPS_CACHE_USE_FD}>&-
  return $rc
}

# Under the build lock: builds the prefix of <stamp> when it is missing, and
# removes the prefixes of other stamps that no run holds.
deps_cache_build() {  # <cache> <deps.sh> <jobs> <stamp>
  local cache=$1 deps=$2 jobs=$3 stamp=$4 prefix=$1/$4 started=$SECONDS
  if [ -f "$prefix/.built-by" ] && [ "$(cat "$prefix/.built-by")" = "$stamp" ]; then
    deps_cache_say "Windows dependencies: reused from $prefix"
  else
    "$deps" "$prefix" "$jobs" >&2 || return 1
    deps_cache_say "Windows dependencies: built into $prefix in $((SECONDS - started)) s"
  fi
  deps_cache_prune "$cache" "$stamp"
}

# A shared lock on <lock file>, in DEPS_CACHE_USE_FD. A run that removed the
# prefix removed its lock file too, perhaps while this one waited on it: then
# the lock is on a file nobody else opens, and the new file is taken instead.
deps_cache_hold() {  # <lock file>
  while :; do
    exec {DEPS_CACHE_USE_FD}>>"$1" || return 1
    if ! flock -s "$DEPS_CACHE_USE_FD"; then
      exec {DEPS_CACHE_USE_FD}>&-
      return 1
    fi
    [ "$1" -ef "/dev/fd/$DEPS_CACHE_USE_FD" ] && return 0
    exec {DEPS_CACHE_USE_FD}>&-
  done
}

# Prefixes of other stamps (an older deps.sh, older Debian versions, another
# revision in another clone) go once no run holds them; one still held stays
# for a later run to remove.
deps_cache_prune() {  # <cache> <stamp kept>
  local cache=$1 keep=$2 entry name fd
  local -A seen=()
  for entry in "$cache"/*; do
    [ -e "$entry" ] || continue
    name=${entry##*/}
    name=${name%.work}
    name=${name%.use}
    [ "$name" != "$keep" ] && [ -z "${seen[$name]:-}" ] || continue
    seen[$name]=1
    exec {fd}>>"$cache/$name.use" || continue
    if flock -xn "$fd" && [ "$cache/$name.use" -ef "/dev/fd/$fd" ]; then
      rm -rf "${cache:?}/$name" "$cache/$name.work"
      rm -f "$cache/$name.use"
    fi
    exec {fd}>&-
  done
}
