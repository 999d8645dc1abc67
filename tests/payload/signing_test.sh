#!/usr/bin/env bash
# The payload builder's signing (tools/build-payload.sh --sign-pkcs12 ...), with throwaway
# certificates made here by openssl and a time-stamping server of the test's own on 127.0.0.1:
#
#   1. the sample product signed and time-stamped: osslsigncode verifies setup.exe, unrar.dll and
#      the UnInst.exe unpacked from KCore.pak, each SHA-256, with its description, web address
#      and a time stamp that verifies against the test's time-stamping certificate; nothing else
#      is changed, the caller's --product folder included; one byte changed in a signed file
#      fails verification; neither password shows in the output or on a command line;
#   2. a table of unusable certificates, passwords and time stamps: each stops the builder with
#      its message, before --out exists, the --product folder unchanged;
#   3. a failure after the payload's making began (the time-stamping server refuses) leaves an
#      earlier payload in --out exactly as it was;
#   4. with --probe (the Wine levels): what WinVerifyTrust answers under Wine, on a fresh prefix,
#      for the signed programs, the unsigned setup.exe and a signed one changed afterwards. Wine
#      checks that a signature is there and matches the file; it does not judge the chain (a
#      self-signed certificate passes where Windows answers CERT_E_UNTRUSTEDROOT) or the dates.
#
#   signing_test.sh --programs DIR --components DIR --setup-exe FILE --unrar FILE [--probe FILE]
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
builder=$repo/tools/build-payload.sh
programs="" components="" setup_exe="" unrar="" probe=""
while [ $# -gt 0 ]; do
  case "$1" in
    --probe) probe=$2 ;;
    --programs) programs=$2 ;;
    --components) components=$2 ;;
    --setup-exe) setup_exe=$2 ;;
    --unrar) unrar=$2 ;;
    *) echo "unknown argument $1" >&2 && exit 2 ;;
  esac
  shift 2
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/signing-test-XXXXXX")
responder_pid=""
cleanup() {
  if [ -n "$responder_pid" ]; then kill "$responder_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
failures_before=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}
pass() {
  if [ "$failures" = "$failures_before" ]; then printf 'ok: %s\n' "$*"; fi
  failures_before=$failures
}

# The time-stamping server is on this machine: no proxy may stand between.
unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY
export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1

# shellcheck disable=SC2016 # a dollar sign on purpose
archive_password='Ar$hive #123'
printf '%s\n' "$archive_password" >"$tmp/archive-password"
# shellcheck disable=SC2016
sign_password='Sign pa$$ #7'
printf '%s\n' "$sign_password" >"$tmp/sign-password"

# --- certificates --------------------------------------------------------------------------------

certs=$tmp/certs
mkdir -p "$certs/ca-db"
quiet() { "$@" >>"$tmp/openssl.log" 2>&1 || { cat "$tmp/openssl.log" && exit 1; }; }
# pkcs12 NAME KEY CERT: NAME.p12 of the key and the certificate, with the signing password.
pkcs12() {
  quiet openssl pkcs12 -export -inkey "$2" -in "$3" -out "$certs/$1.p12" \
    -passout "file:$tmp/sign-password"
}
# self_signed NAME DAYS EXTENSIONS...: NAME.key, NAME.pem and NAME.p12.
self_signed() {
  local name=$1 days=$2 extension args=()
  shift 2
  for extension in "$@"; do args+=(-addext "$extension"); done
  quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout "$certs/$name.key" \
    -out "$certs/$name.pem" -days "$days" -subj "/CN=Kelvora test $name" "${args[@]}"
  pkcs12 "$name" "$certs/$name.key" "$certs/$name.pem"
}
self_signed signer 30 extendedKeyUsage=codeSigning keyUsage=digitalSignature
self_signed server 30 extendedKeyUsage=serverAuth
self_signed tsa 30 extendedKeyUsage=critical,timeStamping

# Certificates valid at another time: openssl ca is what sets both dates in OpenSSL 3.0.
cat >"$certs/ca.cnf" <<EOF
[ca]
default_ca = test
[test]
database = $certs/ca-db/index.txt
new_certs_dir = $certs/ca-db
serial = $certs/ca-db/serial
default_md = sha256
policy = any
copy_extensions = copy
unique_subject = no
[any]
commonName = supplied
EOF
touch "$certs/ca-db/index.txt"
echo 01 >"$certs/ca-db/serial"
# dated NAME START END: NAME.p12, a self-signed code-signing certificate valid from START to END.
dated() {
  quiet openssl req -new -newkey rsa:2048 -nodes -keyout "$certs/$1.key" -out "$certs/$1.csr" \
    -subj "/CN=Kelvora test $1" -addext extendedKeyUsage=codeSigning
  quiet openssl ca -batch -config "$certs/ca.cnf" -selfsign -keyfile "$certs/$1.key" \
    -in "$certs/$1.csr" -out "$certs/$1.pem" -startdate "$2" -enddate "$3"
  pkcs12 "$1" "$certs/$1.key" "$certs/$1.pem"
}
dated expired 20200101000000Z 20210101000000Z
dated future 20990101000000Z 20991231000000Z

# A certificate issued by a CA that the PKCS#12 file does not hold and no system trusts.
self_signed unknown-ca 30 basicConstraints=critical,CA:TRUE keyUsage=keyCertSign
quiet openssl req -new -newkey rsa:2048 -nodes -keyout "$certs/orphan.key" -out "$certs/orphan.csr" \
  -subj "/CN=Kelvora test orphan"
printf 'extendedKeyUsage=codeSigning\n' >"$certs/orphan.ext"
quiet openssl x509 -req -in "$certs/orphan.csr" -CA "$certs/unknown-ca.pem" \
  -CAkey "$certs/unknown-ca.key" -CAcreateserial -days 30 -extfile "$certs/orphan.ext" \
  -out "$certs/orphan.pem"
pkcs12 orphan "$certs/orphan.key" "$certs/orphan.pem"

printf 'Wrong pass 1\n' >"$tmp/wrong-password"
printf '%s\n%s\n' "$sign_password" "$sign_password" >"$tmp/two-line-password"

# --- the time-stamping server --------------------------------------------------------------------

cat >"$certs/tsa.cnf" <<EOF
[tsa]
default_tsa = test
[test]
serial = $certs/tsa-serial
signer_cert = $certs/tsa.pem
signer_key = $certs/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
EOF
echo 01 >"$certs/tsa-serial"
python3 "$repo/tests/payload/timestamp_responder.py" --config "$certs/tsa.cnf" \
  --log "$tmp/timestamps.log" --max-requests 40 --lifetime 280 >"$tmp/port" 2>"$tmp/responder.err" &
responder_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/port" ] && break
  sleep 0.1
done
port=$(head -n 1 "$tmp/port")
[ -n "$port" ] || { cat "$tmp/responder.err" && echo "the time-stamping server did not start" && exit 1; }
tsa_url=http://127.0.0.1:$port/

# --- the builder ---------------------------------------------------------------------------------

# osslsigncode and openssl as the builder sees them, with every command line written down.
mkdir -p "$tmp/spy"
for tool in osslsigncode openssl; do
  cat >"$tmp/spy/$tool" <<EOF
#!/usr/bin/env bash
printf '%s\n' "$tool \$*" >>"$tmp/command-lines"
exec $(command -v "$tool") "\$@"
EOF
  chmod +x "$tmp/spy/$tool"
done
touch "$tmp/command-lines"

stage=$tmp/stage
bash "$repo/tools/stage-sample-payload.sh" --programs "$programs" --setup-exe "$setup_exe" \
  --stage "$stage" >"$tmp/stage.log"
sha256sum "$stage/product/UnInst.exe" "$stage/product"/*.exe >"$tmp/product.sums"

# build OUT [options]: the builder on the sample product, into OUT.
build() {
  local out=$1
  shift
  PATH=$tmp/spy:$PATH bash "$builder" --product "$stage/product" \
    --data "$repo/sample/product/data" --components "$components" --loose "$stage/loose" \
    --unrar "$unrar" --password-file "$tmp/archive-password" --out "$out" "$@"
}
# verify FILE [options]: osslsigncode verify against the test's signer and time-stamping server.
verify() {
  local file=$1
  shift
  osslsigncode verify -CAfile "$certs/signer.pem" -TSA-CAfile "$certs/tsa.pem" "$@" -in "$file"
}
# Neither password in a file of output, nor on any command line so far.
no_password_in() {
  local file
  for file in "$@" "$tmp/command-lines"; do
    if grep -Fq -- "$sign_password" "$file" || grep -Fq -- "$archive_password" "$file"; then
      fail "a password shows in $(basename "$file")"
    fi
  done
}

# --- 1. a signed, time-stamped payload ------------------------------------------------------------

out=$tmp/payload
description="Kelvora Dictionary Setup"
url=https://kelvora.example/
if ! build "$out" --sign-pkcs12 "$certs/signer.p12" --sign-password-file "$tmp/sign-password" \
  --timestamp-url "$tsa_url" --timestamp-ca "$certs/tsa.pem" --sign-description "$description" \
  --sign-url "$url" >"$tmp/build.log" 2>&1; then
  cat "$tmp/build.log"
  fail "the builder failed to sign the sample's payload"
  exit 1
fi
for name in setup.exe unrar.dll "KCore.pak's UnInst.exe"; do
  grep -Fxq "build-payload: signed $name (SHA-256, time-stamped by $tsa_url); the signature verifies" \
    "$tmp/build.log" || fail "no line about signing $name in: $(cat "$tmp/build.log")"
done
[ "$(grep -c ' application/timestamp-query 200$' "$tmp/timestamps.log")" = 3 ] ||
  fail "the time-stamping server answered: $(cat "$tmp/timestamps.log")"

mkdir -p "$tmp/unpacked"
LC_ALL=C.UTF-8 unrar x -idq -p -- "$out/KCore.pak" "$tmp/unpacked/" >/dev/null 2>&1 \
  <<<"$archive_password" || fail "KCore.pak does not unpack"
for file in "$out/setup.exe" "$out/unrar.dll" "$tmp/unpacked/UnInst.exe"; do
  name=${file##*/}
  if ! verify "$file" >"$tmp/verify-$name.log" 2>&1; then
    fail "$name: osslsigncode verify failed: $(grep -i 'fail\|error' "$tmp/verify-$name.log")"
    continue
  fi
  for line in 'Signature verification: ok' 'Timestamp Server Signature verification: ok' \
    'Message digest algorithm  : SHA256' $'\t'"Text description: $description" \
    $'\t'"URL description: $url" $'\t\t''Subject: /CN=Kelvora test signer'; do
    grep -Fxq -- "$line" "$tmp/verify-$name.log" || fail "$name: no line '$line' from osslsigncode verify"
  done
done
pass "setup.exe, unrar.dll and the UnInst.exe in KCore.pak signed, SHA-256, time-stamped, verified"

# Signing changed only what it signs: the product folder, the other loose files and the other
# programs in KCore.pak are as they were.
sha256sum --quiet -c "$tmp/product.sums" || fail "the builder changed the --product folder"
cmp -s "$programs/UnInst.exe" "$stage/product/UnInst.exe" || fail "--product's UnInst.exe changed"
cmp -s "$stage/product/UnInst.exe" "$tmp/unpacked/UnInst.exe" &&
  fail "KCore.pak holds the unsigned UnInst.exe"
for name in Kelvora.exe Help/Help.htm; do
  cmp -s "$stage/product/$name" "$tmp/unpacked/$name" || fail "KCore.pak's $name is not the input's"
done
for name in la_en.txt la_fa.txt Farsi.exe GdiPlus.dll msvcr71.dll; do
  cmp -s "$stage/loose/$name" "$out/$name" || fail "the loose $name changed"
done
# Setup.ini: the loose file with the payload's records added, taken of the signed unrar.dll.
cmp -s "$stage/loose/Setup.ini" <(LC_ALL=C grep -Eav '^[^=]*\.(Size|SHA256)=' "$out/Setup.ini") ||
  fail "the loose Setup.ini changed beyond the payload's records"
tr -d '\r' <"$out/Setup.ini" |
  grep -Fxq "unrar.dll.SHA256=$(sha256sum "$out/unrar.dll" | cut -d' ' -f1)" ||
  fail "Setup.ini does not record the SHA-256 of the signed unrar.dll"
[ -z "$(find "$out" -name '.build-payload-*')" ] || fail "the builder left its work folder in --out"
no_password_in "$tmp/build.log"
pass "only our three programs changed; no password in the output or on a command line"

# One changed byte, in the code or in the middle of the file, and it no longer verifies.
for offset in 4096 $(($(stat -c %s "$out/setup.exe") / 2)); do
  cp "$out/setup.exe" "$tmp/changed.exe"
  byte=$(od -An -tu1 -j "$offset" -N1 "$tmp/changed.exe" | tr -d ' ')
  printf '%b' "\\x$(printf '%02x' $((byte ^ 1)))" |
    dd of="$tmp/changed.exe" bs=1 seek="$offset" conv=notrunc status=none
  if verify "$tmp/changed.exe" >"$tmp/changed.log" 2>&1 &&
    grep -Fxq 'Signature verification: ok' "$tmp/changed.log"; then
    fail "setup.exe with byte $offset changed still verifies"
  fi
done
pass "a signed setup.exe with one byte changed fails verification"

# --- 2. unusable certificates, passwords and time stamps ----------------------------------------

# Each row: what the case is | the signing options (evaluated) | a part of the expected message.
# shellcheck disable=SC2016
refusals=(
  'a wrong password|--sign-pkcs12 "$certs/signer.p12" --sign-password-file "$tmp/wrong-password"|--sign-pkcs12: '"$certs"'/signer.p12 does not open with the password in '"$tmp"'/wrong-password (a wrong password)'
  'a missing certificate file|--sign-pkcs12 "$certs/nowhere.p12" --sign-password-file "$tmp/sign-password"|--sign-pkcs12: cannot read '"$certs"'/nowhere.p12'
  'an expired certificate|--sign-pkcs12 "$certs/expired.p12" --sign-password-file "$tmp/sign-password"|--sign-pkcs12: the certificate '"'"'CN=Kelvora test expired'"'"' expired on Jan  1 00:00:00 2021 GMT'
  'a certificate not yet valid|--sign-pkcs12 "$certs/future.p12" --sign-password-file "$tmp/sign-password"|is valid only from Jan  1 00:00:00 2099 GMT'
  'a certificate for web servers|--sign-pkcs12 "$certs/server.p12" --sign-password-file "$tmp/sign-password"|is not for code signing (its extended key usage: TLS Web Server Authentication)'
  'a PEM file, not PKCS#12|--sign-pkcs12 "$certs/signer.pem" --sign-password-file "$tmp/sign-password"|is not a PKCS#12 file that openssl can read'
  'a certificate of an unknown issuer|--sign-pkcs12 "$certs/orphan.p12" --sign-password-file "$tmp/sign-password"|setup.exe: its new signature does not verify'
  'a missing password file|--sign-pkcs12 "$certs/signer.p12" --sign-password-file "$tmp/nowhere"|--sign-password-file: cannot read'
  'a password file of two lines|--sign-pkcs12 "$certs/signer.p12" --sign-password-file "$tmp/two-line-password"|--sign-password-file: the password must be on one line'
  'a certificate without its password file|--sign-pkcs12 "$certs/signer.p12"|--sign-password-file is missing'
  'a time-stamping server without a certificate|--timestamp-url "$tsa_url"|--timestamp-url is given without --sign-pkcs12'
  'a time-stamping server that refuses|--sign-pkcs12 "$certs/signer.p12" --sign-password-file "$tmp/sign-password" --timestamp-url "${tsa_url}refuse" --timestamp-ca "$certs/tsa.pem"|cannot sign setup.exe: '
  'a time stamp of an authority not trusted|--sign-pkcs12 "$certs/signer.p12" --sign-password-file "$tmp/sign-password" --timestamp-url "$tsa_url" --timestamp-ca "$certs/signer.pem"|setup.exe: the time stamp from '"$tsa_url"' does not verify against '"$certs"'/signer.pem'
)
for row in "${refusals[@]}"; do
  IFS='|' read -r name options message <<<"$row"
  eval "options=($options)"
  rm -rf "$tmp/refused"
  status=0
  build "$tmp/refused" "${options[@]}" >"$tmp/refusal.out" 2>"$tmp/refusal.err" || status=$?
  if [ "$status" = 0 ]; then
    fail "$name: the builder went on"
  elif ! grep '^build-payload: error: ' "$tmp/refusal.err" | grep -Fq -- "$message"; then
    fail "$name: no message '$message' in: $(cat "$tmp/refusal.err")"
  elif [ -e "$tmp/refused" ]; then
    fail "$name: the out folder exists: $(ls -A "$tmp/refused")"
  fi
  no_password_in "$tmp/refusal.out" "$tmp/refusal.err"
done
sha256sum --quiet -c "$tmp/product.sums" || fail "a refused run changed the --product folder"
pass "${#refusals[@]} unusable certificates, passwords and time stamps refused, nothing written"

# --- 3. a failure while the payload is made ------------------------------------------------------

find "$out" -type f -exec sha256sum {} + | LC_ALL=C sort >"$tmp/payload.sums"
status=0
build "$out" --force --sign-pkcs12 "$certs/signer.p12" --sign-password-file "$tmp/sign-password" \
  --timestamp-url "${tsa_url}refuse" --timestamp-ca "$certs/tsa.pem" >"$tmp/force.log" 2>&1 ||
  status=$?
[ "$status" != 0 ] || fail "the builder went on without its time stamps"
cmp -s "$tmp/payload.sums" <(find "$out" -type f -exec sha256sum {} + | LC_ALL=C sort) ||
  fail "a failed run with --force changed the payload in --out: $(ls -A "$out")"
pass "a failed signing leaves an earlier payload in --out as it was"

# --- 4. WinVerifyTrust under Wine -------------------------------------------------------------

if [ -n "$probe" ]; then
  # Each row: the file | the answers accepted (a sound signature by an untrusted root is one).
  trust=(
    "$out/setup.exe|0x00000000 0x800b0109"
    "$out/unrar.dll|0x00000000 0x800b0109"
    "$tmp/unpacked/UnInst.exe|0x00000000 0x800b0109"
    "$setup_exe|0x800b0100"
    "$tmp/changed.exe|0x80096010"
  )
  files=()
  for row in "${trust[@]}"; do
    path=${row%%|*}
    files+=("Z:${path//\//\\}")
  done
  if ! bash "$repo/tools/wine-run.sh" --prefix "$tmp/wine" --init -- "$probe" "${files[@]}" \
    >"$tmp/probe.log" 2>&1; then
    fail "signature_probe.exe failed: $(cat "$tmp/probe.log")"
  fi
  for i in "${!trust[@]}"; do
    accepted=${trust[$i]#*|}
    answer=$(tr -d '\r' <"$tmp/probe.log" | grep -F -- "${files[$i]} " | awk '{print $NF}' || true)
    [[ " $accepted " == *" ${answer:-none} "* ]] ||
      fail "WinVerifyTrust answered ${answer:-nothing} for ${trust[$i]%%|*}; expected one of $accepted"
  done
  pass "WinVerifyTrust under Wine: the signed programs pass, unsigned and changed ones do not"
fi

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all signing checks passed"
