#!/usr/bin/env bash
# Builds the extraction benchmark and the archives it extracts, then runs it under Wine:
#
#   tools/bench-extraction.sh [BUILD_DIR]
#
# BUILD_DIR is a win64 build folder (default build/win64; configured with the win64 preset
# when it has no cache yet). Two archives, both with encrypted headers as the payload's:
#   small.rar  5,000 files of 1 to 4 KB in 50 folders
#   large.rar  four files of 50 MB each
# Their contents are log-like text lines mixed with base64 lines of random bytes: they pack,
# but not trivially. They are made once under BUILD_DIR/bench-extraction and reused. The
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

data=$build/bench-extraction
if [ ! -f "$data/archives/small.rar" ] || [ ! -f "$data/archives/large.rar" ]; then
  echo "bench-extraction: making the archives in $data (once)"
  rm -rf "$data"
  mkdir -p "$data/small" "$data/large" "$data/archives"
  python3 - "$data" <<'PY'
import base64
import os
import random
import sys

root = sys.argv[1]
rng = random.Random(2026)
words = ("index dictionary entry meaning phrase example source volume page section word "
         "grammar noun verb adjective plural root pronunciation usage note").split()

def text(size):
    lines, length = [], 0
    while length < size:
        if rng.random() < 0.5:
            line = "2024-03-01 12:%02d:%02d %-11s %-13s id=%08x took %d ms\n" % (
                rng.randrange(60), rng.randrange(60), rng.choice(words), rng.choice(words),
                rng.getrandbits(32), rng.randrange(1000))
        else:
            line = base64.b64encode(rng.randbytes(48)).decode() + "\n"
        lines.append(line)
        length += len(line)
    return "".join(lines).encode()[:size]

for i in range(5000):
    folder = os.path.join(root, "small", "Dir%02d" % (i // 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "File%04d.txt" % i), "wb") as f:
        f.write(text(rng.randint(1024, 4096)))

for i in range(4):
    with open(os.path.join(root, "large", "Part%d.bin" % i), "wb") as f:
        for _ in range(50):
            f.write(text(1 << 20))
PY
  (cd "$data/small" && rar a -cfg- -idq -r -hp"$password" ../archives/small.rar ./*)
  (cd "$data/large" && rar a -cfg- -idq -hp"$password" ../archives/large.rar ./*)
  rm -rf "$data/small" "$data/large"
fi
ls -l "$data/archives"

# Wine sees the Unix root as drive Z:.
archives="Z:${data//\//\\}\\archives"
"$here/tools/wine-run.sh" --prefix "$build/bench-wineprefix" -- \
  "$build/bin/extraction_benchmark.exe" "$archives" "$password" small.rar large.rar
