#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Terravel in the user's own working folder, filled from the installed data files, so
# that the program finds its textures, sounds and help beside it and can write its snapshot
# "Dernier.Bmp" there. A data file the user changed (newer than the installed one) is kept.
set -eu

bin=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$bin")
program="$prefix/libexec/terravel/terravel"
data="$prefix/share/terravel"

# The help and the version need no working folder.
case "${1:-}" in
  -h | --help | --version) exec "$program" "$@" ;;
esac

work="${XDG_DATA_HOME:-${HOME:?}/.local/share}/terravel"

# The working folder changes below: a file named from where the user stands keeps its place.
for arg do
  shift
  if [ -e "$arg" ]; then
    case $arg in
      /*) ;;
      *) arg="$PWD/$arg" ;;
    esac
  fi
  set -- "$@" "$arg"
done

mkdir -p "$work"
for file in "$data"/*; do
  [ -f "$file" ] || continue
  copy="$work/$(basename "$file")"
  if [ ! -e "$copy" ] || [ "$file" -nt "$copy" ]; then
    cp -p "$file" "$copy"
  fi
done

cd "$work"
exec "$program" "$@"
