#!/bin/sh
# The command line's heavy hostile-use trials, too slow or too special for the test suite: 1 GiB
# both ways, bad hex at the end of 400 MiB, a full disk, a read-only folder, two runs writing one
# target at once, no terminal. Prints one line per trial: what was done, and what came of it.
#
#   scripts/cli-attacks.sh [QUORVEL_CLI] [SCRATCH_FOLDER]
# CLI_ATTACKS_MIB sets the size of the big text (default 1024; the bad hex is cut from its hex).
# Root runs every trial (the full disk is a small tmpfs, the read-only folder is tried as nobody);
# others skip those two. Needs /usr/bin/time (scripts/install-deps.sh --with-bench).
set -u
cli=$(realpath "${1:-build/release/cli/quorvel-cli}")
scratch=${2:-$(mktemp -d)}
mkdir -p "$scratch" && cd "$scratch" || exit 1
export LC_ALL=C.UTF-8 TMPDIR="$scratch/tmp"
mkdir -p tmp
printf 'secret\n' > key.txt
printf Hello > note.txt

# Runs a command under /usr/bin/time; sets status, seconds and kib (the peak in KiB).
timed() {
    /usr/bin/time -f '%e %M' -o time.txt "$@"
    status=$?
    measured=$(tail -1 time.txt)
    seconds=${measured% *} kib=${measured#* }
}
leftovers() { find "$scratch" -name '.*.??????' -o -path "$scratch/tmp/*" | wc -l; }
say() { printf '%-48s %s\n' "$1" "$2"; }

# 1 GiB of text (ASCII lines) both ways.
mib=${CLI_ATTACKS_MIB:-1024}
head -c $((mib << 20)) /dev/zero | tr '\0' 'a' | fold -w 99 > big.txt
timed "$cli" encrypt --key-file key.txt -o big.hex big.txt
say "encrypt $mib MiB -o" "exit $status, $seconds s, $kib KiB peak, $(stat -c %s big.hex) bytes of hex"
timed "$cli" decrypt --key-file key.txt -o back.txt big.hex
if cmp -s back.txt big.txt; then same=identical; else same=DIFFERENT; fi
say "decrypt $mib MiB -o" "exit $status, $seconds s, $kib KiB peak, $same, leftovers $(leftovers)"
rm -f back.txt
timed sh -c "\"$cli\" decrypt --key-file key.txt big.hex | cmp -s - big.txt"
say "decrypt $mib MiB to stdout, compared" "exit $status (0: identical), $seconds s, leftovers $(leftovers)"
rm -f big.txt

# Bad hex at the very end of 400 MiB.
head -c 419430400 big.hex > bad.hex && printf 'G\n' >> bad.hex
rm -f big.hex
timed sh -c "\"$cli\" decrypt --key-file key.txt bad.hex > out.txt 2> err.txt"
say "decrypt 400 MiB, bad digit at the end" "exit $status, $(stat -c %s out.txt) bytes out, $kib KiB peak: $(cat err.txt)"
printf precious > kept.txt
"$cli" decrypt --key-file key.txt -o kept.txt bad.hex 2> /dev/null
say "  the same with -o over a file" "exit $?, file now: $(cat kept.txt), leftovers $(leftovers)"
rm -f bad.hex out.txt

# Two runs writing one target at once: the target is one whole result, never a mix.
head -c 50000000 /dev/urandom | base64 > one.txt
head -c 50000000 /dev/urandom | base64 > two.txt
"$cli" encrypt --key-file key.txt -o same.hex one.txt & "$cli" encrypt --key-file key.txt -o same.hex two.txt
wait
"$cli" encrypt --key-file key.txt one.txt > one.hex
"$cli" encrypt --key-file key.txt two.txt > two.hex
if cmp -s same.hex one.hex || cmp -s same.hex two.hex; then result="one whole result"; else result="MIXED"; fi
say "two runs -o the same file at once" "$result, leftovers $(leftovers)"
rm -f one.* two.* same.hex

# No terminal and no key source.
setsid "$cli" encrypt note.txt < /dev/null > out.txt 2> err.txt
say "no tty, no key source" "exit $?: $(head -1 err.txt)"

if [ "$(id -u)" = 0 ]; then
    # A full disk: a 1 MiB tmpfs.
    mkdir -p full && mount -t tmpfs -o size=1m tmpfs full
    printf precious > full/kept.hex
    head -c 3000000 /dev/zero | tr '\0' 'b' > three-mb.txt  # 6 MB of hex: past the 4 MiB held in memory
    "$cli" encrypt --key-file key.txt -o full/kept.hex three-mb.txt 2> err.txt
    say "-o onto a full disk" "exit $?, file now: $(cat full/kept.hex), files: $(find full -mindepth 1 -maxdepth 1 | wc -l): $(cat err.txt)"
    TMPDIR="$scratch/full" "$cli" encrypt --key-file key.txt three-mb.txt > out.txt 2> err.txt
    say "  standard output, TMPDIR full" "exit $?, $(stat -c %s out.txt) bytes out: $(cat err.txt)"
    umount full

    # A read-only folder, as nobody, over a file that nobody may write.
    mkdir -p ro && printf old > ro/kept.hex && chmod 666 ro/kept.hex
    chmod 755 "$scratch" && chmod 555 ro && chmod 644 key.txt note.txt
    setpriv --reuid=65534 --regid=65534 --clear-groups -- \
        "$cli" encrypt --key-file key.txt -o ro/kept.hex note.txt 2> err.txt
    say "-o into a read-only folder (as nobody)" "exit $?, file now: $(cat ro/kept.hex): $(cat err.txt)"
    chmod 755 ro
fi
rm -rf "$scratch"
