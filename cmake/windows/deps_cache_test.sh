#!/usr/bin/env bash
# The Windows dependency cache as clones on one machine meet it: two copies
# of cmake/windows (two clones) share one cache folder. deps.sh computes its
# real stamp, over stand-ins for apt-get and dpkg-query that report the
# Debian versions this test sets; the build itself is a stand-in that only
# makes the prefix and labels it.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
T=$(mktemp -d)
held=()
cleanup() {
  # Lets every run still waiting (after a failed check) end.
  touch "$T/release-build" "$T/release-old_run" 2>/dev/null || true
  for pid in "${held[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$T"
}
trap cleanup EXIT

failures=0
fail() { printf 'FAIL: %s\n' "$*" >&2; failures=$((failures + 1)); }

# The Debian versions the stand-ins report: one "<package> <version>" a line.
VERSIONS=$T/versions
export VERSIONS
mkdir -p "$T/bin"
cat >"$T/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
# apt-get source --print-uris as Debian's prints it; nothing else is allowed here.
[ "${1:-}" = source ] || { echo "apt-get $* is not expected in this test" >&2; exit 100; }
shift
for p in "$@"; do
  case $p in -*) continue ;; esac
  v=$(awk -v p="$p" '$1 == p { print $2 }' "$VERSIONS")
  [ -n "$v" ] || { echo "E: Unable to find a source package for $p" >&2; exit 100; }
  printf "'http://deb.example/pool/main/%s_%s.dsc' %s_%s.dsc 1234 SHA256:00\n" "$p" "$v" "$p" "$v"
done
EOF
cat >"$T/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
# dpkg-query -W -f=... <package>...: the version of each installed package.
for p in "$@"; do
  case $p in -*) continue ;; esac
  v=$(awk -v p="$p" '$1 == p { print $2 }' "$VERSIONS")
  [ -n "$v" ] || { echo "dpkg-query: no packages found matching $p" >&2; exit 1; }
  printf '%s %s\n' "$p" "$v"
done
EOF
chmod +x "$T/bin/apt-get" "$T/bin/dpkg-query"
export PATH=$T/bin:$PATH

set_versions() {  # <package>=<version>...: these versions, every other one as at the start
  printf '%s\n' "openssl 3.0.15-1~deb12u1" "expat 2.5.0-1" "pcre2 10.42-1" "libzip 1.7.3-1" \
    "curl 7.88.1-10+deb12u8" "googletest 1.12.1-0.2" "nlohmann-json3-dev 3.11.2-2" >"$VERSIONS"
  local kv
  for kv in "$@"; do
    sed -i "s|^${kv%%=*} .*|${kv%%=*} ${kv#*=}|" "$VERSIONS"
  done
}

# Two clones: copies of the scripts, with the stand-in build beside deps.sh.
for clone in one two; do
  mkdir -p "$T/$clone"
  cp "$HERE/deps.sh" "$HERE/mingw-w64.cmake" "$HERE/deps_cache.sh" "$T/$clone/"
  cat >"$T/$clone/build-stand-in" <<'EOF'
#!/usr/bin/env bash
# deps.sh's stamp; a build that only makes the prefix, waiting first for
# $T/release-build when the test holds builds back.
here=$(dirname "$0")
[ "$1" = --stamp ] && exec "$here/deps.sh" --stamp
echo "$1" >>"$BUILDS"
while [ -n "${HOLD_BUILD:-}" ] && [ ! -e "$HOLD_BUILD" ]; do sleep 0.05; done
rm -rf "$1" && mkdir -p "$1" && "$here/deps.sh" --stamp >"$1/.built-by"
EOF
  chmod +x "$T/$clone/build-stand-in"
done
export BUILDS=$T/builds

# One run of the Windows step from a clone, on the Debian versions set when
# it starts: the step notes the prefix it got, then (when asked to hold) keeps
# it until $T/release-<name> exists, and checks that it is still whole when it
# ends. Its output goes to $T/<name>.out.
run_step() {  # <clone> <name> [hold]
  local clone=$T/$1 name=$2 hold=${3:-}
  cp "$VERSIONS" "$T/$name.versions"
  (
    export VERSIONS=$T/$name.versions
    . "$clone/deps_cache.sh"
    step() {
      echo "$1" >"$T/$name.prefix"
      if [ -n "$hold" ]; then
        touch "$T/$name.holding"
        while [ ! -e "$T/release-$name" ]; do sleep 0.05; done
      fi
      [ -f "$1/.built-by" ] || { echo "the prefix $1 was taken away during the step" >&2; return 1; }
    }
    with_windows_deps "$CACHE" "$clone/build-stand-in" 1 step
  ) >"$T/$name.out" 2>&1
}

wait_for() {  # <file> <pid>: until it exists, or the run that makes it has ended
  local pid=$2
  while [ ! -e "$1" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
}

# Until some run holds the prefix <stamp> (the lock beside it cannot be taken
# alone), for at most a minute.
wait_held() {  # <cache>/<stamp>
  local until=$((SECONDS + 60))
  while flock -xn "$1.use" true; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.05
  done
}

new_cache() {
  CACHE=$T/cache-$1
  rm -f "$BUILDS"
  touch "$BUILDS"
}

builds() { wc -l <"$BUILDS"; }

stamp_of() { "$T/one/deps.sh" --stamp; }

# --- The stamp follows every Debian version the prefix is built from --------
set_versions
base=$(stamp_of)
[ "$(stamp_of)" = "$base" ] || fail "the stamp differs between two computations with the same versions"
[ "$("$T/two/deps.sh" --stamp)" = "$base" ] || fail "two clones of one revision compute different stamps"
for change in openssl=3.0.16-1~deb12u1 expat=2.5.0-1+deb12u1 pcre2=10.42-2 libzip=1.7.3-2 \
  curl=7.88.1-10+deb12u12 googletest=1.12.1-0.3 nlohmann-json3-dev=3.11.2-3; do
  set_versions "$change"
  [ "$(stamp_of)" != "$base" ] || fail "the stamp stays $base when $change"
done

# --- A second clone reuses the prefix the first one built --------------------
new_cache reuse
set_versions
run_step one first || fail "the first clone's run failed: $(cat "$T/first.out")"
run_step two second || fail "the second clone's run failed: $(cat "$T/second.out")"
prefix=$CACHE/$base
grep -qxF "[dev] Windows dependencies: reused from $prefix" "$T/second.out" ||
  fail "the second clone did not say it reused $prefix: $(cat "$T/second.out")"
[ "$(builds)" -eq 1 ] || fail "the prefix was built $(builds) times for two clones"
[ "$(cat "$T/second.prefix")" = "$prefix" ] || fail "the second clone's step got $(cat "$T/second.prefix")"

# --- Two runs at once build it once ------------------------------------------
new_cache together
export HOLD_BUILD=$T/release-build
rm -f "$HOLD_BUILD"
run_step one first_together & a=$!
run_step two second_together & b=$!
held+=("$a" "$b")
while [ "$(builds)" -eq 0 ]; do sleep 0.05; done
touch "$HOLD_BUILD"
wait "$a" || fail "a run at once failed: $(cat "$T/first_together.out")"
wait "$b" || fail "a run at once failed: $(cat "$T/second_together.out")"
held=()
unset HOLD_BUILD
[ "$(builds)" -eq 1 ] || fail "two runs at once built the prefix $(builds) times"

# --- A changed source version builds a new prefix; a run in progress keeps its own
new_cache versions
set_versions
old=$CACHE/$(stamp_of)
run_step one old_run hold & a=$!
held+=("$a")
wait_for "$T/old_run.holding" "$a" || fail "the run on the old versions ended early: $(cat "$T/old_run.out")"
set_versions expat=2.5.0-1+deb12u1
new=$CACHE/$(stamp_of)
run_step two new_run || fail "the run on the new versions failed: $(cat "$T/new_run.out")"
[ "$(cat "$T/new_run.prefix")" = "$new" ] || fail "the new versions got $(cat "$T/new_run.prefix"), not a prefix of their own"
[ "$(builds)" -eq 2 ] || fail "a changed source version built $(builds) prefixes, not a second one"
[ -f "$old/.built-by" ] || fail "the prefix of a run in progress was removed"
touch "$T/release-old_run"
wait "$a" || fail "the run on the old versions failed: $(cat "$T/old_run.out")"
held=()
# Once nothing holds it, the next run removes the old prefix and what came with it.
run_step two later_run || fail "a later run failed: $(cat "$T/later_run.out")"
grep -qxF "[dev] Windows dependencies: reused from $new" "$T/later_run.out" ||
  fail "a later run did not reuse $new: $(cat "$T/later_run.out")"
[ ! -e "$old" ] || fail "the old prefix $old stays after every run using it ended"
leftover=$(cd "$CACHE" && ls -A | grep -F "$(basename "$old")" || true)
[ -z "$leftover" ] || fail "the cache keeps $(echo $leftover) of the old prefix"

# --- A run waiting while another stamp's prefix is built keeps its own -------
new_cache waiting
set_versions
run_step one built_before || fail "the first run failed: $(cat "$T/built_before.out")"
own=$CACHE/$(stamp_of)
set_versions expat=2.5.0-1+deb12u1
export HOLD_BUILD=$T/release-build
rm -f "$HOLD_BUILD"
run_step two other_stamp & a=$!
held+=("$a")
while [ "$(builds)" -lt 2 ]; do sleep 0.05; done
set_versions
run_step one waiting & b=$!
held+=("$b")
wait_held "$own" || fail "the waiting run does not hold its prefix"
touch "$HOLD_BUILD"
wait "$a" || fail "the run of another stamp failed: $(cat "$T/other_stamp.out")"
wait "$b" || fail "the waiting run failed: $(cat "$T/waiting.out")"
held=()
unset HOLD_BUILD
grep -qxF "[dev] Windows dependencies: reused from $own" "$T/waiting.out" ||
  fail "the waiting run did not reuse its prefix: $(cat "$T/waiting.out")"
[ "$(builds)" -eq 2 ] || fail "$(builds) builds where two stamps need two"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "all passed"
