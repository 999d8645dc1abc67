#!/usr/bin/env bash
# Builds the installation benchmark and what it installs, then runs it under Wine and writes
# its figures and a chart:
#
#   tools/bench-install.sh [BUILD_DIR]
#
# BUILD_DIR is a win64 build folder (default build/win64; configured with the win64 preset
# when it has no cache yet). Everything the benchmark makes stays under BUILD_DIR/bench-install:
#
#   generated/<variant>   a product made up for the benchmark, once: "full" is 5,000 files of
#                         1 to 4 KB in nested folders (a fifth of them with the programs, the
#                         rest with the data) and four data files of 50 MB, about 230 MB;
#                         "quarter" is a quarter of the files and of the bytes, with one of the
#                         50 MB files (the archives then keep the same dictionary size, which
#                         sets the library's own memory). Made by tools/make-bench-files.py,
#                         the same bytes every time.
#   payload-full-unrecorded   payload-full as made by hand: its Setup.ini without the payload
#                         files' sizes and digests (setup then checks that they are there only)
#   payload-<variant>     a real payload made by tools/build-payload.sh: the sample's programs
#                         and data with the generated files beside them, the sample's capture
#                         components, its loose files, and the build's setup.exe and unrar.dll
#                         (copied afresh on every run; the archives are made again only when
#                         the list of their input files changes)
#   peer-full.exe         the same files (the three archives' contents, Setup.ini and
#                         unrar.dll) in a 64-bit Unicode NSIS installer, solid LZMA
#   figures.txt, chart.png, results/   the figures of the last run
#
# Every timed run goes into a folder made for it: setup.exe runs on a fresh copy of a clean
# Wine prefix each time (an installation changes the prefix for good) and makes its folder
# itself; the bare library loop and the peer installer write into a folder made empty before
# each run. Setup runs through its wizard and unattended (/VERYSILENT), each with /LOG=, and
# its times are the ones its own log gives (kept in results/logs/): nothing looks at setup's
# windows or at the process list while it installs, and the bare loop and the peer are only
# waited for. Three timed rounds, each of the bare loop, setup through the wizard, setup
# unattended (on the full payload with and without its sizes and digests) and the peer (best
# and median of each); then three of the bare loop and setup
# through the wizard on the quarter variant, for their peak memory. See docs/benchmarks.md.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/win64}
mkdir -p "$build"
build=$(cd "$build" && pwd)
runs=3
started=$SECONDS

say() { printf 'bench-install: %s\n' "$*"; }
# Wine sees the Unix root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$here" && cmake --preset win64 -B "$build")
fi
cmake --build "$build" -j2 --target payload install_benchmark
command -v makensis >/dev/null || { echo "bench-install: makensis is missing (tools/install-deps.sh)" >&2; exit 1; }

bench=$build/bench-install
mkdir -p "$bench/results"
password_file=$build/private/archive-password
password=$(<"$password_file")
stage=$build/sample/stage

# --- the generated product -------------------------------------------------------------------

# generate VARIANT SMALL_FILES LARGE_FILES LARGE_FILE_BYTES: made once, kept with a stamp of
# its sizes.
generate() {
  local variant=$1 small=$2 count=$3 large=$4 out=$bench/generated/$1
  local stamp="small=$small large=${count}x$large seed=2026 v1"
  if [ -f "$out.stamp" ] && [ "$(<"$out.stamp")" = "$stamp" ]; then return; fi
  say "generating the $variant product in $out (once)"
  rm -rf "$out" "$out.stamp"
  python3 "$here/tools/make-bench-files.py" --out "$out" --seed 2026 \
    --small-count "$small" --small-layout product --large-count "$count" --large-bytes "$large" \
    --large-dir data/Data/Large
  printf '%s\n' "$stamp" >"$out.stamp"
}
generate full 5000 4 $((50 << 20))
generate quarter 1250 1 $((50 << 20))

# --- the payloads and the peer installer ---------------------------------------------------

# The inputs of a variant's archives: the sample's staged programs, its data and components,
# with the generated files beside them (hard links: no copies of the big files).
lay_out_inputs() {
  local variant=$1 inputs=$bench/inputs-$1
  rm -rf "$inputs"
  mkdir -p "$inputs/product" "$inputs/data" "$inputs/components"
  cp -R "$stage/product/." "$inputs/product/"
  cp -R "$here/sample/product/data/." "$inputs/data/"
  cp -R "$build/sample/components/." "$inputs/components/"
  cp -Rl "$bench/generated/$variant/product/." "$inputs/product/"
  cp -Rl "$bench/generated/$variant/data/." "$inputs/data/"
}

# What the archives are made of, as one checksum: a payload or installer made from the same
# list of files and the same generated product is reused. The sample's programs and components
# are built again with every change of the code; their bytes do not change the figures, and
# packing again takes minutes.
inputs_key() {
  (cd "$bench/inputs-$1" && find . -type f -printf '%P\n' | LC_ALL=C sort) | md5sum | cut -d' ' -f1
  cat "$bench/generated/$1.stamp"
}

make_payload() {
  local variant=$1 payload=$bench/payload-$1 key
  lay_out_inputs "$variant"
  key=$(inputs_key "$variant")
  if [ -f "$payload.key" ] && [ "$(<"$payload.key")" = "$key" ]; then
    say "payload-$variant: archives reused"
  else
    say "payload-$variant: packing the archives"
    rm -rf "$payload" "$payload.key"
    local loose=$bench/loose
    rm -rf "$loose" && mkdir -p "$loose"
    cp "$stage/loose/"* "$loose/"
    rm -f "$loose/setup.exe"
    bash "$here/tools/build-payload.sh" --product "$bench/inputs-$variant/product" \
      --data "$bench/inputs-$variant/data" --components "$bench/inputs-$variant/components" \
      --loose "$loose" --unrar "$build/payload/unrar.dll" --password-file "$password_file" \
      --out "$payload"
    printf '%s\n' "$key" >"$payload.key"
  fi
  # setup.exe and unrar.dll as the build has them now.
  cp -f "$build/payload/setup.exe" "$build/payload/unrar.dll" "$payload/"
}
make_payload full
make_payload quarter

# The full payload as made by hand: the same files (hard links), its Setup.ini without the
# sizes and digests of the payload files, so that setup checks only that they are there. What
# an installation costs with the check is its time against this one's.
unrecorded=$bench/payload-full-unrecorded
rm -rf "$unrecorded"
mkdir -p "$unrecorded"
cp -l "$bench/payload-full/"* "$unrecorded/"
rm -f "$unrecorded/Setup.ini"
grep -Eiv '^[^=]*\.(size|sha256)[[:space:]]*=' "$bench/payload-full/Setup.ini" >"$unrecorded/Setup.ini"

# The peer: the same files in one NSIS installer. Components go to a folder of their own
# inside the installation folder: the peer writes nothing outside it.
peer=$bench/peer-full.exe
key=$(inputs_key full)
if [ -f "$peer.key" ] && [ "$(<"$peer.key")" = "$key" ]; then
  say "peer installer reused"
else
  say "making the peer installer with makensis (once)"
  inputs=$bench/inputs-full
  cat >"$bench/peer.nsi" <<NSI
Target amd64-unicode
SetCompressor /SOLID lzma
Name "Kelvora Dictionary"
OutFile "$peer"
InstallDir "C:\\Program Files\\Kelvora Dictionary"
RequestExecutionLevel admin
SilentInstall silent
Section
  SetOutPath "\$INSTDIR\\System"
  File /r "$inputs/components/*"
  SetOutPath "\$INSTDIR"
  File "$build/payload/Setup.ini"
  File "$build/payload/unrar.dll"
  File /r "$inputs/product/*"
  File /r "$inputs/data/*"
SectionEnd
NSI
  rm -f "$peer" "$peer.key"
  makensis -V2 "$bench/peer.nsi"
  printf '%s\n' "$key" >"$peer.key"
fi
ls -l "$bench/payload-full" "$peer"

# --- the runs --------------------------------------------------------------------------------

wine_run=$here/tools/wine-run.sh
clean=$bench/prefix-clean
copy=$bench/prefix-run
shared=$bench/prefix-shared
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
say "making a clean prefix"
bash "$wine_run" --prefix "$clean" --init
program=$build/bin/install_benchmark.exe
# The bare loop and the peer write only into their own folders: they share one copy.
rm -rf "$shared"
cp -a "$clean" "$shared"

results=$bench/results
rm -rf "$results"/*.txt "$results/logs"
mkdir -p "$results/logs"
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)

# One run a program start: each begins with nothing left for the system to write back from
# the run before (sync), outside the timing.
#
# loop_run TARGET RUN: the bare loop (TARGET bare-full, bare-quarter) or the peer (peer-full).
# Run 0 is untimed: it fills the file cache, and only in it is the process's memory read from
# outside (every 10 ms); a timed run is only waited for.
loop_run() {
  local target=$1 run=$2 untimed="" args
  [ "$run" != 0 ] || untimed=" (untimed)"
  case "$target" in
    bare-*) args=(bare "$(windows_path "$bench/payload-${target#bare-}")" "$password"
      'C:\kelvora-bench' "$run") ;;
    peer-*) args=(peer "$(windows_path "$peer")" 'C:\kelvora-bench' "$run") ;;
  esac
  sync
  say "$target, run $run of $runs$untimed"
  bash "$wine_run" --prefix "$shared" -- "$program" "${args[@]}" | tr -d '\r' |
    tee -a "$results/$target.txt"
}

# setup_run ROLE VARIANT RUN: setup.exe (ROLE wizard or unattended) on a fresh copy of the clean
# prefix, its log kept in results/logs.
setup_run() {
  local role=$1 variant=$2 run=$3 name=$1-$2
  rm -rf "$copy"
  cp -a "$clean" "$copy"
  sync
  say "setup.exe, $name, run $run of $runs (fresh prefix)"
  bash "$wine_run" --prefix "$copy" -- "$program" "$role" \
    "$(windows_path "$bench/payload-$variant")" "$(windows_path "$results/logs/$name-$run.log")" |
    tr -d '\r' | tee -a "$results/setup-$name.txt"
}

for target in bare-full bare-quarter peer-full; do loop_run "$target" 0; done
# Rounds: what a ratio compares runs in the same round, so that a change of the machine's
# load (other work on its two cores) weighs on both sides alike.
for run in $(seq "$runs"); do
  loop_run bare-full "$run"
  setup_run wizard full "$run"
  setup_run unattended full "$run"
  setup_run unattended full-unrecorded "$run"
  loop_run peer-full "$run"
done
for run in $(seq "$runs"); do
  loop_run bare-quarter "$run"
  setup_run wizard quarter "$run"
done
rm -rf "$copy" "$shared" "$clean" "$unrecorded"

# --- the figures -----------------------------------------------------------------------------

{
  echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
  echo "memory: $(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
  echo "system: $(. /etc/os-release && echo "$PRETTY_NAME"); wine: $(wine --version 2>/dev/null || wine64 --version)"
  echo "load average (1, 5, 15 min): $load_at_start when the runs began, $(cut -d' ' -f1-3 /proc/loadavg) when they ended"
  echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
} >"$results/machine.txt"
# The system's python3 is the one that has Debian's Pillow; one earlier on PATH (pyenv, a
# virtual environment) usually has not.
python=""
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || { echo "bench-install: no python3 with Pillow (python3-pil)" >&2; exit 1; }
"$python" "$here/tools/bench-install-report.py" --results "$results" \
  --payload "$bench/payload-full" --peer "$peer" --out "$bench"
say "done in $((SECONDS - started)) s; figures in $bench/figures.txt, chart in $bench/chart.png"
