#!/usr/bin/env bash
# Shell completion: what the bash script offers for partial command lines, its commands and
# options against quadrelctl --help, and the zsh script's syntax where zsh is installed.
# Needs nothing from the bash-completion package.
# usage: completion_test.sh QUADRELCTL [COMPLETION_FOLDER]
# exit 0 when every case passes, 1 when one fails (each failing case is printed)

program=${1:?usage: completion_test.sh QUADRELCTL [COMPLETION_FOLDER]}
folder=${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../packaging/completion" && pwd)}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
folder=$(cd "$folder" && pwd)

# shellcheck source=/dev/null
source "$folder/quadrelctl.bash" || { echo "FAIL: $folder/quadrelctl.bash does not load"; exit 1; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# bash's own word breaks, so that "--sim=" and "sn:1234" reach the function split as an
# interactive shell splits them
default_breaks=$' \t\n"\'@><=;|&(:'

# COMP_WORDS as bash makes them for LINE with the cursor at its end: blanks separate words,
# and each run of word-break characters is a word of its own.
split_like_bash() {
  local line=$1 breaks=${COMP_WORDBREAKS//[$' \t\n\'"']/} token part
  local -a tokens
  read -ra tokens <<<"$line"
  COMP_WORDS=()
  for token in "${tokens[@]}"; do
    while [[ -n $token ]]; do
      if [[ -n $breaks && $token == ["$breaks"]* ]]; then
        part=${token%%[!"$breaks"]*}
      elif [[ -n $breaks ]]; then
        part=${token%%["$breaks"]*}
      else
        part=$token
      fi
      COMP_WORDS+=("$part")
      token=${token#"$part"}
    done
  done
  [[ $line == *[[:space:]] ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
}

# Calls the function as bash would and prints its replies, one a line, sorted, a folder
# with the slash readline gives it (the script has file names handled as file names, so a
# folder is shown and inserted as "sub/").
replies() {
  local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]} reply
  [[ $current == ["${COMP_WORDBREAKS//[$' \t\n\'"']/}"] ]] && current=''
  COMPREPLY=()
  _quadrelctl quadrelctl "$current" "$previous"
  for reply in "${COMPREPLY[@]}"; do
    [[ $reply != */ && -d $reply ]] && reply+=/
    printf '%s\n' "$reply"
  done | LC_ALL=C sort
}

# check LINE 'EXPECTED REPLIES' [WORD_BREAKS]
check() {
  local line=$1 expected got
  COMP_WORDBREAKS=${3-$default_breaks}
  split_like_bash "$line"
  got=$(replies | tr '\n' ' ')
  expected=$(tr ' ' '\n' <<<"$2" | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ')
  [[ $got == "$expected" ]] || fail "'$line': expected [${expected% }], got [${got% }]"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work/a.xseq" "$work/b.cfg" "$work/c.json" "$work/d.csv" "$work/sub/inner.cfg" "$work/E.CFG"
cd "$work" || exit 1

# commands and their words
check 'quadrelctl sc' 'scan'
check 'quadrelctl sn' 'snapshot'
check 'quadrelctl s' 'save scan set-address snapshot start-slot store'
check 'quadrelctl mode ' 'i2c dmx dali sequence'
check 'quadrelctl mode d' 'dmx dali'
check 'quadrelctl broadcast ' 'i2c dmx dali sequence'
check 'quadrelctl channel ' '1 2 3 4'
check 'quadrelctl channel 2 ' 'on off'
check 'quadrelctl channel 2 on ' ''
check 'quadrelctl level ' '1 2 3 4'
check 'quadrelctl level 1 ' ''
check 'quadrelctl channel-count ' '1 2 3 4'
check 'quadrelctl output-type ' 'linear logarithmic'
check 'quadrelctl tunable-white o' 'on off'
check 'quadrelctl twin ' 'on off'
check 'quadrelctl ledger ' 'init'
check 'quadrelctl ledger init ' ''
check 'quadrelctl current 350 ' ''
check 'quadrelctl scan ' ''
# options, before and after the command, and their values skipped
check 'quadrelctl --dev' '--device'
check 'quadrelctl --si' '--sim --sim='
check 'quadrelctl -y' '-y'
check 'quadrelctl --sim st' 'start-slot store'
check 'quadrelctl --json --device 20 mode s' 'sequence'
check 'quadrelctl --device=20 mode s' 'sequence'
check 'quadrelctl --device sn:1234 mo' 'mode'
check 'quadrelctl --interface 2 channel 3 ' 'on off'
check 'quadrelctl mode --yes ' 'i2c dmx dali sequence'
check 'quadrelctl --device ' ''
check 'quadrelctl scan --d' '--debug'
check 'quadrelctl info --d' '--debug --device'
check 'quadrelctl apply b.cfg --' '--sim --sim= --interface --device --trace --json --yes --debug --help --version --all --verify --verify-store --strict'
check 'quadrelctl store --v' '--verify-store --version'
check 'quadrelctl restore c.json --v' '--verify-store --version'
check 'quadrelctl restore c.json --r' '--replace'
check 'quadrelctl upload a.xseq --al' '--allow-empty'
check 'quadrelctl apply b.cfg --al' '--all'
check 'quadrelctl restore c.json --replace ' ''
check 'quadrelctl identify --s' '--seconds --sim --sim='
check 'quadrelctl doctor --se' '--setup'
check 'quadrelctl line b.cfg --st' '--stall-after --station --stop-after-failures'
check 'quadrelctl --first' '--first-address'
# files by kind, folders always
check 'quadrelctl upload ' 'a.xseq sub/'
check 'quadrelctl upload a.xseq ' ''
check 'quadrelctl apply ' 'b.cfg E.CFG sub/'
check 'quadrelctl apply --all ' 'b.cfg E.CFG sub/'
check 'quadrelctl apply sub/' 'sub/inner.cfg'
check 'quadrelctl save ' 'b.cfg E.CFG sub/'
check 'quadrelctl line ' 'b.cfg E.CFG sub/'
check 'quadrelctl diff ' 'b.cfg c.json E.CFG sub/'
check 'quadrelctl snapshot ' 'c.json sub/'
check 'quadrelctl restore ' 'c.json sub/'
check 'quadrelctl restore --dry-run ' 'c.json sub/'
check 'quadrelctl bench-dump ' 'c.json sub/'
check 'quadrelctl --sim=' 'c.json sub/'
check 'quadrelctl --sim=s' 'sub/'
check 'quadrelctl --sim=c.json sc' 'scan'
check 'quadrelctl line b.cfg --log ' 'd.csv sub/'
check 'quadrelctl line b.cfg --log=' 'd.csv sub/'
check 'quadrelctl --log ' 'd.csv sub/'
check 'quadrelctl scan > ' 'a.xseq b.cfg c.json d.csv E.CFG sub/'
# a folder's own slash would be shown twice in a listing ("sub//")
split_like_bash 'quadrelctl apply s'
COMPREPLY=()
_quadrelctl quadrelctl s apply
[[ ${COMPREPLY[*]} == sub ]] || fail "'quadrelctl apply s': expected the folder as [sub] for readline to mark, got [${COMPREPLY[*]}]"
# a shell whose word breaks leave "=" and ":" in the word: the replies carry its start
no_breaks=$' \t\n"\'><;|&('
check 'quadrelctl --sim=' '--sim=c.json --sim=sub/' "$no_breaks"
check 'quadrelctl --log=s' '--log=sub/' "$no_breaks"
check 'quadrelctl --device sn:1234 mo' 'mode' "$no_breaks"

# the cursor inside the line: the word is completed up to the cursor
COMP_WORDBREAKS=$default_breaks
COMP_LINE='quadrelctl sc --json' COMP_POINT=13 COMP_WORDS=(quadrelctl sc --json) COMP_CWORD=1
got=$(replies | tr '\n' ' ')
[[ $got == 'scan ' ]] || fail "'quadrelctl sc^ --json': expected [scan], got [${got% }]"

# the commands and options quadrelctl --help names
COMP_WORDBREAKS=$default_breaks
help=$("$program" --help) || fail "$program --help exits $?"
help_commands=$(awk '/^COMMANDS$/ { on = 1; next } on && /^[^ ]/ { on = 0 } on && /^    [^ ]/ { print $1 }' \
  <<<"$help" | LC_ALL=C sort -u)
[[ -n $help_commands ]] || fail "no COMMANDS in $program --help"
split_like_bash 'quadrelctl '
offered=$(replies)
[[ $offered == "$help_commands" ]] ||
  fail "the commands offered differ from the help's COMMANDS:" \
    "$(diff <(echo "$help_commands") <(echo "$offered") | sed -n 's/^[<>]/&/p' | tr '\n' ' ')(< help, > completion)"

options_section=$(awk '/^OPTIONS$/ { on = 1; next } on && /^[^ ]/ { on = 0 } on' <<<"$help")
help_options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$options_section" | LC_ALL=C sort -u)
[[ -n $help_options ]] || fail "no --options in the OPTIONS of $program --help"
split_like_bash 'quadrelctl --'
offered=$(replies)
for option in $help_options; do
  grep -qx -- "$option" <<<"$offered" || fail "'quadrelctl --' does not offer $option (help's OPTIONS)"
done
# the options the commands take are named in the help too, and offered before a command
while read -r option; do
  grep -qx -- "$option" <<<"$offered" || fail "'quadrelctl --' does not offer $option (named in the help)"
done < <(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | LC_ALL=C sort -u)
for option in $(grep -oE -- '(^|[[:space:],])-[a-zA-Z]([[:space:],]|$)' <<<"$options_section" | tr -d ' ,'); do
  split_like_bash "quadrelctl $option"
  [[ $(replies) == "$option" ]] || fail "'quadrelctl $option' does not offer $option (help's OPTIONS)"
done
# and nothing the help does not name
split_like_bash 'quadrelctl -'
for option in $(replies); do
  grep -qE -- "(^|[^a-z-])${option%=}([^a-z-]|$)" <<<"$help" || fail "'quadrelctl -' offers $option, which the help does not name"
done

# the zsh script's commands and options, read from its text
zsh_commands=$(sed -n '/^  commands=(/,/^  )/p' "$folder/_quadrelctl" | sed -nE "s/^ *['\"]([a-z-]+):.*/\1/p" | LC_ALL=C sort -u)
[[ $zsh_commands == "$help_commands" ]] ||
  fail "_quadrelctl's commands differ from the help's COMMANDS:" \
    "$(diff <(echo "$help_commands") <(echo "$zsh_commands") | sed -n 's/^[<>]/&/p' | tr '\n' ' ')(< help, > _quadrelctl)"
while read -r option; do
  grep -qE -- "(^|[^a-z-])$option(\[|=|,)" "$folder/_quadrelctl" || fail "_quadrelctl has no $option (named in the help)"
done < <(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | LC_ALL=C sort -u)

if command -v zsh >/dev/null; then
  zsh -n "$folder/_quadrelctl" || fail "zsh -n $folder/_quadrelctl"
  head -n 1 "$folder/_quadrelctl" | grep -qx '#compdef quadrelctl' || fail "_quadrelctl does not begin with #compdef quadrelctl"
else
  echo "zsh is not installed: the zsh script's syntax is not checked"
fi

if ((failures)); then
  echo "$failures failing"
  exit 1
fi
echo "completion: every case passed"
exit 0
