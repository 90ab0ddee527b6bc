# bash completion for trelc: its options, the operation names inside a definition and, after
# --function, the names of the user functions. The names come from the program itself
# (trelc --list), so they are always those of the trelc being completed.

_trelc_list() {
  local trelc=$1 library=$2
  if [[ -n $library ]]; then
    "$trelc" --list --library "$library" 2>/dev/null
  else
    "$trelc" --list 2>/dev/null
  fi
}

# Sets COMPREPLY to those of the given candidates that begin with $2, made relative to the
# word bash replaces ($3), which may be only the end of the text typed ($2 being the whole).
_trelc_offer() {
  local typed=$1 current=$2 candidate
  shift 2
  COMPREPLY=()
  [[ $typed == *"$current" ]] || return
  local cut=$((${#typed} - ${#current}))
  for candidate in "$@"; do
    [[ $candidate == "$typed"* ]] && COMPREPLY+=("${candidate:cut}")
  done
}

_trelc() {
  local trelc=$1 cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local options="--alfa --omega --aa --skrati --log --strict --library --encoding --function
    --measures --batch --jobs --progress --no-progress --list --help --version --"

  # "--aa=1" arrives as the words "--aa", "=" and "1".
  local option=""
  if [[ $cur == "=" ]]; then
    option=$prev
    cur=""
  elif [[ $prev == "=" ]]; then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $prev == --* || $prev == -j ]]; then
    option=$prev
  fi

  # Where the current word stands: among the options, or the first word after them.
  local i word library="" function=0 ended=0 positional=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((ended)); then
      positional=$((positional + 1))
      continue
    fi
    case $word in
      --) ended=1 ;;
      --alfa | --omega | --aa | --skrati | --library | --encoding | --jobs | -j)
        [[ ${COMP_WORDS[i + 1]} == "=" ]] && i=$((i + 1))
        i=$((i + 1))
        [[ $word == --library ]] && library=${COMP_WORDS[i]}
        ;;
      --function) function=1 ;;
      --* | -j*) ;;
      *)
        ended=1
        positional=1
        ;;
    esac
  done

  if ((!ended)); then
    case $option in
      --aa | --skrati)
        mapfile -t COMPREPLY < <(compgen -W "0 1" -- "$cur")
        return
        ;;
      --encoding)
        mapfile -t COMPREPLY < <(compgen -W "utf-8 cp1250" -- "$cur")
        return
        ;;
      --library)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
        ;;
      --jobs | -j)
        # Any number; 0 is every usable core.
        mapfile -t COMPREPLY < <(compgen -W "0 1 $(nproc 2>/dev/null)" -- "$cur")
        return
        ;;
      --alfa | --omega) return ;;
    esac
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
      return
    fi
  fi
  ((positional == 0)) || return

  # The text typed so far of this word, quotes and all.
  local line=${COMP_LINE:0:COMP_POINT}
  local typed=${line##*[[:space:]]}
  local names=() heading=0
  if ((function)); then
    # The user functions: the lines after their heading, up to the first TAB.
    local entry
    while IFS= read -r entry; do
      if [[ $entry == "User functions"* ]]; then
        heading=1
      elif ((heading)); then
        names+=("${entry%%$'\t'*}")
      fi
    done < <(_trelc_list "$trelc" "$library")
    _trelc_offer "$typed" "$cur" "${names[@]}"
    return
  fi

  # Inside a definition: the operation name after the last "(" or "," (or a leading quote),
  # offered with its opening parenthesis.
  local head=${typed%"${typed##*[(,\'\"]}"}
  local entry
  while IFS= read -r entry; do
    [[ -z $entry ]] && break
    ((heading)) && names+=("$head${entry%%$'\t'*}(")
    heading=1
  done < <(_trelc_list "$trelc" "")
  compopt -o nospace 2>/dev/null
  _trelc_offer "$typed" "$cur" "${names[@]}"
}

complete -F _trelc trelc
