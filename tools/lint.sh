#!/usr/bin/env bash
# clang-format over every C++ file of the repo; clang-tidy over all product code: the portable
# code with the native build's compile database, the Win32 code (src/platform/win32 and the
# entry point) with the win64 build's, parsed as the mingw-w64 target sees it. Build folders:
# build/native and build/win64 (configured when missing), or KELVORA_LINT_NATIVE_BUILD and
# KELVORA_LINT_WIN_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."

native_build=${KELVORA_LINT_NATIVE_BUILD:-build/native}
win_build=${KELVORA_LINT_WIN_BUILD:-build/win64}

# The files of the working tree matching the pathspecs, new ones included; a file deleted but
# still in the index is left out.
tree_files() {
  local file
  git ls-files --cached --others --exclude-standard -- "$@" | sort -u | while IFS= read -r file; do
    if [ -f "$file" ]; then printf '%s\n' "$file"; fi
  done
}

# clang-tidy on each file, two at a time; the findings of all files in file order, in
# <build folder>/clang-tidy.log and on the output. Arguments: the pass's name, its build
# folder, then clang-tidy's own arguments, `--`, and the files.
tidy_pass() {
  local pass=$1 build=$2
  shift 2
  local args=()
  while [ "$1" != -- ]; do
    args+=("$1")
    shift
  done
  shift
  [ "$#" -gt 0 ] || { echo "lint: no files for the $pass pass" >&2; exit 1; }
  local logs
  logs=$(mktemp -d)
  local status=0
  # Each line is "<number> <file>"; the number keeps the logs in file order.
  # shellcheck disable=SC2016 # the quoted script expands its own arguments, in sh
  printf '%s\n' "$@" | nl -w4 -n rz -s ' ' |
    xargs -d '\n' -P2 -I{} sh -c \
      'line=$1 logs=$2; shift 2; clang-tidy --quiet "$@" "${line#* }" >"$logs/${line%% *}.log" 2>&1' \
      tidy {} "$logs" -p "$build" "${args[@]}" || status=$?
  cat "$logs"/*.log >"$build/clang-tidy.log"
  rm -rf "$logs"
  grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated' "$build/clang-tidy.log" || true
  [ "$status" = 0 ] || { echo "lint: clang-tidy found problems ($pass)" >&2; exit 1; }
  echo "lint: clang-tidy clean, $pass ($# files)"
}

mapfile -t sources < <(tree_files '*.cpp' '*.h' ':!tools/archive-library-shims/*')
clang-format --dry-run -Werror "${sources[@]}"
echo "lint: clang-format clean (${#sources[@]} files)"

# Portable code, built natively.
[ -f "$native_build/compile_commands.json" ] || cmake --preset native -B "$native_build" >/dev/null
mapfile -t portable < <(tree_files 'src/*.cpp' ':!src/platform/win32/*' ':!src/app/*' \
  ':!src/startup/main.cpp')
tidy_pass portable "$native_build" -- "${portable[@]}"

# Win32 code, with the cross compiler's target, its C++ library and the mingw-w64 headers:
# clang finds neither by itself, since Debian keeps libstdc++ in a folder named after the
# thread model (.../12-posix), which clang does not take for a GCC version.
[ -f "$win_build/compile_commands.json" ] || cmake --preset win64 -B "$win_build" >/dev/null
win_cxx=$(python3 -c 'import json, shlex, sys
entry = next(e for e in json.load(open(sys.argv[1])) if e["file"].endswith(".cpp"))
print(entry["arguments"][0] if "arguments" in entry else shlex.split(entry["command"])[0])' \
  "$win_build/compile_commands.json")
mapfile -t win_includes < <("$win_cxx" -x c++ -E -v - </dev/null 2>&1 |
  sed -n '/^#include <...> search starts here:/,/^End of search list\./s/^ \+//p')
win_flags=(--target="$("$win_cxx" -dumpmachine)" -nostdinc++)
for dir in "${win_includes[@]}"; do
  case "$dir" in
    */c++ | */c++/*) win_flags+=("-isystem$dir") ;;
  esac
  if [ -f "$dir/windows.h" ]; then win_flags+=(--sysroot="$(dirname "$dir")"); fi
done
# A wrong setting would show as findings in every file; this says which one is wrong.
probe=$(mktemp --suffix=.cpp)
printf '%s\n' '#include <windows.h>' '#include <string>' '#ifndef _WIN32' \
  '#error "not parsed for Windows"' '#endif' 'static_assert(sizeof(wchar_t) == 2);' >"$probe"
if ! clang-tidy --quiet --checks='-*,modernize-use-nullptr' "$probe" -- -std=c++20 \
  "${win_flags[@]}" >"$probe.log" 2>&1; then
  cat "$probe.log" >&2
  rm -f "$probe" "$probe.log"
  echo "lint: clang cannot parse <windows.h> with: ${win_flags[*]}" >&2
  exit 1
fi
rm -f "$probe" "$probe.log"
win_args=()
for flag in "${win_flags[@]}"; do win_args+=("--extra-arg=$flag"); done
# The entry point is moving from src/startup to src/app; either path is taken.
mapfile -t windows < <(tree_files 'src/platform/win32/*.cpp' 'src/app/*.cpp' \
  'src/startup/main.cpp')
tidy_pass win32 "$win_build" "${win_args[@]}" -- "${windows[@]}"

python3 tools/check-layers.py
