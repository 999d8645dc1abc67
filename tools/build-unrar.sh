#!/usr/bin/env bash
# Builds the UnRAR library unrar.dll from Debian's unrar-nonfree source
# package with mingw-w64, for 64-bit (x86_64) or 32-bit (i386) Windows, into a
# cache outside the repository:
#
#   tools/build-unrar.sh [--width 64|32]      (default: 64)
#
#   ${KELVORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvora-setup}/unrar/<version>-<patches>/<width>/unrar.dll
#
# <version> is the Debian source version without its epoch (a ':' cannot
# appear in a Windows path, and Wine would see this directory); <patches> names
# our own changes to the sources (archive-library-shims: the *.patch files and
# the sources compiled in beside UnRAR's, *.cpp). When the dll
# for the current version and width is already cached, nothing is rebuilt.
# Both widths come from the same sources with the same switches; only the
# compiler differs (and, on i386, the stdcall names the exports are bound to).
#
# Progress goes to stderr; the last line on stdout is the dll's path (CMake
# reads it). Neither the UnRAR sources nor the dll ever enter the repository.
#
# Environment:
#   KELVORA_CACHE  cache root (see above)
#   JOBS           parallel compile jobs (default: nproc)
set -euo pipefail

SRC_PKG=unrar-nonfree
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

log() { printf 'build-unrar: %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }

WIDTH=64
while [ $# -gt 0 ]; do
  case "$1" in
    --width)
      [ $# -ge 2 ] || die "--width needs a value: 64 or 32"
      WIDTH=$2
      shift 2
      ;;
    *) die "unknown argument '$1' (usage: build-unrar.sh [--width 64|32])" ;;
  esac
done
# UnRAR's raros.hpp tells 64-bit Windows by MSVC's _M_X64, which mingw does not define: the
# 64-bit build names it itself; the 32-bit one gets _WIN_32 from raros.hpp. On i386 the exported
# functions are __stdcall (_Name@N); dll.def names them plainly, as callers look them up.
case "$WIDTH" in
  64)
    TRIPLET=x86_64-w64-mingw32
    MACHINE_FORMAT=pei-x86-64
    WIDTH_FLAGS=(-D_WIN_64)
    WIDTH_LINK=()
    ;;
  32)
    TRIPLET=i686-w64-mingw32
    MACHINE_FORMAT=pei-i386
    WIDTH_FLAGS=()
    WIDTH_LINK=("-Wl,--enable-stdcall-fixup")
    ;;
  *) die "--width must be 64 or 32, not '$WIDTH'" ;;
esac
CXX=$TRIPLET-g++-posix
OBJDUMP=$TRIPLET-objdump

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SHIM_DIR="$SCRIPT_DIR/archive-library-shims"
CACHE=${KELVORA_CACHE:-${XDG_CACHE_HOME:-${HOME:?HOME is not set}/.cache}/kelvora-setup}

# The library build of UnRAR's makefile (OBJECTS + LIB_OBJ) plus the Windows-only isnt and rs.
UNRAR_SOURCES=(
  rar strlist strfn pathfn smallfn global file filefn filcreat archive arcread
  unicode system crypt crc rawread encname resource match timefn rdwrfn consio
  options errhnd rarvm secpassword rijndael getbits sha1 sha256 blake2s hash
  extinfo extract volume list find unpack headers threadpool rs16 cmddata ui
  filestr scantree dll qopen isnt rs
)
CXXFLAGS=(-O2 -w -municode -DRARDLL -DUNRAR -DSILENT -D_WIN_ALL "${WIDTH_FLAGS[@]}" -DRAR_SMP)
# No powrprof: its one function comes from archive-library-shims/system_functions.cpp, which
# looks it up at run time (powrprof.dll is not a known DLL, so the loader would look for it in
# the payload folder first).
LDLIBS=(-static -static-libgcc -static-libstdc++ -lwbemuuid -lole32 -loleaut32 -lshlwapi)
REQUIRED_EXPORTS=(RAROpenArchiveEx RARSetCallback RARReadHeaderEx RARProcessFileW RARCloseArchive RARGetDllVersion)

# Highest Version of the unrar-nonfree source stanzas apt knows about.
source_version() {
  local v best=""
  while read -r v; do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done < <(apt-cache showsrc "$SRC_PKG" 2>/dev/null |
    awk -v pkg="$SRC_PKG" '/^Package:/ {p = $2} /^Version:/ && p == pkg {print $2}')
  printf '%s\n' "$best"
}

# Full path of a mingw header, as the compiler itself resolves it.
mingw_header() {
  printf '#include <windows.h>\n#include <%s>\n' "$1" |
    "$CXX" -x c++ -E - 2>/dev/null |
    sed -n "s|^# [0-9]* \"\\(.*/$1\\)\".*|\\1|p" | head -n 1 || true
}

for tool in apt-get apt-cache dpkg tar patch "$CXX" "$OBJDUMP"; do
  command -v "$tool" >/dev/null 2>&1 || die "'$tool' not found (see tools/install-deps.sh)"
done

FULL_VERSION=$(source_version)
[ -n "$FULL_VERSION" ] ||
  die "apt knows no source package '$SRC_PKG' (needs deb-src with non-free, then apt-get update)"
VERSION=${FULL_VERSION#*:}
# Our own changes to the library (archive-library-shims: *.patch applied after Debian's, *.cpp
# compiled in beside UnRAR's sources) are part of the cache key: a dll built without them, or
# with an older version of one, is never taken for one built with them.
PATCHES=("$SHIM_DIR"/*.patch)
SHIMS=("$SHIM_DIR"/*.cpp)
PATCH_KEY=$(cat "${PATCHES[@]}" "${SHIMS[@]}" | sha256sum | cut -c 1-8)
OUT_DIR="$CACHE/unrar/$VERSION-$PATCH_KEY/$WIDTH"
DLL="$OUT_DIR/unrar.dll"

# check_dll FILE: the machine type of this width and every export callers look up, by its
# plain name. Prints what is wrong and fails otherwise.
check_dll() {
  local dump name
  dump=$("$OBJDUMP" -p "$1" 2>&1) || { log "$1: $dump"; return 1; }
  grep -q "file format $MACHINE_FORMAT\$" <<<"$dump" ||
    { log "$1 is not $MACHINE_FORMAT: $(grep -m 1 'file format' <<<"$dump")"; return 1; }
  for name in "${REQUIRED_EXPORTS[@]}"; do
    grep -Eq "\] $name\$" <<<"$dump" || { log "$1 does not export $name"; return 1; }
  done
}

if [ -s "$DLL" ]; then
  printf '%s\n' "$DLL"
  exit 0
fi

mkdir -p "$CACHE/unrar"
# Serialise concurrent runs of one width (e.g. two CMake configures); the winner builds, the
# others reuse.
if command -v flock >/dev/null 2>&1; then
  exec 9>"$CACHE/unrar/.lock-$WIDTH"
  flock 9
  if [ -s "$DLL" ]; then
    printf '%s\n' "$DLL"
    exit 0
  fi
fi

WORK=$(mktemp -d "$CACHE/unrar/.build-XXXXXX")
TMP_DLL=""
COMPILE_PID=""
# Stops a process and, children first, everything it started (compiler drivers, cc1plus, as).
kill_tree() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null); do kill_tree "$child"; done
  kill -TERM "$1" 2>/dev/null || true
}
cleanup() {
  # On an interrupt, stop the compile jobs before their folder goes away.
  if [ -n "$COMPILE_PID" ]; then
    kill_tree "$COMPILE_PID"
    wait "$COMPILE_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
  if [ -n "$TMP_DLL" ]; then rm -f "$TMP_DLL"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

START=$SECONDS
log "building the $WIDTH-bit unrar.dll $FULL_VERSION in $WORK"

log "fetching source package $SRC_PKG=$FULL_VERSION"
(cd "$WORK" && apt-get source --download-only "$SRC_PKG=$FULL_VERSION") >&2 ||
  die "apt-get source failed"

shopt -s nullglob
dscs=("$WORK/${SRC_PKG}"_*.dsc)
origs=("$WORK/${SRC_PKG}"_*.orig.tar.*)
debs=("$WORK/${SRC_PKG}"_*.debian.tar.*)
shopt -u nullglob
if [ "${#dscs[@]}" -ne 1 ] || [ "${#origs[@]}" -ne 1 ]; then
  die "unexpected download: $(ls "$WORK")"
fi
DSC_VERSION=$(sed -n 's/^Version: *//p' "${dscs[0]}" | head -n 1)
[ "$DSC_VERSION" = "$FULL_VERSION" ] ||
  die "downloaded $DSC_VERSION but apt-cache showsrc reported $FULL_VERSION"

log "unpacking ${origs[0]##*/}"
tar -xf "${origs[0]}" -C "$WORK"
SRC="$WORK/unrar"
[ -f "$SRC/dll.def" ] || die "no unrar/dll.def in ${origs[0]##*/}"

# Debian's own patches (among them the CVE-2023-40477 fix) make the sources match the version key.
if [ "${#debs[@]}" -eq 1 ]; then
  tar -xf "${debs[0]}" -C "$WORK"
  if [ -f "$WORK/debian/patches/series" ]; then
    while read -r p _; do
      case "$p" in '' | '#'*) continue ;; esac
      log "applying debian/patches/$p"
      patch -d "$SRC" -p1 --forward --quiet <"$WORK/debian/patches/$p" >&2
    done <"$WORK/debian/patches/series"
  fi
fi
for p in "${PATCHES[@]}"; do
  log "applying ${p##*/}"
  patch -d "$SRC" -p1 --forward --quiet <"$p" >&2
done

# mingw ships these headers in lower case; UnRAR includes them as spelled on Windows.
INC="$WORK/include"
mkdir -p "$INC"
for pair in PowrProf.h:powrprof.h Wbemidl.h:wbemidl.h; do
  alias=${pair%%:*}
  real=$(mingw_header "${pair#*:}")
  [ -n "$real" ] || die "mingw header ${pair#*:} not found"
  ln -sf "$real" "$INC/$alias"
done

FILES=()
for s in "${UNRAR_SOURCES[@]}"; do
  [ -f "$SRC/$s.cpp" ] || die "missing $s.cpp in the UnRAR sources"
  FILES+=("$SRC/$s.cpp")
done
FILES+=("${SHIMS[@]}")

OBJ="$WORK/obj"
mkdir -p "$OBJ"
log "compiling ${#FILES[@]} files with $JOBS jobs"
# xargs runs in the background only so that an interrupt can stop it (see cleanup).
# shellcheck disable=SC2016 # the inner bash expands it, once per file
(cd "$OBJ" && exec xargs -0 -n 1 -P "$JOBS" bash -c \
  'f=${@: -1}; printf "build-unrar:   %s\n" "${f##*/}" >&2; exec "$@"' _ \
  "$CXX" "${CXXFLAGS[@]}" -I"$INC" -I"$SRC" -c) < <(printf '%s\0' "${FILES[@]}") &
COMPILE_PID=$!
wait "$COMPILE_PID" || die "compilation failed"
COMPILE_PID=""

# Linked as plain "unrar.dll" from inside $WORK: ld records that name in the export
# directory and derives the image base from it, so the random build path never shows.
# No timestamp either: the same sources give the same bytes.
log "linking unrar.dll"
(cd "$WORK" && "$CXX" -shared -s -Wl,--no-insert-timestamp "${WIDTH_LINK[@]}" -o unrar.dll \
  obj/*.o unrar/dll.def "${LDLIBS[@]}") >&2 || die "link failed"

check_dll "$WORK/unrar.dll" || die "the linked unrar.dll is not usable"

mkdir -p "$OUT_DIR"
cp "$SRC/license.txt" "$OUT_DIR/license.txt"
TMP_DLL="$OUT_DIR/unrar.dll.tmp.$$"
cp "$WORK/unrar.dll" "$TMP_DLL"
mv -f "$TMP_DLL" "$DLL"
TMP_DLL=""
log "built $DLL in $((SECONDS - START)) s"
printf '%s\n' "$DLL"
