#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# French typography in what the teacher reads: the help, the README, the French manual pages
# and the programs' own texts. A space before « : ; ! ? % » and inside « » may not break.
# Usage: typography_test.sh SOURCE_FOLDER HELP_FILE TERRAVEL TERRAVEL_LOT
. "$(dirname "$0")/common.sh"
source=$1 help=$2 terravel=$3 lot=$4

# The lines of `$1` (named `$2`) with an ordinary space where a no-break one belongs. In the
# manual pages, "\ " is the no-break space of groff; in the catalogue, "%1" is a place for a
# value, not a percentage.
check() {
  local hits
  hits=$(grep -nP '(?<!\\) (?:[:;!?»]|%(?![1-9]))|«(?!\x{a0}|\\ |\\u00a0)' "$1")
  [ -z "$hits" ] || fail "$2 :"$'\n'"$hits"
}

check "$help" "l'aide GEOLOGIE.HLP"
# The programs' own texts, as the catalogue holds them in French (its header aside), and the
# text of the page's markup; but the picture's hint, which the program has always shown as it
# is.
{
  sed -e '1,/^$/d' -e '/^#/d' -e '/^msgstr/d' -e 's/^msgid //' "$source/po/terravel.pot"
  sed -e 's/<[^>]*>/\n/g' "$source/web/page.html"
} | grep -vF 'Garder le bouton gauche enfoncé pour voir le modèle !' >"$work/window"
check "$work/window" "les textes du catalogue et de la page"
sed '/^## English/,$d' "$source/README.md" >"$work/README.fr"
check "$work/README.fr" "le README (partie française)"
for page in "$source"/docs/man/*.fr.1.in; do
  grep -v '^\.\\"' "$page" >"$work/page"
  check "$work/page" "$(basename "$page")"
done
"$terravel" --help >"$work/text" 2>&1
"$terravel" --version >>"$work/text" 2>&1
"$terravel" --inconnue >>"$work/text" 2>&1
check "$work/text" "terravel --help, --version et ses messages"
{
  "$lot" --help
  "$lot" --version
  for command in $(lot_commands "$lot"); do "$lot" "$command" --help; done
  "$lot" inconnue
  "$lot" rendre --inconnue a b
  "$lot" rendre "$work/absente.lst" "$work/i.bmp" --dossier "$work"
  "$lot" comparer "$work/absente.bmp" "$work/b.bmp"
  "$lot" exercice --graine x a b
} >"$work/text" 2>&1
check "$work/text" "les textes de terravel-lot"

# What the teacher prints: the worksheet and the class report, on the textures of the build.
run=$(dirname "$help")
"$lot" exercice --graine 7 --dossier "$run" "$work/corrige.lst" "$work/modele.bmp" 2>&1
printf 'Sédimentation\r\nErosion\r\nCompressoin\r\n' >"$work/copie.lst"
"$lot" fiche --graine 7 --dossier "$run" "$work/fiche.html" 2>&1
"$lot" corriger "$work/corrige.lst" "$work/copie.lst" "$work/absente.lst" \
  --rapport "$work/rapport.html" --dossier "$run" >"$work/text" 2>&1
check "$work/text" "les messages de corriger"
for page in fiche rapport; do
  if [ -s "$work/$page.html" ]; then
    check "$work/$page.html" "$page.html"
  else
    fail "terravel-lot n'a pas écrit $page.html"
  fi
done
finish
