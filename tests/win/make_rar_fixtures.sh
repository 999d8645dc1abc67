#!/usr/bin/env bash
# Makes the archives the RAR component's platform tests extract, with Debian's rar:
#
#   make_rar_fixtures.sh OUT_DIR PASSWORD
#
#   payload.rar        headers and data encrypted with PASSWORD (-hp): Readme.txt,
#                      Help\Help.htm, Data\Big.bin (6,500,000 bytes, unpacked in several
#                      blocks), Empty.txt, the empty folder Docs (the only folder entry)
#   truncated.rar      payload.rar cut off inside the data of Data\Big.bin
#   data_password.rar  data encrypted with PASSWORD, headers readable (-p): A.txt, Sub\B.txt
#   damaged.rar        stored (-m0), no password, no recovery record: First.txt, Middle.txt
#                      with bytes of its data changed, Last.txt
#   escape.rar         no password: Before.txt, ..\Escape.txt, After.txt
#   twice.rar          no password: Sub\Same.txt, then SUB\same.TXT (the same file on
#                      Windows, with another content), then Sub\Other.txt
#   tree.rar           headers and data encrypted with PASSWORD (-hp), recursed (-r): a tree
#                      with an empty file and an empty folder, folders three deep, read-only
#                      files and a read-only folder, a file of 24,000,000 bytes, each file
#                      and folder with a time of its own (to the 100 ns)
#   tree_solid.rar     the same tree, solid (-s), no password, with the files' creation and
#                      access times stored too (-tsc -tsa)
#
# The file contents and times are fixed, so every build makes archives with the same entries.
set -euo pipefail

out=$1
password=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# -cfg- ignores any rar configuration of the user's; -idq keeps it quiet.
rar_add() { rar a -cfg- -idq "$@"; }

mkdir -p "$out" "$work/payload/Help" "$work/payload/Data" "$work/payload/Docs"
(
  cd "$work/payload"
  for i in 1 2 3 4 5 6 7 8; do printf 'Line %d of the readme.\r\n' "$i"; done >Readme.txt
  for i in $(seq 1 200); do printf '<p>Help line %d</p>\n' "$i"; done >Help/Help.htm
  awk 'BEGIN { for (i = 0; i < 500000; i++) printf "row %08d\n", i }' >Data/Big.bin
  : >Empty.txt
  find . -exec touch -d '2024-03-01 12:00:00' {} +
  rm -f "$out/payload.rar"
  rar_add -ma5 -hp"$password" "$out/payload.rar" Readme.txt Help/Help.htm Data/Big.bin \
    Empty.txt Docs
)

# Cut inside Big.bin's packed data: it makes up most of the archive, after two small entries.
size=$(stat -c %s "$out/payload.rar")
head -c $((size * 2 / 3)) "$out/payload.rar" >"$out/truncated.rar"

mkdir -p "$work/data/Sub"
(
  cd "$work/data"
  printf 'entry a\n' >A.txt
  printf 'entry b\n' >Sub/B.txt
  find . -exec touch -d '2024-03-01 12:00:00' {} +
  rm -f "$out/data_password.rar"
  rar_add -ma5 -p"$password" "$out/data_password.rar" A.txt Sub/B.txt
)

mkdir -p "$work/damaged"
(
  cd "$work/damaged"
  printf 'first entry\n' >First.txt
  for i in $(seq 1 400); do printf 'MIDDLE-%04d\n' "$i"; done >Middle.txt
  printf 'last entry\n' >Last.txt
  find . -exec touch -d '2024-03-01 12:00:00' {} +
  rm -f "$out/damaged.rar"
  rar_add -ma5 -m0 "$out/damaged.rar" First.txt Middle.txt Last.txt
)
# Stored, so Middle.txt's bytes lie in the archive as they are: change a line in its middle.
offset=$(grep -obUa 'MIDDLE-0200' "$out/damaged.rar" | head -n 1 | cut -d: -f1)
[ -n "$offset" ] || { echo "make_rar_fixtures: Middle.txt not found in damaged.rar" >&2; exit 1; }
printf 'XXXXXXXXXXX' | dd of="$out/damaged.rar" bs=1 seek="$offset" conv=notrunc status=none

mkdir -p "$work/escape"
(
  cd "$work/escape"
  printf 'before\n' >Before.txt
  printf 'escaped\n' >Escape.txt
  printf 'after\n' >After.txt
  find . -exec touch -d '2024-03-01 12:00:00' {} +
  rm -f "$out/escape.rar"
  # -ap puts the entry under the given path inside the archive, ".." included.
  rar_add -ma5 "$out/escape.rar" Before.txt
  rar_add -ma5 -ap.. "$out/escape.rar" Escape.txt
  rar_add -ma5 "$out/escape.rar" After.txt
)

mkdir -p "$work/twice/Sub" "$work/twice/SUB"
(
  cd "$work/twice"
  printf 'first\n' >Sub/Same.txt
  printf 'second, longer\n' >SUB/same.TXT
  printf 'other\n' >Sub/Other.txt
  find . -exec touch -d '2024-03-01 12:00:00' {} +
  rm -f "$out/twice.rar"
  rar_add -ma5 "$out/twice.rar" Sub/Same.txt
  rar_add -ma5 "$out/twice.rar" SUB/same.TXT
  rar_add -ma5 "$out/twice.rar" Sub/Other.txt
)

mkdir -p "$work/tree/Docs" "$work/tree/A/B/C" "$work/tree/Locked" "$work/tree/Media"
(
  cd "$work/tree"
  printf 'top of the tree\r\n' >Top.txt
  : >Empty.txt
  printf 'deep down\n' >A/B/C/Deep.txt
  printf 'in B\n' >A/B/InB.txt
  printf 'read only\n' >ReadOnly.txt
  printf 'inside a read-only folder\n' >Locked/Inside.txt
  awk 'BEGIN { srand(7); for (i = 0; i < 1500000; i++) printf "%08d %06x\n", i, int(rand() * 16777216) }' \
    >Media/Large.bin
  stamp=0
  while IFS= read -r path; do
    stamp=$((stamp + 1))
    touch -d "2023-0$((stamp % 9 + 1))-1$((stamp % 9)) 0$((stamp % 10)):1$((stamp % 10)):2$((stamp % 10)).$((1234567 * stamp))" "$path"
  done < <(find . -mindepth 1 -depth | LC_ALL=C sort)
  chmod 444 ReadOnly.txt Locked/Inside.txt
  chmod 555 Locked
  rm -f "$out/tree.rar" "$out/tree_solid.rar"
  rar_add -ma5 -r -hp"$password" "$out/tree.rar" ./*
  rar_add -ma5 -r -s -tsc -tsa "$out/tree_solid.rar" ./*
  chmod 755 Locked
)
