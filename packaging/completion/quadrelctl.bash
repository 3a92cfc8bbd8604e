# bash completion for quadrelctl                                  -*- shell-script -*-
#
# Plain bash: nothing from the bash-completion package is needed, so the script also works
# where that package is missing. Options go anywhere on the line, as quadrelctl takes them.

_quadrelctl_commands="interfaces scan info mode channel current level start-slot output-type
  channel-count tunable-white twin store reset test broadcast set-address upload save apply
  power-cycle bench-dump snapshot diff restore identify doctor line ledger"

# --sim stands alone or names its bench as --sim=FILE; it never takes the next word
_quadrelctl_global_options="--sim --sim= --interface --device --trace --json --yes -y --debug
  --help -h --version"
_quadrelctl_line_options="--factory-address --address --first-address --count --retests
  --stop-after-failures --stall-after --log --station --operator --ledger --line"

# Options whose value may be the next word; they also take --name=VALUE.
_quadrelctl_takes_value() {
  case $1 in
    --interface | --device | --replace | --seconds | --setup | --factory-address | --address | \
      --first-address | --count | --retests | --stop-after-failures | --stall-after | --log | \
      --ledger | --line | --station | --operator) return 0 ;;
  esac
  return 1
}

# The options worth offering with a command (none yet: every one); quadrelctl refuses the
# others with it.
_quadrelctl_options_for() {
  local options=$_quadrelctl_global_options
  case $1 in
    interfaces | scan | set-address | power-cycle | bench-dump | snapshot | restore | doctor | line)
      options=${options/--device/} ;;  # these work on a whole bus
  esac
  case $1 in
    '') options+=" --all --verify --verify-store --strict --allow-empty --dry-run --replace --seconds --setup $_quadrelctl_line_options" ;;
    store) options+=" --verify-store" ;;
    apply) options+=" --all --verify --verify-store --strict" ;;
    upload) options+=" --allow-empty" ;;
    restore) options+=" --dry-run --replace --verify-store" ;;
    identify) options+=" --seconds" ;;
    doctor) options+=" --setup" ;;
    line) options+=" $_quadrelctl_line_options" ;;
  esac
  REPLY=$options
}

# The word as the shell will read it, quotes and backslashes taken away.
_quadrelctl_dequote() {
  local word=$1
  case $word in
    \'*) word=${word#\'} word=${word%\'} ;;
    \"*) word=${word#\"} word=${word%\"} ;;
    *)
      word=${word//\\\\/$'\x1f'}
      word=${word//\\/}
      word=${word//$'\x1f'/\\}
      ;;
  esac
  REPLY=$word
}

# Files ending in one of the given extensions, in any case (none given: every file), and
# every folder, so that one can descend: readline gives a folder its slash and no space
# after it (filenames). Appends to _quadrelctl_reply.
_quadrelctl_files() {
  local path ext pattern name real c i
  _quadrelctl_dequote "$1"
  path=$REPLY
  shift
  local -a found patterns=()
  mapfile -t found < <(compgen -d -- "$path")
  for name in "${found[@]}"; do _quadrelctl_reply+=("${name%/}"); done
  for ext; do
    # *.[cC][fF][gG]: no extglob needed
    pattern='!*.'
    for ((i = 0; i < ${#ext}; i++)); do
      c=${ext:i:1}
      if [[ $c == [[:alpha:]] ]]; then pattern+="[${c,}${c^}]"; else pattern+=$c; fi
    done
    patterns+=("$pattern")
  done
  (($#)) || patterns=('')
  for pattern in "${patterns[@]}"; do
    mapfile -t found < <(compgen -f -X "$pattern" -- "$path")
    for name in "${found[@]}"; do
      real=$name
      [[ $real == \~/* ]] && real=$HOME/${real#\~/}
      [[ -d $real ]] || _quadrelctl_reply+=("$name")
    done
  done
  _quadrelctl_filenames=1
}

# words, cword: COMP_WORDS with "=", ":" and "@" glued back to the words beside them, as
# typed ("--sim=b", "sn:1234"), the word under the cursor cut at the cursor.
_quadrelctl_split_line() {
  local rest=$COMP_LINE word lead start i separator=0 glued
  words=() cword=-1
  for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
    word=${COMP_WORDS[i]}
    lead=${rest%%[![:space:]]*}
    rest=${rest#"$lead"}
    start=$((${#COMP_LINE} - ${#rest}))
    rest=${rest#"$word"}
    if ((i == COMP_CWORD && COMP_POINT >= start && COMP_POINT - start < ${#word})); then
      word=${word:0:COMP_POINT-start}
    fi
    glued=0
    if ((i > 0 && ${#words[@]} > 0)) && [[ -z $lead ]]; then
      if ((separator)) || [[ -n $word && $word != *[!=:@]* ]]; then glued=1; fi
    fi
    if ((glued)); then
      words[-1]+=$word
    else
      words+=("$word")
    fi
    [[ -n $word && $word != *[!=:@]* ]] && separator=1 || separator=0
    ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
  done
  if ((cword < 0)); then
    words+=('')
    cword=$((${#words[@]} - 1))
  fi
}

_quadrelctl() {
  local -a words _quadrelctl_reply=()
  local cword _quadrelctl_filenames=0
  _quadrelctl_split_line
  local cur=${words[cword]} word i command='' command_at=0 arg=0 value_of='' skip=0

  # The command is the first word that is neither an option nor an option's value.
  for ((i = 1; i < ${#words[@]}; i++)); do
    word=${words[i]}
    if ((skip)); then
      skip=0
      ((i == cword)) && value_of=${words[i - 1]}
      continue
    fi
    ((i == cword)) && continue
    case $word in
      -[0-9]*) ;;  # a negative number is an argument to quadrelctl, never an option
      -*)
        _quadrelctl_takes_value "$word" && skip=1
        continue
        ;;
    esac
    if [[ -z $command ]]; then
      command=$word command_at=$i
    elif ((i < cword)); then
      ((arg++))
    fi
  done
  # the cursor before the command: that word is the command's place
  ((command_at > cword)) && command='' arg=0
  ((++arg))

  if ((cword > 0)) && [[ ${words[cword - 1]} == *[\<\>] ]]; then
    _quadrelctl_files "$cur"
  elif [[ -n $value_of ]]; then
    case $value_of in
      --log) _quadrelctl_files "$cur" csv ;;
    esac
  elif [[ $cur == --*=* ]]; then
    local option=${cur%%=*}
    case $option in
      --sim) _quadrelctl_files "${cur#*=}" json ;;
      --log) _quadrelctl_files "${cur#*=}" csv ;;
    esac
    _quadrelctl_reply=("${_quadrelctl_reply[@]/#/$option=}")
  elif [[ $cur == -* ]]; then
    _quadrelctl_options_for "$command"
    mapfile -t _quadrelctl_reply < <(compgen -W "$REPLY" -- "$cur")
  elif [[ -z $command ]]; then
    mapfile -t _quadrelctl_reply < <(compgen -W "$_quadrelctl_commands" -- "$cur")
  else
    local choices=''
    case $command:$arg in
      mode:1 | broadcast:1) choices='i2c dmx dali sequence' ;;
      channel:1 | level:1 | channel-count:1) choices='1 2 3 4' ;;
      channel:2 | tunable-white:1 | twin:1) choices='on off' ;;
      output-type:1) choices='linear logarithmic' ;;
      ledger:1) choices='init' ;;
      upload:1) _quadrelctl_files "$cur" xseq ;;
      save:1 | apply:1 | line:1) _quadrelctl_files "$cur" cfg ;;
      bench-dump:1 | snapshot:1 | restore:1) _quadrelctl_files "$cur" json ;;
      diff:1) _quadrelctl_files "$cur" json cfg ;;  # a snapshot or a configuration file
    esac
    [[ -n $choices ]] && mapfile -t _quadrelctl_reply < <(compgen -W "$choices" -- "$cur")
  fi

  # Readline replaces only the part of the word after its last word break ("=" in
  # "--sim=b", ":" in "a:b.cfg"): the replies must not repeat what comes before it.
  local breaks=${COMP_WORDBREAKS-$' \t\n"\'><=;|&(:'}
  breaks=${breaks//[$' \t\n\'"']/}
  if [[ -n $breaks && $cur == *["$breaks"]* ]]; then
    local kept=${cur%"${cur##*["$breaks"]}"}
    _quadrelctl_reply=("${_quadrelctl_reply[@]#"$kept"}")
  fi

  # "--sim=sub" is no folder to readline: that one gets its slash here
  if [[ $cur == --*=* ]]; then
    for i in "${!_quadrelctl_reply[@]}"; do
      word=${_quadrelctl_reply[i]}
      if [[ $word == --*=* && -d ${word#*=} && $word != */ ]]; then _quadrelctl_reply[i]+=/; fi
    done
  fi

  COMPREPLY=("${_quadrelctl_reply[@]}")
  # outside a completion (sourced and called by hand) compopt has nothing to set
  ((_quadrelctl_filenames)) && compopt -o filenames 2>/dev/null
  if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == *[/=] ]]; then
    compopt -o nospace 2>/dev/null
  fi
  return 0
}

complete -F _quadrelctl quadrelctl
