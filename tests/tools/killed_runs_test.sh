#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs of terravel-lot killed (SIGKILL) at random instants, as root and as an ordinary user:
# every output is the previous file or the new one, whole; the exercise's answer and model, and
# the class report and its table, are both new or both old; no temporary file is left.
# Usage: killed_runs_test.sh TERRAVEL-LOT DATA-FOLDER [KILLS-PER-COMMAND]
# Exits 77 (skipped) where no ordinary user can run it.
set -euo pipefail

lot=$(realpath "$1")
data=$(realpath "$2")
kills=${3:-40}
work=$(mktemp -d)
created_user=""
cleanup() {
  rm -rf "$work"
  if [[ -n $created_user ]]; then userdel "$created_user" 2>/dev/null || true; fi
}
trap cleanup EXIT
chmod 755 "$work"

failures=0
fail() {
  echo "ÉCHEC : $*" >&2
  failures=$((failures + 1))
}

# The users to run as: root and one made for the test when run as root, else oneself.
users=()
if [[ $(id -u) -eq 0 ]]; then
  users+=(root)
  name=terravel-essai-$$
  if command -v useradd >/dev/null && useradd --no-create-home --shell /usr/sbin/nologin "$name" 2>/dev/null; then
    created_user=$name
    users+=("$name")
  else
    echo "pas d'utilisateur ordinaire possible (useradd)" >&2
    exit 77
  fi
else
  users+=("$(id -un)")
fi

# Runs COMMAND... as USER in FOLDER, in the background; its process id in $pid.
start_as() {
  local user=$1 folder=$2
  shift 2
  if [[ $user == "$(id -un)" ]]; then
    (cd "$folder" && exec "$@") >/dev/null 2>&1 &
  else
    (cd "$folder" && exec setpriv --reuid "$user" --regid "$(id -g "$user")" --init-groups "$@") \
      >/dev/null 2>&1 &
  fi
  pid=$!
}

# A delay from 0 to about 1.2 times a run of DURATION milliseconds, in seconds.
random_delay() {
  local ms=$((RANDOM % ($1 * 12 / 10 + 1)))
  printf '0.%03d' "$ms"
}

# The milliseconds a run takes, measured once.
duration_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000 + 1))
}

# Whether FOLDER holds a temporary file of the writer.
check_no_temporary() {
  local folder=$1 what=$2 left
  left=$(find "$folder" -maxdepth 1 -name '.terravel-*' -printf '%f ')
  [[ -z $left ]] || fail "$what : fichiers temporaires laissés : $left"
}

for user in "${users[@]}"; do
  folder=$work/$user
  mkdir "$folder"
  cp "$data"/Couche1.bmp "$data"/Couche2.bmp "$data"/Couche3.bmp "$data"/Granit.bmp \
    "$data"/Granit0.bmp "$data"/Filon.bmp "$data"/Corneenne.bmp "$folder"/
  printf 'S\xe9dimentation\r\nCompression\r\n' >"$folder/a.lst"
  printf 'S\xe9dimentation\r\nDistension\r\nErosion\r\n' >"$folder/b.lst"
  # The old and the new result of each command, made once beforehand.
  (
    cd "$folder"
    "$lot" rendre a.lst ref-a.bmp
    "$lot" rendre b.lst ref-b.bmp
    "$lot" exercice --graine 1 ref-k1.lst ref-m1.bmp
    "$lot" exercice --graine 2 ref-k2.lst ref-m2.bmp
    "$lot" corriger a.lst a.lst b.lst --rapport ref-r1.html --csv ref-n1.csv || true
    "$lot" corriger b.lst a.lst b.lst --rapport ref-r2.html --csv ref-n2.csv || true
  )
  chown -R "$user" "$folder"
  cd "$folder"
  t_rendre=$(duration_ms "$lot" rendre b.lst t.bmp)
  t_exercice=$(duration_ms "$lot" exercice --graine 2 t.lst t.bmp)
  t_corriger=$(duration_ms "$lot" corriger b.lst a.lst b.lst --rapport t.html --csv t.csv)
  rm -f t.bmp t.lst t.html t.csv

  new=0
  for ((i = 0; i < kills; ++i)); do
    # rendre: the picture of a.lst, replaced by that of b.lst.
    cp ref-a.bmp out.bmp
    # exercice: the pair of seed 1, replaced by that of seed 2.
    cp ref-k1.lst k.lst
    cp ref-m1.bmp m.bmp
    # corriger: the report and table against a.lst, replaced by those against b.lst.
    cp ref-r1.html r.html
    cp ref-n1.csv n.csv
    chown "$user" out.bmp k.lst m.bmp r.html n.csv

    start_as "$user" "$folder" "$lot" rendre b.lst out.bmp
    sleep "$(random_delay "$t_rendre")"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    start_as "$user" "$folder" "$lot" exercice --graine 2 k.lst m.bmp
    sleep "$(random_delay "$t_exercice")"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    start_as "$user" "$folder" "$lot" corriger b.lst a.lst b.lst --rapport r.html --csv n.csv
    sleep "$(random_delay "$t_corriger")"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # Files still taking their places when the command was killed finish under the folder's
    # lock.
    flock "$folder" true

    if cmp -s out.bmp ref-b.bmp; then
      new=$((new + 1))
    elif ! cmp -s out.bmp ref-a.bmp; then
      fail "$user, rendre, essai $i : image abîmée"
    fi
    if cmp -s k.lst ref-k2.lst && cmp -s m.bmp ref-m2.bmp; then
      new=$((new + 1))
    elif ! cmp -s k.lst ref-k1.lst || ! cmp -s m.bmp ref-m1.bmp; then
      fail "$user, exercice, essai $i : le corrigé et le modèle ne vont pas ensemble"
    fi
    if cmp -s r.html ref-r2.html && cmp -s n.csv ref-n2.csv; then
      new=$((new + 1))
    elif ! cmp -s r.html ref-r1.html || ! cmp -s n.csv ref-n1.csv; then
      fail "$user, corriger, essai $i : le rapport et les notes ne vont pas ensemble"
    fi
    check_no_temporary "$folder" "$user, essai $i"
  done
  echo "$user : $((3 * kills)) exécutions tuées, $new ont écrit leur résultat avant la fin"
  cd "$work"
done

if ((failures > 0)); then
  echo "$failures échec(s)" >&2
  exit 1
fi
