#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of terravel-lot offers every command and option that the tool's own help
# lists, the values of the options and, at each place, the files that go there; the zsh one
# names them too and reads as zsh.
# Usage: completion_test.sh COMPLETION_FOLDER TERRAVEL_LOT
. "$(dirname "$0")/common.sh"
folder=$(realpath "$1") lot=$(realpath "$2")

. "$folder/terravel-lot.bash"
# The words of the standard input, one a line, sorted on one line.
one_line() {
  sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}
# What the completion offers for the words `$@`, the last one being completed; sorted, one line.
offered() {
  COMP_WORDS=(terravel-lot "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _terravel_lot 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | one_line
}
expect() {
  local wanted=$1
  shift
  local got
  got=$(offered "$@")
  [ "$got" = "$wanted" ] || fail "« terravel-lot $* » : « $got » au lieu de « $wanted »"
}

commands=$(lot_commands "$lot" | one_line)
[ -n "$commands" ] || fail "l'aide de terravel-lot ne liste aucune commande"
expect "$(printf '%s\n' $commands --help --version | one_line)" ""
for command in $commands; do
  options=$( (lot_options "$lot" "$command"; echo --help) | one_line)
  expect "$options" "$command" "-"
done

cd "$work" || exit 1
touch a.lst B.LST c.bmp D.BMP e.png rapport.html notes.csv notes.txt
mkdir copies
expect "B.LST a.lst copies" rendre ""
expect "D.BMP c.bmp copies e.png" rendre a.lst ""
expect "" rendre a.lst c.bmp ""
expect "D.BMP c.bmp copies e.png" rendre --dossier copies a.lst ""
expect "B.LST a.lst copies" rendre --dossier = copies ""
expect "copies" rendre --dossier ""
expect "D.BMP c.bmp copies" comparer c.bmp ""
expect "D.BMP c.bmp copies e.png" comparer c.bmp --ecarts ""
expect "D.BMP c.bmp copies" comparer --ecarts=e.bmp c.bmp ""
expect "difficile expert facile moyen" exercice --niveau ""
expect "moyen" exercice --niveau = m
expect "" exercice --graine ""
expect "D.BMP c.bmp copies e.png" exercice --graine 7 --niveau facile a.lst ""
expect "copies rapport.html" fiche --graine 7 ""
expect "B.LST a.lst copies" corriger ""
expect "B.LST a.lst copies" corriger a.lst B.LST --dossier copies ""
expect "copies rapport.html" corriger a.lst --rapport ""
expect "copies notes.csv" corriger a.lst --csv = ""
expect "" inconnue ""

# zsh: every command and option named, and the file is valid zsh.
for word in $commands $(for c in $commands; do lot_options "$lot" "$c"; done); do
  grep -q -- "$word" "$folder/_terravel-lot" || fail "la complétion zsh ne connaît pas $word"
done
if command -v zsh >/dev/null; then
  zsh -n "$folder/_terravel-lot" || fail "la complétion zsh n'est pas du zsh valide"
fi
finish
