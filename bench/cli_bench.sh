#!/usr/bin/env bash
# quorvel-cli beside the DES-ECB hex pipelines people use, in one run, on a 64 MiB text file
# (CLI_BENCH_MIB to change it), both directions, each command run CLI_BENCH_RUNS times (default 3)
# in turn with its peers, the median kept:
#   encrypt --bytes   against  openssl enc -des-ecb -nopad | xxd -p -c 0
#   decrypt --bytes   against  xxd -r -p | openssl enc -d -des-ecb -nopad
# and prints the ratios of CPU time (user + system) and wall time, the goal being CPU <= 0.25x and
# wall <= 0.20x of the peer; text mode (code page 1252, LF made CR LF) beside --bytes, the goal
# being within 1.5x; peak memory (goal: at most 64 MiB); the engine's paths and --jobs 1 beside the
# default; and pycryptodome's and crypto-js's figures (crypto-js on a CLI_BENCH_JS_MIB slice,
# default 4) where they are installed. Every result is checked against the peer's, byte for byte.
#
# Not part of `make test`. Usage: bench/cli_bench.sh [BUILD_DIR] (default build/release, with
# quorvel-cli built). Needs what `scripts/install-deps.sh --with-bench` installs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cli=$(realpath "$build/cli/quorvel-cli")
[ -x "$cli" ] || { echo "cli_bench: $cli missing: build the quorvel-cli target first" >&2; exit 1; }
work=$build/cli-bench
mkdir -p "$work"
mib=${CLI_BENCH_MIB:-64}
runs=${CLI_BENCH_RUNS:-3}
js_mib=${CLI_BENCH_JS_MIB:-4}
bytes=$((mib << 20))
export LC_ALL=C.UTF-8

# ASCII text in 76-column lines with LF line breaks, as base64 makes it.
text=$work/text-$mib.txt
if [ ! -f "$text" ]; then  # cut by truncate: a reader that stops early would fail the pipe
  head -c $((bytes * 3 / 4)) /dev/urandom | base64 -w 76 > "$text"
  truncate -s "$bytes" "$text"
fi
printf 'benchkey' > "$work/key"
folded=$(printf 'ybenchke' | xxd -p)  # the key folded as the cipher does: byte 8 goes to slot 0
openssl_des="openssl enc -des-ecb -nopad -K $folded -provider legacy -provider default"
python=/usr/bin/python3  # Debian's, with python3-pycryptodome

# measure NAME COMMAND: flushes what earlier commands wrote (so that its write-back and the freeing
# of a replaced output's pages fall on no one else's time), runs `sh -c COMMAND`, adds the wall and CPU seconds and the peak memory (MiB)
# of its run to walls[NAME], cpus[NAME], mibs[NAME]; wall and cpu give the median over the runs,
# peak the highest.
declare -A walls cpus mibs
measure() {
  local name=$1 command=$2
  sync
  /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" sh -c "$command"
  read -r wall user system kib < "$work/time.txt"
  walls[$name]+="$wall "
  cpus[$name]+="$(echo "$user + $system" | bc -l) "
  mibs[$name]+="$((kib / 1024)) "
}
median() { tr ' ' '\n' <<< "$1" | grep . | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
wall() { median "${walls[$1]}"; }
cpu() { median "${cpus[$1]}"; }
peak() { tr ' ' '\n' <<< "${mibs[$1]}" | grep . | sort -g | tail -1; }
ratio() { printf '%.3f' "$(echo "$1 / $2" | bc -l)"; }

q="'$cli'"
key="--key-file '$work/key'"
commands=(  # name, label, command
  encrypt_bytes "quorvel-cli encrypt --bytes" "$q encrypt --bytes $key '$text' > '$work/q.hex'"
  openssl_encrypt "openssl enc -des-ecb -nopad | xxd -p -c 0" "$openssl_des < '$text' | xxd -p -c 0 > '$work/o.hex'"
  decrypt_bytes "quorvel-cli decrypt --bytes" "$q decrypt --bytes $key '$work/q.hex' > '$work/q.txt'"
  openssl_decrypt "xxd -r -p | openssl enc -d -des-ecb -nopad" "xxd -r -p '$work/o.hex' | $openssl_des -d > '$work/o.txt'"
  encrypt_text "quorvel-cli encrypt --code-page 1252" "$q encrypt --code-page 1252 $key '$text' > '$work/t.hex'"
  decrypt_text "quorvel-cli decrypt --code-page 1252" "$q decrypt --code-page 1252 $key '$work/t.hex' > '$work/t.txt'"
  encrypt_one_job "quorvel-cli encrypt --bytes --jobs 1" "$q encrypt --bytes --jobs 1 $key '$text' > '$work/j.hex'"
  decrypt_one_job "quorvel-cli decrypt --bytes --jobs 1" "$q decrypt --bytes --jobs 1 $key '$work/q.hex' > '$work/j.txt'"
)
echo "== $mib MiB of ASCII text in 76-column lines, $runs runs each, medians; $(nproc) cores =="
for ((run = 1; run <= runs; run++)); do
  for ((i = 0; i < ${#commands[@]}; i += 3)); do measure "${commands[i]}" "${commands[i + 2]}"; done
done

# The same bytes as the peers give.
cmp -s <(tr -d '\n' < "$work/q.hex" | tr 'A-F' 'a-f') <(tr -d '\n' < "$work/o.hex") ||
  echo "cli_bench: quorvel-cli's hex differs from openssl's!" >&2
cmp -s "$work/q.txt" "$text" || echo "cli_bench: decrypt --bytes lost the text!" >&2
cmp -s "$work/o.txt" "$text" || echo "cli_bench: openssl's round trip differs!" >&2
cmp -s "$work/t.txt" "$text" || echo "cli_bench: decrypt --code-page 1252 lost the text!" >&2
cmp -s "$work/j.hex" "$work/q.hex" || echo "cli_bench: --jobs 1 differs!" >&2

row() { printf '%-44s %7.3f s wall %7.3f s CPU %5s MiB peak\n' "$1" "$(wall "$2")" "$(cpu "$2")" "$(peak "$2")"; }
for ((i = 0; i < ${#commands[@]}; i += 3)); do row "${commands[i + 1]}" "${commands[i]}"; done

echo "== ratios (goal: CPU <= 0.25, wall <= 0.20 of the peer; text within 1.5 of --bytes) =="
echo "encrypt --bytes / openssl + xxd:  CPU $(ratio "$(cpu encrypt_bytes)" "$(cpu openssl_encrypt)"), wall $(ratio "$(wall encrypt_bytes)" "$(wall openssl_encrypt)")"
echo "decrypt --bytes / xxd + openssl:  CPU $(ratio "$(cpu decrypt_bytes)" "$(cpu openssl_decrypt)"), wall $(ratio "$(wall decrypt_bytes)" "$(wall openssl_decrypt)")"
echo "text mode / --bytes:              encrypt wall $(ratio "$(wall encrypt_text)" "$(wall encrypt_bytes)"), CPU $(ratio "$(cpu encrypt_text)" "$(cpu encrypt_bytes)");" \
     "decrypt wall $(ratio "$(wall decrypt_text)" "$(wall decrypt_bytes)"), CPU $(ratio "$(cpu decrypt_text)" "$(cpu decrypt_bytes)")"
echo "--jobs 1 / default:               encrypt wall $(ratio "$(wall encrypt_one_job)" "$(wall encrypt_bytes)"), decrypt wall $(ratio "$(wall decrypt_one_job)" "$(wall decrypt_bytes)")"

echo "== the engine's paths (QUORVEL_DES_PATH), encrypt --bytes, one run each =="
for path in portable sse2 avx2 avx512; do
  if QUORVEL_DES_PATH=$path "$cli" encrypt --bytes --key-file "$work/key" - < /dev/null > /dev/null 2>&1; then
    measure "path_$path" "QUORVEL_DES_PATH=$path $q encrypt --bytes $key '$text' > '$work/p.hex'"
    cmp -s "$work/p.hex" "$work/q.hex" || echo "cli_bench: path $path differs!" >&2
    row "QUORVEL_DES_PATH=$path" "path_$path"
  fi
done

echo "== others (same text; checked against quorvel-cli) =="
if "$python" -c 'import Cryptodome' 2> /dev/null; then
  cat > "$work/pycryptodome-bench.py" <<'PY'
# pycryptodome's DES, ECB, the text whole blocks already: uppercase hex out, or the bytes back.
import binascii, sys
from Cryptodome.Cipher import DES
direction, key_hex, source, target = sys.argv[1:]
des = DES.new(bytes.fromhex(key_hex), DES.MODE_ECB)
data = open(source, "rb").read()
if direction == "encrypt":
    open(target, "wb").write(binascii.hexlify(des.encrypt(data)).upper() + b"\n")
else:
    open(target, "wb").write(des.decrypt(binascii.unhexlify(data.strip())))
PY
  measure py_encrypt "'$python' '$work/pycryptodome-bench.py' encrypt $folded '$text' '$work/py.hex'"
  measure py_decrypt "'$python' '$work/pycryptodome-bench.py' decrypt $folded '$work/py.hex' '$work/py.txt'"
  cmp -s "$work/py.hex" "$work/q.hex" || echo "cli_bench: pycryptodome's hex differs!" >&2
  row "pycryptodome encrypt" py_encrypt
  row "pycryptodome decrypt" py_decrypt
  echo "quorvel-cli / pycryptodome wall: encrypt $(ratio "$(wall encrypt_bytes)" "$(wall py_encrypt)"), decrypt $(ratio "$(wall decrypt_bytes)" "$(wall py_decrypt)")"
else
  echo "pycryptodome: not installed (python3-pycryptodome)"
fi

if command -v node > /dev/null && { [ -d "$work/node_modules/crypto-js" ] ||
     (cd "$work" && npm install --no-audit --no-fund --silent crypto-js@4 > /dev/null 2>&1); }; then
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
  measure js_encrypt "node '$work/crypto-js-bench.js' encrypt $folded '$work/slice.txt' '$work/js.hex'"
  measure js_decrypt "node '$work/crypto-js-bench.js' decrypt $folded '$work/js.hex' '$work/js.txt'"
  "$cli" encrypt --bytes --key-file "$work/key" "$work/slice.txt" | cmp -s - "$work/js.hex" ||
    echo "cli_bench: crypto-js's hex differs!" >&2
  row "crypto-js encrypt ($js_mib MiB)" js_encrypt
  row "crypto-js decrypt ($js_mib MiB)" js_decrypt
  scale=$(echo "$mib / $js_mib" | bc -l)
  echo "quorvel-cli / crypto-js wall, same size: encrypt $(ratio "$(wall encrypt_bytes)" "$(echo "$(wall js_encrypt) * $scale" | bc -l)")," \
       "decrypt $(ratio "$(wall decrypt_bytes)" "$(echo "$(wall js_decrypt) * $scale" | bc -l)")"
else
  echo "crypto-js: node, npm or the package not available"
fi
