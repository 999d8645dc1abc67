#!/usr/bin/env bash
# Renders the pictures that setup.exe embeds as resources, into this folder:
#   persian_support_message.bmp  error_sign.bmp  exit_button_face.bmp  emblem.png, each also at
#   125, 150 and 200 % (persian_support_message_125.bmp ...), and setup.ico
# Needs Debian's python3-pil, libraqm0 (Persian shaping) and fonts-wine (Tahoma).
# Idempotent: a re-run on the same system writes the same bytes.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The system's python3 is the one that has Debian's Pillow; a python3 earlier on PATH
# (a virtual environment, pyenv) usually has not.
python="${PYTHON:-}"
if [ -z "$python" ]; then
  for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import PIL' 2>/dev/null; then
      python="$candidate"
      break
    fi
  done
fi
if [ -z "$python" ]; then
  echo "render.sh: no python3 with Pillow: apt-get install python3-pil libraqm0" >&2
  exit 1
fi

"$python" "$here/render.py" "$here"

if command -v identify >/dev/null; then
  for picture in persian_support_message.bmp error_sign.bmp exit_button_face.bmp emblem.png; do
    stem="${picture%.*}"
    ext="${picture##*.}"
    identify "$here/$picture" "$here/${stem}_125.$ext" "$here/${stem}_150.$ext" \
      "$here/${stem}_200.$ext"
  done
  identify "$here/setup.ico"
fi
