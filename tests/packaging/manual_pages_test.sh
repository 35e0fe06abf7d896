#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages, as the build made them: groff reads them without a warning, and the pages
# of terravel-lot show every command and option of the tool, its exit codes and the README's
# example.
# Usage: manual_pages_test.sh MAN_FOLDER TERRAVEL_LOT README
. "$(dirname "$0")/common.sh"
folder=$1 lot=$2 readme=$3

rendered() {
  groff -man -Tutf8 -K utf8 -P-cbou -rLL=200n "$1" 2>/dev/null
}

for language in en fr; do
  for page in terravel terravel-lot; do
    file="$folder/$language/$page.1"
    [ -s "$file.gz" ] || fail "$language/$page.1.gz n'a pas été fait"
    cmp -s <(gzip -dc "$file.gz") "$file" || fail "$language/$page.1.gz n'est pas $page.1"
    warnings=$(groff -man -Tutf8 -K utf8 -ww -z "$file" 2>&1)
    [ -z "$warnings" ] || fail "$language/$page.1 : $warnings"
    rendered "$file" | grep -q "^NAME\|^NOM" || fail "$language/$page.1 sans nom"
  done

  text=$(rendered "$folder/$language/terravel-lot.1")
  for command in $(lot_commands "$lot"); do
    grep -q "^ *terravel-lot $command" <<<"$text" || fail "$language : pas de synopsis pour $command"
    grep -q "^       $command " <<<"$text" || fail "$language : la commande $command n'est pas décrite"
    for option in $(lot_options "$lot" "$command"); do
      grep -q "^       $option " <<<"$text" || fail "$language : l'option $option n'est pas décrite"
    done
  done
  for option in --help --version; do
    grep -q "^       \(-h, \)\?$option" <<<"$text" || fail "$language : l'option $option manque"
  done
  exits=$(sed -n '/^\(CODES DE SORTIE\|EXIT STATUS\)/,/^[A-Z]/p' <<<"$text" | grep -c "^       [012] ")
  [ "$exits" -eq 3 ] || fail "$language : $exits codes de sortie décrits au lieu de 3"
done

# The README's example, line for line, in the French page (the comments' spaces may not break).
nbsp=$'\u00a0'
text=$(rendered "$folder/fr/terravel-lot.1" | sed "s/$nbsp/ /g")
sed -n '/^Exemple à recopier/,/^## English/p' "$readme" | sed -n '/^```sh$/,/^```$/p' |
  sed -e '/^```/d' -e '/^$/d' -e "s/$nbsp/ /g" >"$work/example"
[ -s "$work/example" ] || fail "pas d'exemple dans le README"
while IFS= read -r line; do
  grep -qF -- "$line" <<<"$text" || fail "fr : la ligne de l'exemple « $line » manque"
done <"$work/example"
finish
