#!/usr/bin/env bash
# Builds the extraction benchmark and the archives it extracts, then runs it under Wine:
#
#   tools/bench-extraction.sh [BUILD_DIR]
#
# BUILD_DIR is a win64 build folder (default build/win64; configured with the win64 preset
# when it has no cache yet). Two archives, both with encrypted headers as the payload's:
#   small.rar  5,000 files of 1 to 4 KB in 50 folders
#   large.rar  four files of 50 MB each
# Their files are made up by tools/make-bench-files.py, the same bytes every time, and kept
# beside the archives: Debian's makensis packs the same files into an NSIS installer for each
# archive (small.exe, large.exe: 64-bit Unicode stub, solid LZMA, silent), the second anchor of
# the figures. All of it is made once under BUILD_DIR/bench-extraction and reused. The
# benchmark runs in a Wine prefix of its own, BUILD_DIR/bench-wineprefix, and prints its
# figures (see tests/bench/extraction_benchmark.cpp).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/win64}
mkdir -p "$build"
build=$(cd "$build" && pwd)
password=Bench-2026-x

if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$here" && cmake --preset win64 -B "$build")
fi
cmake --build "$build" --target extraction_benchmark

command -v makensis >/dev/null || { echo "bench-extraction: makensis is missing (tools/install-deps.sh)" >&2; exit 1; }

data=$build/bench-extraction
if [ ! -f "$data/archives/small.rar" ] || [ ! -f "$data/archives/large.rar" ] ||
  [ ! -d "$data/small" ] || [ ! -d "$data/large" ]; then
  echo "bench-extraction: making the files and the archives in $data (once)"
  rm -rf "$data"
  mkdir -p "$data/small" "$data/large" "$data/archives"
  python3 "$here/tools/make-bench-files.py" --out "$data" --seed 2026 \
    --small-count 5000 --small-layout plain --large-count 4 --large-bytes $((50 << 20)) \
    --large-dir large
  (cd "$data/small" && rar a -cfg- -idq -r -hp"$password" ../archives/small.rar ./*)
  (cd "$data/large" && rar a -cfg- -idq -hp"$password" ../archives/large.rar ./*)
fi
for name in small large; do
  [ -f "$data/archives/$name.exe" ] && continue
  echo "bench-extraction: making the NSIS installer of $name.rar's files (once)"
  cat >"$data/$name.nsi" <<NSI
Target amd64-unicode
SetCompressor /SOLID lzma
Name "Extraction benchmark"
OutFile "$data/archives/$name.exe"
InstallDir "C:\\kelvora-nsis"
RequestExecutionLevel user
SilentInstall silent
Section
  SetOutPath "\$INSTDIR"
  File /r "$data/$name/*"
SectionEnd
NSI
  makensis -V2 "$data/$name.nsi"
done
ls -l "$data/archives"

# Wine sees the Unix root as drive Z:.
archives="Z:${data//\//\\}\\archives"
"$here/tools/wine-run.sh" --prefix "$build/bench-wineprefix" -- \
  "$build/bin/extraction_benchmark.exe" "$archives" "$password" small.rar large.rar
