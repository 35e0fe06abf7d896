#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both programs answer --help and --version without a display; terravel without a display says
# so in French and ends with 1, and refuses a wrong command line with 2.
# Usage: command_line_test.sh TERRAVEL TERRAVEL_LOT VERSION
. "$(dirname "$0")/common.sh"
terravel=$1 lot=$2 version=$3
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

for program in "$terravel" "$lot"; do
  name=$(basename "$program")
  for option in --version --help; do
    "$program" "$option" >"$work/out" 2>"$work/err"
    code=$?
    [ "$code" -eq 0 ] || fail "$name $option : code $code"
    [ -s "$work/err" ] && fail "$name $option écrit sur la sortie d'erreur : $(cat "$work/err")"
  done
  "$program" --version >"$work/out" 2>&1
  [ "$(head -n 1 "$work/out")" = "$name $version" ] ||
    fail "$name --version commence par « $(head -n 1 "$work/out") »"
  grep -q "GNU GPL version 3 ou ultérieure" "$work/out" || fail "$name --version sans la licence"
  "$program" --help >"$work/out" 2>&1
  grep -q "^Usage.*: $name" "$work/out" || fail "$name --help : $(head -n 1 "$work/out")"
done

# No display at all, then a display that no server answers.
for display in "" ":65001"; do
  if [ -n "$display" ]; then export DISPLAY=$display; fi
  "$terravel" >"$work/out" 2>"$work/err"
  code=$?
  [ "$code" -eq 1 ] || fail "sans affichage « $display » : code $code au lieu de 1"
  grep -q "a besoin d'un affichage graphique" "$work/err" ||
    fail "sans affichage « $display » : $(cat "$work/err")"
  # The French message alone: none of Qt's lines in English before it.
  [ "$(head -c 8 "$work/err")" = "terravel" ] ||
    fail "sans affichage « $display » : le message ne vient pas seul : $(head -n 1 "$work/err")"
  unset DISPLAY
done

"$terravel" --inconnue >"$work/out" 2>"$work/err"
code=$?
[ "$code" -eq 2 ] || fail "option inconnue : code $code au lieu de 2"
grep -q "option inconnue.*--inconnue" "$work/err" || fail "option inconnue : $(cat "$work/err")"
"$terravel" a.lst b.lst >"$work/out" 2>"$work/err"
[ $? -eq 2 ] || fail "deux listes : le code n'est pas 2"
finish
