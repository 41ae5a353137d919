# bash completion for asrkit: commands, their options, and file names where a
# command takes a file. Installed as share/bash-completion/completions/asrkit.

_asrkit() {
  # Each command's positionals and options. A new command is one line in
  # each table. ARCHIVE, FILE, IMAGE, AUDIO and PATH complete file names (PATH
  # folders too), DIR folders, and N and TEXT nothing; a name ending in "..." may repeat.
  local -A positionals=(
    [list]="ARCHIVE"
    [check]="ARCHIVE"
    [export-chunk]="ARCHIVE N..."
    [export-all]="ARCHIVE"
    [import-chunk]="ARCHIVE N FILE"
    [export-payload]="ARCHIVE N..."
    [export-payloads]="ARCHIVE"
    [import-payload]="ARCHIVE N FILE"
    [import-image]="ARCHIVE N IMAGE"
    [import-sound]="ARCHIVE N AUDIO"
    [info]="ARCHIVE N"
    [unpack]="ARCHIVE DIR"
    [pack]="DIR"
    [convert]="ARCHIVE"
    [find]="TEXT PATH..."
    [diff]="ARCHIVE ARCHIVE"
  )
  local -A options=(
    [list]="--json"
    [import-chunk]="-o --output --compression"
    [export-payload]="--png"
    [import-payload]="-o --output --compression"
    [import-image]="--resize -o --output --compression"
    [import-sound]="--resample -o --output --compression"
    [unpack]="-f --force --png"
    [pack]="-o --output --compression --convert-sounds"
    [convert]="-o --output --compression"
    [find]="--tag --kind --json"
    [diff]="--moves --json"
  )

  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  # bash splits "--output=FILE" at the "=" into three words.
  if [[ $cur == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()

  # The command, and how many positionals come before the word completed.
  local command='' position=0 i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      -o | --output | --compression | --tag | --kind)
        # Its value is no positional, whether given as "-o X" or "--output=X".
        ((i++))
        [[ ${COMP_WORDS[i]} == = ]] && ((i++))
        ;;
      -*) ;;
      *)
        if [[ -z $command ]]; then
          command=$word
        else
          ((position++))
        fi
        ;;
    esac
  done

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W "${!positionals[*]}" -- "$cur")
    fi
    return 0
  fi
  [[ -v "positionals[$command]" ]] || return 0

  local kind=''
  case $prev in
    -o | --output) kind=FILE ;;
    --tag) return 0 ;;
    --kind)
      mapfile -t COMPREPLY < <(compgen -W "dds wav file" -- "$cur")
      return 0
      ;;
    --compression)
      # convert changes the form, so "keep" means nothing there.
      local forms="keep none zlb zbb"
      [[ $command == convert ]] && forms="none zlb zbb"
      mapfile -t COMPREPLY < <(compgen -W "$forms" -- "$cur")
      return 0
      ;;
    *)
      if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${options[$command]} --help" -- "$cur")
        return 0
      fi
      local -a kinds
      read -r -a kinds <<<"${positionals[$command]}"
      if ((position < ${#kinds[@]})); then
        kind=${kinds[position]}
      elif [[ ${kinds[-1]} == *... ]]; then
        kind=${kinds[-1]}
      fi
      kind=${kind%...}
      ;;
  esac

  case $kind in
    ARCHIVE | FILE | IMAGE | AUDIO) _asrkit_files -f ;;
    # An archive or a folder.
    PATH) _asrkit_files -f ;;
    DIR) _asrkit_files -d ;;
  esac
  return 0
}

# File (-f) or folder (-d) names matching the caller's $cur, through
# bash-completion's own helper when it is loaded: it knows quoting and ~.
_asrkit_files() {
  if declare -F _filedir >/dev/null; then
    if [[ $1 == -d ]]; then _filedir -d; else _filedir; fi
    return
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen "$1" -- "$cur")
}

complete -F _asrkit asrkit
