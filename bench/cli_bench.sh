#!/usr/bin/env bash
# quorvel-cli on a 256 MiB text file (CLI_BENCH_MIB to change it): encrypt and decrypt, MB/s and
# peak memory (/usr/bin/time -v), beside
#   - openssl enc -des-ecb -nopad with xxd for the hex step (OpenSSL's DES, the speed to come near),
#   - crypto-js (CryptoJS.DES, ECB, ZeroPadding) under node, on a CLI_BENCH_JS_MIB slice (default 16),
#   - quorvel-cli-without-des, quorvel-cli with the DES rounds taken out of the block cipher (hex
#     kept): what reading, converting, checking, hex and writing cost on their own.
# Not part of `make test`. Usage: bench/cli_bench.sh [BUILD_DIR] (default build/release, configured;
# the two programs are built here). Needs xxd, openssl, node and npm (crypto-js goes into
# BUILD_DIR/cli-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake --build "$build" --target quorvel-cli quorvel-cli-without-des
cli=$build/cli/quorvel-cli
without_des=$build/bench/quorvel-cli-without-des
work=$build/cli-bench
mkdir -p "$work"
mib=${CLI_BENCH_MIB:-256}
js_mib=${CLI_BENCH_JS_MIB:-16}
bytes=$((mib << 20))

# ASCII text in 76-column lines, as base64 makes it.
text=$work/text-$mib.txt
if [ ! -f "$text" ]; then  # cut by truncate: a reader that stops early would fail the pipe
  head -c $((bytes * 3 / 4)) /dev/urandom | base64 -w 76 > "$text"
  truncate -s "$bytes" "$text"
fi
printf 'benchkey' > "$work/key"
folded=$(printf 'ybenchke' | xxd -p)  # the key folded as the cipher does: byte 8 goes to slot 0
openssl_des=(openssl enc -des-ecb -nopad -K "$folded" -provider legacy -provider default)
export LC_ALL=C.UTF-8

# measure NAME INPUT_BYTES COMMAND...: wall time, MB/s of input, peak resident memory; the wall
# time is kept as seconds[NAME].
declare -A seconds
measure() {
  local name=$1 input=$2
  shift 2
  /usr/bin/time -v -o "$work/time.txt" "$@"
  local wall rss
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$work/time.txt")
  rss=$(awk -F': ' '/Maximum resident set size/ {print int($2 / 1024)}' "$work/time.txt")
  printf '%-36s %8.2f s %9.1f MB/s %6d MiB peak\n' "$name" "$wall" "$(echo "$input / $wall / 1000000" | bc -l)" "$rss"
  seconds[$name]=$wall
}

# --- crypto-js ---
if [ ! -d "$work/node_modules/crypto-js" ]; then
  (cd "$work" && npm install --no-audit --no-fund --silent crypto-js@4)
fi
head -c $((js_mib << 20)) "$text" > "$work/slice.txt"
cat > "$work/crypto-js-bench.js" <<'JS'
// CryptoJS.DES, ECB, zero padding, uppercase hex: one direction on a whole file.
const fs = require("fs");
const CryptoJS = require("crypto-js");
const [direction, keyHex, input, output] = process.argv.slice(2);
const key = CryptoJS.enc.Hex.parse(keyHex);
const options = {mode: CryptoJS.mode.ECB, padding: CryptoJS.pad.ZeroPadding};
if (direction === "encrypt") {
  const text = CryptoJS.enc.Latin1.parse(fs.readFileSync(input, "latin1"));
  const hex = CryptoJS.DES.encrypt(text, key, options).ciphertext.toString(CryptoJS.enc.Hex);
  fs.writeFileSync(output, hex.toUpperCase() + "\n");
} else {
  const ciphertext = CryptoJS.enc.Hex.parse(fs.readFileSync(input, "latin1").trim());
  const text = CryptoJS.DES.decrypt({ciphertext}, key, options);
  fs.writeFileSync(output, text.toString(CryptoJS.enc.Latin1), "latin1");
}
JS

echo "== $mib MiB of text in 76-column lines; crypto-js on the first $js_mib MiB =="
measure "quorvel-cli encrypt" "$bytes" "$cli" encrypt --key-file "$work/key" "$text" -o "$work/text.hex"
measure "quorvel-cli decrypt" "$bytes" "$cli" decrypt --key-file "$work/key" "$work/text.hex" -o "$work/back.txt"
cmp -s <(tr -d '\r' < "$work/back.txt") "$text" || echo "cli_bench: the round trip differs!" >&2
measure "quorvel-cli decrypt to stdout" "$bytes" sh -c "'$cli' decrypt --key-file '$work/key' '$work/text.hex' > /dev/null"
measure "without DES: encrypt" "$bytes" "$without_des" encrypt --key-file "$work/key" "$text" -o "$work/null.hex"
measure "without DES: decrypt" "$bytes" "$without_des" decrypt --key-file "$work/key" "$work/null.hex" -o "$work/null.txt"
measure "openssl + xxd -p: encrypt" "$bytes" sh -c "${openssl_des[*]} < '$text' | xxd -p > '$work/openssl.hex'"
measure "xxd -r -p + openssl: decrypt" "$bytes" sh -c "xxd -r -p '$work/openssl.hex' | ${openssl_des[*]} -d > '$work/openssl.txt'"
js_bytes=$((js_mib << 20))
measure "crypto-js: encrypt" "$js_bytes" node "$work/crypto-js-bench.js" encrypt "$folded" "$work/slice.txt" "$work/js.hex"
measure "crypto-js: decrypt" "$js_bytes" node "$work/crypto-js-bench.js" decrypt "$folded" "$work/js.hex" "$work/js.txt"
# The same slice through quorvel-cli with --bytes must give crypto-js's ciphertext.
"$cli" encrypt --bytes --key-file "$work/key" "$work/slice.txt" | cmp -s - "$work/js.hex" ||
  echo "cli_bench: crypto-js and quorvel-cli disagree!" >&2

echo "== ratios =="
ratio() { echo "scale=2; $1 / $2" | bc -l; }
js_scale=$(ratio "$mib" "$js_mib")
encrypt=${seconds[quorvel-cli encrypt]} decrypt=${seconds[quorvel-cli decrypt]}
echo "share of the run outside DES: encrypt $(ratio "${seconds[without DES: encrypt]} * 100" "$encrypt") %," \
     "decrypt $(ratio "${seconds[without DES: decrypt]} * 100" "$decrypt") %"
echo "quorvel-cli / openssl pipeline time: encrypt $(ratio "$encrypt" "${seconds[openssl + xxd -p: encrypt]}")," \
     "decrypt $(ratio "$decrypt" "${seconds[xxd -r -p + openssl: decrypt]}")"
echo "crypto-js / quorvel-cli time for the same size: encrypt $(ratio "${seconds[crypto-js: encrypt]} * $js_scale" "$encrypt")," \
     "decrypt $(ratio "${seconds[crypto-js: decrypt]} * $js_scale" "$decrypt")"
