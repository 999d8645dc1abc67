#!/usr/bin/env bash
# Whether this machine can run the 32-bit build under Wine. Two things must hold: the kernel
# executes 32-bit programs (a tiny one, assembled here with `as --32` and linked with
# `ld -m elf_i386`, must run and end with its own exit code), and 32-bit Wine (wine32:i386) is
# installed. Exit code 0 when both hold; otherwise 1, with the reason as one line on stdout.
#
#   tools/can-run-32bit.sh [--kernel]
#
# --kernel tests the kernel alone (before 32-bit Wine is installed).
set -euo pipefail

kernel_only=0
[ "${1:-}" = --kernel ] && kernel_only=1

for tool in as ld; do
  command -v "$tool" >/dev/null || { echo "no '$tool' (binutils) to make a 32-bit test program"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# _start: exit(42) through the 32-bit system call gate.
printf '%s\n' '.globl _start' '_start:' '  movl $1, %eax' '  movl $42, %ebx' '  int $0x80' >"$work/probe.s"
if ! as --32 -o "$work/probe.o" "$work/probe.s" 2>"$work/err" ||
  ! ld -m elf_i386 -o "$work/probe" "$work/probe.o" 2>>"$work/err"; then
  echo "a 32-bit test program could not be made: $(head -n 1 "$work/err")"
  exit 1
fi
status=0
"$work/probe" 2>"$work/err" || status=$?
if [ "$status" != 42 ]; then
  reason=$(head -n 1 "$work/err" | sed 's/^.*probe: //')
  echo "this kernel does not run 32-bit programs (a 32-bit test program ended with $status${reason:+: $reason})"
  exit 1
fi
[ "$kernel_only" = 1 ] && exit 0

if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  echo "32-bit Wine (wine32:i386) is not installed: run tools/install-deps.sh"
  exit 1
fi
exit 0
