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
#                                        export at least one message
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
    set +e
    eval "$command" </dev/null >"$dir/stdout" 2>"$dir/stderr"
    echo $? >"$dir/status"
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
