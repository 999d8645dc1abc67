#!/usr/bin/env bash
# Lays out the payload builder's input folders for the sample product, from the repo's sample/
# and the built sample programs:
#
#   tools/stage-sample-payload.sh --programs DIR --setup-exe FILE --stage DIR [--width 64|32]
#
#   --programs DIR    the built sample programs: the one Setup.ini names as LinkExe, UnInst.exe
#                     and Farsi.exe
#   --setup-exe FILE  the built setup.exe, copied among the loose files
#   --stage DIR       made anew, with product/ (for KCore.pak) and loose/; KData.pak takes
#                     sample/product/data as it is, CompMod.pak the built component stand-ins
#   --width 64|32     the width of the build (default 64): setup.exe loads the libraries
#                     beside it, so they must be of its width
#
# The two redistributable libraries are Wine's own builds of that width (never kept in the
# repo); where this Wine has none, a text file marked as a placeholder stands in, and the output
# says so. The 32-bit ones come with 32-bit Wine (wine32:i386, which tools/install-deps.sh
# installs where the kernel runs 32-bit code); with 64-bit Wine alone they are placeholders.
#
# Environment: KELVORA_WINE_DLLS  folder of Wine's Windows DLLs of that width (found when unset)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sample=$here/sample

say() { printf 'stage-sample-payload: %s\n' "$*"; }
die() {
  printf 'stage-sample-payload: error: %s\n' "$*" >&2
  exit 1
}

programs="" setup_exe="" stage="" width=64
while [ $# -gt 0 ]; do
  case "$1" in
    --programs) programs=${2:?--programs needs a value} ;;
    --setup-exe) setup_exe=${2:?--setup-exe needs a value} ;;
    --stage) stage=${2:?--stage needs a value} ;;
    --width) width=${2:?--width needs a value} ;;
    *) die "unknown argument '$1'" ;;
  esac
  shift 2
done
if [ -z "$programs" ] || [ -z "$setup_exe" ] || [ -z "$stage" ]; then
  die "usage: $0 --programs DIR --setup-exe FILE --stage DIR [--width 64|32]"
fi
case "$width" in
  64) wine_arch=x86_64-windows ;;
  32) wine_arch=i386-windows ;;
  *) die "--width must be 64 or 32, not '$width'" ;;
esac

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
  # Debian's 64-bit Wine keeps a folder of i386 builds too, with no gdiplus or msvcr71 in it;
  # its 32-bit Wine keeps them under i386-linux-gnu.
  for dir in "/usr/lib/x86_64-linux-gnu/wine/$wine_arch" "/usr/lib/i386-linux-gnu/wine/$wine_arch" \
    "/usr/lib64/wine/$wine_arch" "/usr/lib/wine/$wine_arch"; do
    if [ -f "$dir/gdiplus.dll" ]; then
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
    printf '%s\r\n' "PLACEHOLDER for $name: this Wine has no $width-bit build of it." \
      "The sample payload carries this text file so that setup.exe finds the name." \
      >"$stage/loose/$name"
    say "$name: PLACEHOLDER (Wine has no $width-bit $wine_name${wine_dlls:+ in $wine_dlls}); a marked text file"
  fi
done
say "inputs laid out in $stage"
