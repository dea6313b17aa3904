#!/usr/bin/env bash
# quorvel-cli's shell completions as the shells run them: bash (with bash-completion), zsh (an
# interactive one, on Tab) and fish give the commands, options, code-page names, environment
# variables and files that each command line asks for.
# Usage: completion_test.sh COMPLETION_FOLDER (holding quorvel-cli, _quorvel-cli, quorvel-cli.fish)
set -euo pipefail
completions=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch note.txt key.txt
export QUORVEL_COMPLETION_TEST=1

# The completions of a command line (its last word is the one completed), sorted, on one line.
bash_completes() {
  # shellcheck disable=SC2016  # expanded by the inner bash
  bash -c 'source /usr/share/bash-completion/bash_completion && source "$1" && shift
           read -ra COMP_WORDS <<<"$1"; [[ $1 == *" " ]] && COMP_WORDS+=("")
           COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$1 COMP_POINT=${#1}
           _quorvel_cli; printf "%s\n" "${COMPREPLY[@]}"' _ "$completions/quorvel-cli" "$1" |
    sort | tr '\n' ' '
}
zsh_completes() { "$here/zsh_completes.zsh" "$completions" "$1" "$work/zcompdump"; }
fish_completes() {
  fish --no-config -c "source $completions/quorvel-cli.fish; complete -C '$1'" |
    cut -f1 | sed 's/^--[a-z-]*=//' | sort | tr '\n' ' '
}

failures=0
# command line | what it completes to
cases=(
  "quorvel-cli |code-page decrypt encrypt "
  "quorvel-cli encrypt --lo|--lossy "
  "quorvel-cli encrypt --code-page 93|932 936 "
  "quorvel-cli encrypt --code-page=gb|gb2312 gbk "
  "quorvel-cli decrypt --key-file k|key.txt "
  "quorvel-cli decrypt -o n|note.txt "
  "quorvel-cli encrypt n|note.txt "
  "quorvel-cli encrypt --key-env QUORVEL_COMPLETION_T|QUORVEL_COMPLETION_TEST "
)
for case in "${cases[@]}"; do
  line=${case%|*} expected=${case#*|}
  for shell in bash zsh fish; do
    got=$("${shell}_completes" "$line")
    if [ "$got" = "$expected" ]; then echo "ok: $shell: '$line' -> $got"
    else echo "FAIL: $shell: '$line' -> '$got', expected '$expected'" >&2; failures=$((failures + 1)); fi
  done
done

[ "$failures" -eq 0 ]
