#!/usr/bin/env bash
# Runs every test of a Windows test program on a fresh prefix (run_on_fresh_prefixes.sh) that
# has two drives of its own besides C:, both made anew for every test:
#   K:  a tmpfs of 16 MB, empty: a small disk the test can fill up;
#   R:  a tmpfs mounted read-only, holding one empty folder, "Existing Folder".
#
#   run_with_test_drives.sh --work DIR -- PROGRAM [ARGS...]
#
# The mounts live in DIR-drives (beside the work folder, which run_on_fresh_prefixes.sh removes
# and makes anew), inside a mount namespace of the run's own where one can be made: they vanish
# with the run's last process whatever ends it, even a kill that leaves no trap to run; and a
# trap takes them down on every other way out. Mounting needs root with CAP_SYS_ADMIN; where it
# is not permitted the script says so, the tests run without the two drives and are told why
# through KELVORA_TEST_DRIVES_MISSING.
#
# In each fresh copy the user's shell folders (Desktop, Documents, ...), which Wine links to the
# machine's home folder, become empty folders of the prefix: what a scenario writes there stays
# in the prefix, and a test that walks drive C: stays in it.
#
# Internal: run_with_test_drives.sh --prepare DRIVES PREFIX makes the two drives afresh under
# DRIVES and maps them in the prefix (run before each test).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
small_size=16m

take_down() {
  local mount_point=$1
  if mountpoint -q "$mount_point"; then
    # A program of the finished test may still be letting go of a file: lazily, then.
    umount "$mount_point" 2>/dev/null || umount -l "$mount_point"
  fi
}

prepare() {
  local drives=$1 prefix=$2
  take_down "$drives/small"
  take_down "$drives/readonly"
  mkdir -p "$drives/small" "$drives/readonly"
  mount -t tmpfs -o "size=$small_size,mode=0755" kelvora-small "$drives/small"
  mount -t tmpfs -o "size=$small_size,mode=0755" kelvora-readonly "$drives/readonly"
  mkdir "$drives/readonly/Existing Folder"
  mount -o remount,ro "$drives/readonly"
  ln -sfn "$drives/small" "$prefix/dosdevices/k:"
  ln -sfn "$drives/readonly" "$prefix/dosdevices/r:"
}

own_shell_folders() {
  local link
  while IFS= read -r -d '' link; do
    rm "$link" && mkdir "$link"
  done < <(find "$1/drive_c" -type l -print0)
}

if [ "${1:-}" = --prepare ]; then
  [ -n "${KELVORA_TEST_DRIVES_MISSING:-}" ] || prepare "$2" "$3"
  own_shell_folders "$3"
  exit 0
fi

work=""
while [ $# -gt 0 ]; do
  case "$1" in
    --work) work=$2 && shift 2 ;;
    --) shift && break ;;
    *) echo "run_with_test_drives: unknown argument '$1'" >&2 && exit 2 ;;
  esac
done
if [ -z "$work" ] || [ $# = 0 ]; then
  echo "usage: $0 --work DIR -- PROGRAM [ARGS...]" >&2
  exit 2
fi

mkdir -p "$(dirname "$work")"
work=$(cd "$(dirname "$work")" && pwd)/$(basename "$work")

# Into a mount namespace of our own, once, when the machine allows one.
if [ -z "${KELVORA_TEST_DRIVES_NAMESPACE:-}" ] && unshare --mount --propagation private true 2>/dev/null; then
  exec unshare --mount --propagation private \
    env KELVORA_TEST_DRIVES_NAMESPACE=1 bash "${BASH_SOURCE[0]}" --work "$work" -- "$@"
fi

drives=$work-drives
cleanup() {
  take_down "$drives/small" || true
  take_down "$drives/readonly" || true
  rm -rf "$drives"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Whether this machine lets us mount at all.
cleanup
mkdir -p "$drives/probe"
if ! probe_error=$(mount -t tmpfs -o size=64k kelvora-probe "$drives/probe" 2>&1); then
  probe_error=${probe_error//$'\n'/ }
  export KELVORA_TEST_DRIVES_MISSING="mount -t tmpfs: ${probe_error:-refused}"
  echo "run_with_test_drives: MOUNTING IS NOT PERMITTED HERE ($KELVORA_TEST_DRIVES_MISSING):" \
    "the scenarios on drives K: and R: cannot run and say so" >&2
else
  umount "$drives/probe"
fi
rmdir "$drives/probe"

bash "$here/run_on_fresh_prefixes.sh" --work "$work" \
  --before-each "bash $here/run_with_test_drives.sh --prepare $drives" -- "$@"
