# SPDX-License-Identifier: GPL-3.0-or-later
# Completion of terravel-lot for bash: the commands, then each command's options, the values of
# the options, and the files each place takes (event lists .lst, pictures .bmp or .png, the
# class report and the worksheet .html, the marks .csv).

# The files whose extension is one of `$1` (any case), and the folders, for the word `$2`.
_terravel_lot_files() {
  local word=$2 extension letter i
  COMPREPLY=()
  compopt -o filenames 2>/dev/null
  for extension in $1; do
    local pattern=""
    for ((i = 0; i < ${#extension}; i++)); do
      letter=${extension:i:1}
      pattern+="[${letter,,}${letter^^}]"
    done
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -X "!*.$pattern" -- "$word")
  done
  mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -d -- "$word")
}

_terravel_lot() {
  local word=${COMP_WORDS[COMP_CWORD]}
  local previous=${COMP_WORDS[COMP_CWORD - 1]}
  # bash splits "--dossier=textures" at the "=": the option is the word before it.
  [[ $previous == = ]] && previous=${COMP_WORDS[COMP_CWORD - 2]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "rendre comparer exercice fiche corriger --help --version" -- "$word")
    return
  fi

  local command=${COMP_WORDS[1]} options values kinds
  case $command in
    rendre) options="--dossier" kinds="lst bmp,png" ;;
    comparer) options="--ecarts" kinds="bmp bmp" ;;
    exercice) options="--graine --evenements --niveau --dossier" kinds="lst bmp,png" ;;
    fiche) options="--graine --niveau --dossier" kinds="html" ;;
    corriger) options="--rapport --csv --graine --niveau --dossier" kinds="lst lst..." ;;
    *) return ;;
  esac
  values=" $options "

  case $previous in
    --dossier)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$word")
      return
      ;;
    --ecarts)
      _terravel_lot_files "bmp png" "$word"
      return
      ;;
    --rapport)
      _terravel_lot_files html "$word"
      return
      ;;
    --csv)
      _terravel_lot_files csv "$word"
      return
      ;;
    --niveau)
      mapfile -t COMPREPLY < <(compgen -W "facile moyen difficile expert" -- "$word")
      return
      ;;
    --graine | --evenements)
      return
      ;;
  esac

  if [[ $word == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$word")
    return
  fi

  # Which file this word is: the words before it, less the options and their values. A kind
  # that ends in "..." takes every word from there on.
  local place=0 i
  for ((i = 2; i < COMP_CWORD; i++)); do
    if [[ $values == *" ${COMP_WORDS[i]} "* ]]; then
      # The option's value, after a space or an "=".
      [[ ${COMP_WORDS[i + 1]:-} == = ]] && ((i++))
      ((i++))
    elif [[ ${COMP_WORDS[i]} != -* || ${COMP_WORDS[i]} == - ]]; then
      ((place++))
    fi
  done
  local kind
  read -r -a kinds <<<"$kinds"
  kind=${kinds[place]:-}
  if [[ -z $kind && ${kinds[-1]} == *... ]]; then kind=${kinds[-1]}; fi
  kind=${kind%...}
  [[ -n $kind ]] && _terravel_lot_files "${kind//,/ }" "$word"
}

complete -F _terravel_lot terravel-lot
