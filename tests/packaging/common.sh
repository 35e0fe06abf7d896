# SPDX-License-Identifier: GPL-3.0-or-later
# What the checks of the package share: a failure that says what went wrong, a folder of
# their own, and the batch tool's commands and options as its own help lists them.
set -uo pipefail
export LC_ALL=C.UTF-8

failures=0
fail() {
  echo "ÉCHEC : $*" >&2
  failures=$((failures + 1))
}
finish() {
  [ "$failures" -eq 0 ] && echo "réussi" && exit 0
  echo "$failures échec(s)" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The commands of terravel-lot `$1`: the words that start a line of its help's command list.
lot_commands() {
  "$1" --help | sed -n '/^Commandes/,/^$/p' | sed -n 's/^  \([a-z]\+\) .*/\1/p'
}
# The options of the command `$2` of terravel-lot `$1`, --help aside.
lot_options() {
  "$1" "$2" --help | grep -o -- '--[a-z]\+' | grep -v -x -- '--help' | sort -u
}
