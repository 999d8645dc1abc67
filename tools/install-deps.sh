#!/usr/bin/env bash
# Brings every Debian package that the build, the demo and the three test levels need.
# Idempotent: a second run changes nothing. Run as root (or through sudo).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake ninja-build git
  googletest
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
  wine wine64 fonts-wine
  xvfb x11-utils imagemagick
  mount util-linux
  rar unrar
  osslsigncode openssl
  nsis
  dpkg-dev
  clang-format clang-tidy clang-14 libclang-rt-14-dev
  python3 python3-pil libraqm0
)

# deb822 sources (Debian 12 default) or one-line sources: add contrib/non-free and deb-src when missing.
enable_components() {
  local changed=0
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ]; then
    if ! grep -Eq '^Components:.*\bnon-free( |$)' "$f" || ! grep -Eq '^Components:.*\bcontrib\b' "$f"; then
      $SUDO sed -i -E '/^Components:/{/\bcontrib\b/!s/$/ contrib/;/\bnon-free( |$)/!s/$/ non-free/}' "$f"
      changed=1
    fi
    if ! grep -Eq '^Types:.*\bdeb-src\b' "$f"; then
      $SUDO sed -i -E 's/^Types: *deb *$/Types: deb deb-src/' "$f"
      changed=1
    fi
  fi
  if [ -f /etc/apt/sources.list ] && grep -Eq '^deb ' /etc/apt/sources.list; then
    if ! grep -Eq '^deb .*\bnon-free( |$)' /etc/apt/sources.list; then
      $SUDO sed -i -E '/^deb(-src)? /{/\bcontrib\b/!s/$/ contrib/;/\bnon-free( |$)/!s/$/ non-free/}' /etc/apt/sources.list
      changed=1
    fi
    if ! grep -Eq '^deb-src ' /etc/apt/sources.list; then
      grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee -a /etc/apt/sources.list >/dev/null
      changed=1
    fi
  fi
  echo "$changed"
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done

changed=$(enable_components)
# The source index (for unrar-nonfree's sources) exists only after an update with deb-src.
if [ "$changed" = 1 ] || [ ${#missing[@]} -gt 0 ] || ! compgen -G '/var/lib/apt/lists/*_Sources*' >/dev/null; then
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# 32-bit Wine for the 32-bit test level, only where the kernel runs 32-bit programs: on a
# kernel that cannot, wine32:i386 would leave the `wine` launcher broken (it picks the 32-bit
# loader), so it stays off and the 32-bit tests skip, naming the same reason.
if reason=$(bash "$here/can-run-32bit.sh" --kernel); then
  if ! installed wine32:i386; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      $SUDO dpkg --add-architecture i386
    fi
    $SUDO apt-get update -qq
    echo "installing: wine32:i386"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends wine32:i386
  fi
  echo "install-deps: 32-bit Wine present (this kernel runs 32-bit programs)"
else
  echo "install-deps: no 32-bit Wine, $reason; the 32-bit test level will skip"
fi
echo "install-deps: all packages present"
