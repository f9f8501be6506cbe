#!/usr/bin/env bash
# Runs every quillpcb example of README.md on a fresh sample BBS and checks
# that it ends as the page says.
#
# Usage: check_examples.sh README QUILLPCB QUILLPCB_MKBBS
#
# Two forms of example are taken from the page:
#   quillpcb O -CA -MS ... file          a command that must succeed: exit
#                                        status 0, no error log, nothing on
#                                        standard error; an export must
#                                        export at least one message, and
#                                        after an import the first and the
#                                        last line of each file it posts
#                                        must be in its conference
#   $ quillpcb ...; echo "exit status $?"  a transcript: the status is the one
#                                        on the next "exit status N" line; a
#                                        status of 1 must have left a log;
#                                        a status other than 0 must have
#                                        said why on standard error, in lines
#                                        that start with "quillpcb: "
# Each example runs in a directory of its own, holding the text files that
# the import examples name, with a sample BBS of its own.
set -euo pipefail

readme=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
mkbbs=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/quillpcb-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A directory with the files the examples read, and a sample BBS.
prepare() {
  local dir=$1
  mkdir -p "$dir"
  cd "$dir"
  printf 'The board will be down on Sunday from 6 to 9 am.\r\nLine 1 stays up.\r\n' >notice.txt
  printf 'Linda,\nturn on RTS/CTS flow control in Telix.\n\nDan\n' >answer.txt
  printf 'Nodelist segment for net 343, day 031.\n' >nodelist.txt
  printf 'Minutes of the January meeting.\n' >minutes-jan.txt
  printf 'Minutes of the February meeting.\n' >minutes-feb.txt
  printf 'minutes-jan.txt\nminutes-feb.txt\n' >minutes.lst
  printf 'PK\003\004 not really a zip, but bytes to attach\n' >init.zip
  printf -- '---\r\n * Harbor Light BBS * Tacoma, WA * 555-0142\r\n' >tagline.txt
  for i in $(seq 1 80); do printf 'unsigned crc16_line_%d(void);\n' "$i"; done >crc16.txt
  eval "$("$mkbbs" c 2>/dev/null)"
}

# The first and the last line of each text file the import COMMAND posts:
# its last argument, or the files listed in it when it starts with "@".
posted_lines() {
  local argument=${1##* } files file
  if [[ $argument == @* ]]; then files=$(tr -d '\r' <"${argument#@}"); else files=$argument; fi
  for file in $files; do
    head -n 1 "$file" | tr -d '\r'
    tail -n 1 "$file" | tr -d '\r'
  done
}

# How many lines of an export of conference N hold LINE. The export runs in
# a directory of its own, so that its error log, if any, lands there.
count_in_conference() {
  local conference=$1 line=$2
  mkdir -p probe
  (cd probe && quillpcb O -C"$conference" -MALL -NOH conference.txt >/dev/null 2>&1) || true
  grep -cF -- "$line" probe/conference.txt || true
}

failures=0
count=0
fail() {
  echo "FAIL: $1"
  echo "      $2"
  failures=$((failures + 1))
}

# run_example COMMAND EXPECTED_STATUS
run_example() {
  local command=$1 expected=$2 status=0
  count=$((count + 1))
  local dir="$work/example-$count"
  (
    prepare "$dir"
    PATH="$(dirname "$program"):$PATH"
    import_conference=""
    if [ "$expected" = 0 ] && [[ $command =~ ^quillpcb\ [Ii]\ .*-[Cc]([0-9]+) ]]; then
      import_conference=${BASH_REMATCH[1]}
      mapfile -t lines < <(posted_lines "$command")
      before=()
      for line in "${lines[@]}"; do before+=("$(count_in_conference "$import_conference" "$line")"); done
    fi
    set +e
    eval "$command" </dev/null >"$dir/stdout" 2>"$dir/stderr"
    echo $? >"$dir/status"
    set -e
    if [ -n "$import_conference" ]; then
      for i in "${!lines[@]}"; do
        after=$(count_in_conference "$import_conference" "${lines[$i]}")
        if [[ $command == *--dry-run* ]]; then
          # A dry run posts nothing.
          [ "$after" -eq "${before[$i]}" ] || echo "${lines[$i]}" >>"$dir/posted"
        else
          [ "$after" -gt "${before[$i]}" ] || echo "${lines[$i]}" >>"$dir/unposted"
        fi
      done
    fi
  )
  status=$(cat "$dir/status")
  if [ "$status" != "$expected" ]; then
    fail "$command" "exit status $status, expected $expected; screen: $(tail -c 300 "$dir/stdout")"
  elif [ "$expected" = 0 ] && [ -s "$dir/stderr" ]; then
    fail "$command" "standard error: $(cat "$dir/stderr")"
  elif [ "$expected" != 0 ] && grep -qv '^quillpcb: ' "$dir/stderr"; then
    fail "$command" "standard error beyond its quillpcb: lines: $(cat "$dir/stderr")"
  elif [ "$expected" != 0 ] && [ ! -s "$dir/stderr" ]; then
    fail "$command" "exit status $status without a line on standard error"
  elif [ "$expected" = 0 ] && [ -e "$dir/quillpcb.log" ]; then
    fail "$command" "wrote the error log: $(cat "$dir/quillpcb.log")"
  elif [ -s "$dir/unposted" ]; then
    fail "$command" "not in the conference after the import: $(paste -sd '|' "$dir/unposted")"
  elif [ -s "$dir/posted" ]; then
    fail "$command" "posted by a dry run: $(paste -sd '|' "$dir/posted")"
  elif [ "$expected" = 1 ] && [ ! -s "$dir/quillpcb.log" ]; then
    fail "$command" "exit status 1 without an error log"
  elif [ "$expected" = 0 ] && [[ $command == quillpcb\ [Oo]* ]] &&
    ! grep -Eq 'Done!  Processed:  [0-9]+ Conference\(s\) - [1-9][0-9]* Message\(s\)' "$dir/stdout"; then
    fail "$command" "exported no message: $(grep Done "$dir/stdout")"
  else
    echo "ok ($status): $command"
  fi
}

pending=""
while IFS= read -r line; do
  if [[ $line =~ ^quillpcb\ [IiOo]\  ]]; then
    run_example "$line" 0
  elif [[ $line =~ ^\$\ (quillpcb\ [IiOo]\ .*)\;\ echo\ \"exit\ status\ \$\?\"$ ]]; then
    pending=${BASH_REMATCH[1]}
  elif [[ -n $pending && $line =~ ^exit\ status\ ([0-9]+)$ ]]; then
    run_example "$pending" "${BASH_REMATCH[1]}"
    pending=""
  fi
done <"$readme"

if [ -n "$pending" ]; then fail "$pending" "transcript without an exit status line"; fi
if [ "$count" -lt 20 ]; then fail "$readme" "only $count examples found; is the page's format changed?"; fi
echo "$count examples, $failures failed"
[ "$failures" -eq 0 ]
