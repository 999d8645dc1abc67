#!/usr/bin/env bash
# Lays out the payload builder's input folders for the sample product, from the repo's sample/
# and the built sample programs:
#
#   tools/stage-sample-payload.sh --programs DIR --setup-exe FILE --stage DIR
#
#   --programs DIR    the built sample programs: the one Setup.ini names as LinkExe, UnInst.exe
#                     and Farsi.exe
#   --setup-exe FILE  the built setup.exe, copied among the loose files
#   --stage DIR       made anew, with product/ (for KCore.pak) and loose/; KData.pak takes
#                     sample/product/data as it is, CompMod.pak the built component stand-ins
#
# The two redistributable libraries are Wine's own builds (never kept in the repo); where this
# Wine has none, a text file marked as a placeholder stands in, and the output says so.
#
# Environment: KELVORA_WINE_DLLS  folder of Wine's 64-bit Windows DLLs (found when unset)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sample=$here/sample

say() { printf 'stage-sample-payload: %s\n' "$*"; }
die() {
  printf 'stage-sample-payload: error: %s\n' "$*" >&2
  exit 1
}

programs="" setup_exe="" stage=""
while [ $# -gt 0 ]; do
  case "$1" in
    --programs) programs=${2:?--programs needs a value} ;;
    --setup-exe) setup_exe=${2:?--setup-exe needs a value} ;;
    --stage) stage=${2:?--stage needs a value} ;;
    *) die "unknown argument '$1'" ;;
  esac
  shift 2
done
if [ -z "$programs" ] || [ -z "$setup_exe" ] || [ -z "$stage" ]; then
  die "usage: $0 --programs DIR --setup-exe FILE --stage DIR"
fi

link_exe=$(sed -n 's/^LinkExe=\([^\r]*\)\r\{0,1\}$/\1/p' "$sample/payload/Setup.ini")
[ -n "$link_exe" ] || die "sample/payload/Setup.ini names no LinkExe"
for file in "$programs/$link_exe" "$programs/UnInst.exe" "$programs/Farsi.exe" "$setup_exe"; do
  [ -f "$file" ] || die "not built: $file"
done

rm -rf "$stage"
mkdir -p "$stage/product" "$stage/loose"

cp -R "$sample/product/core/." "$stage/product/"
cp "$programs/$link_exe" "$programs/UnInst.exe" "$stage/product/"

cp "$sample/payload/"* "$stage/loose/"
cp "$programs/Farsi.exe" "$setup_exe" "$stage/loose/"

wine_dlls=${KELVORA_WINE_DLLS:-}
if [ -z "$wine_dlls" ]; then
  for dir in /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib64/wine/x86_64-windows \
    /usr/lib/wine/x86_64-windows; do
    if [ -d "$dir" ]; then
      wine_dlls=$dir
      break
    fi
  done
fi
# Payload name, then the name of Wine's build.
for pair in GdiPlus.dll:gdiplus.dll msvcr71.dll:msvcr71.dll; do
  name=${pair%%:*}
  wine_name=${pair#*:}
  if [ -n "$wine_dlls" ] && [ -f "$wine_dlls/$wine_name" ]; then
    cp "$wine_dlls/$wine_name" "$stage/loose/$name"
    say "$name: Wine's own build, $wine_dlls/$wine_name"
  else
    printf '%s\r\n' "PLACEHOLDER for $name: this Wine has no build of it." \
      "The sample payload carries this text file so that setup.exe finds the name." \
      >"$stage/loose/$name"
    say "$name: PLACEHOLDER (Wine has no $wine_name${wine_dlls:+ in $wine_dlls}); a marked text file"
  fi
done
say "inputs laid out in $stage"
