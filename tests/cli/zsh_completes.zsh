#!/usr/bin/zsh -f
# Prints what zsh's completion offers for a command line, sorted, on one line, as an interactive
# zsh does on Tab: zsh_completes.zsh FPATH_FOLDER 'COMMAND LINE' DUMP_FILE. Every candidate passes
# through compadd, which notes them before adding them; the completion system notes its end, so the
# script waits for it rather than for a guessed time. DUMP_FILE keeps compinit's findings for the
# next run (finding them takes seconds).
zmodload zsh/zpty
zpty shell zsh -f -i
read_until() {  # reads the shell's output until $1 is printed (not echoed), or gives up after 20 s
  local output line
  for _ in {1..200}; do
    if zpty -r -t shell line; then output+=$line; [[ $output == *$1$'\r'* ]] && break; else sleep 0.1; fi
  done
  print -r -- $output
}
zpty -w shell "PROMPT='> '; fpath=(${(q)1} \$fpath); autoload -U compinit; compinit -u -d ${(q)3}"
zpty -w shell 'compadd() { local -a hits; builtin compadd -O hits "$@"; print -r -- $hits >>$ZSH_HITS; builtin compadd "$@"; }'
zpty -w shell 'autoload +X _main_complete; functions[_quorvel_main_complete]=$functions[_main_complete]'
zpty -w shell '_main_complete() { _quorvel_main_complete "$@"; local ret=$?; : >$ZSH_HITS.done; return ret; }'
export ZSH_HITS=$(mktemp)
zpty -w shell "ZSH_HITS=${(q)ZSH_HITS}; print ready-for-line"
read_until ready-for-line >/dev/null
zpty -w -n shell "$2"$'\t'
for _ in {1..200}; do [[ -e $ZSH_HITS.done ]] && break; sleep 0.1; done  # the completion runs
zpty -w shell $'\C-u'"print end-of-line"
read_until end-of-line >/dev/null
zpty -d shell
tr ' ' '\n' <$ZSH_HITS | grep -v '^$' | sort -u | tr '\n' ' '
rm -f $ZSH_HITS $ZSH_HITS.done
