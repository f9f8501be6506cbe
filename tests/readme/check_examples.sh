#!/usr/bin/env bash
# Runs every example of README.md and of the manual pages on a fresh sample
# BBS and checks that it ends as the page says.
#
# Usage: check_examples.sh QUILLPCB QUILLPCB_CHECK QUILLPCB_MKBBS PAGE...
#
# A PAGE is README.md (Markdown: its lines are read as they stand) or a
# manual page (*.1: the lines of its .nf blocks, unescaped, a line ending in
# "\" joined with the next). These forms of example are taken from a page:
#   quillpcb O -CA -MS ... file          a command that must succeed: exit
#                                        status 0, no error log, nothing on
#                                        standard error; an export must
#                                        export at least one message, and
#                                        after an import the first and the
#                                        last line of each file it posts
#                                        must be in its conference (a dry
#                                        run must have posted none)
#   quillpcb-check ...                   a check that must find no problem
#                                        (exit status 0); with --repair it
#                                        runs on a conference that an
#                                        interrupted append left behind, and
#                                        must say what it repaired
#   out=$(quillpcb-mkbbs DIR) && eval "$out"
#                                        must build a BBS and set PCBDAT and
#                                        QUILLPCB_DRIVE_C for it
#   $ COMMAND; echo "exit status $?"     a transcript, COMMAND one of the
#                                        above: the status is the one on the
#                                        next "exit status N" line, and every
#                                        line between is what the run wrote
#                                        (standard output or error); for
#                                        quillpcb, a status of 1 must have
#                                        left a log, and a status other than
#                                        0 must have said why on standard
#                                        error, in lines that start with
#                                        "quillpcb: "
# A transcript whose lines speak of "LOCKED" or an interrupted append runs
# on a conference left so, as a "--repair" does. The host directories the
# pages give for drive C: (/srv/bbs/c, /srv/dosemu/drive_c) stand for the
# sample BBS's, and /tmp/ for a new directory. Each example runs in a
# directory of its own, holding the text files that the examples name, with
# a sample BBS of its own.
set -euo pipefail

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
program=$(absolute "$1")
checker=$(absolute "$2")
mkbbs=$(absolute "$3")
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/quillpcb-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The three programs by the names the pages use.
mkdir "$work/bin"
ln -s "$program" "$work/bin/quillpcb"
ln -s "$checker" "$work/bin/quillpcb-check"
ln -s "$mkbbs" "$work/bin/quillpcb-mkbbs"

# A directory with the files the examples read, and a sample BBS.
prepare() {
  local dir=$1 out
  mkdir -p "$dir"
  cd "$dir"
  printf 'The board will be down on Sunday from 6 to 9 am.\r\nLine 1 stays up.\r\n' >notice.txt
  printf 'Linda,\nturn on RTS/CTS flow control in Telix.\n\nDan\n' >answer.txt
  printf 'Nodelist segment for net 343, day 031.\n' >nodelist.txt
  printf 'Minutes of the January meeting.\n' >minutes-jan.txt
  printf 'Minutes of the February meeting.\n' >minutes-feb.txt
  printf 'minutes-jan.txt\nminutes-feb.txt\n' >minutes.lst
  printf 'Happy New Year to every caller of Harbor Light!\n\nDan\n' >welcome.txt
  printf 'PK\003\004 not really a zip, but bytes to attach\n' >init.zip
  printf -- '---\r\n * Harbor Light BBS * Tacoma, WA * 555-0142\r\n' >tagline.txt
  for i in $(seq 1 80); do printf 'unsigned crc16_line_%d(void);\n' "$i"; done >crc16.txt
  out=$("$mkbbs" c 2>/dev/null) && eval "$out"
}

# Leaves conference N as an import killed in the middle of its append 12
# minutes ago leaves it: one message and its index record behind what the
# base header counts, and "LOCKED" in the header's lock field.
interrupt_append() {
  local conference=$1 dos base index
  dos=$(quillpcb-check -v "$conference" | sed -n 's/^conference [0-9]* (\(.*\)): .*/\1/p')
  dos=${dos#[Cc]:}
  dos=${dos//\\//}
  base=$(find "$QUILLPCB_DRIVE_C" -type f -ipath "$QUILLPCB_DRIVE_C$dos")
  index=$(find "$QUILLPCB_DRIVE_C" -type f -ipath "$QUILLPCB_DRIVE_C$dos.idx")
  mkdir probe-append
  head -c 128 "$base" >probe-append/header
  printf 'A message whose append was interrupted.\n' >probe-append/interrupted.txt
  (cd probe-append && quillpcb I -C"$conference" --quiet interrupted.txt)
  dd if=probe-append/header of="$base" conv=notrunc status=none
  printf LOCKED | dd of="$base" bs=1 seek=16 conv=notrunc status=none
  touch -d '12 minutes ago' "$base" "$index"
  rm -rf probe-append
}

# The first and the last line of each text file the import COMMAND posts:
# its last argument (before any pipe), or the files listed in it when it
# starts with "@".
posted_lines() {
  local command=${1%% | *} files file
  local argument=${command##* }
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
  (cd probe && quillpcb O -C"$conference" -MALL -NOH --private conference.txt >/dev/null 2>&1) || true
  grep -cF -- "$line" probe/conference.txt || true
}

failures=0
count=0
fail() {
  echo "FAIL: $1"
  echo "      $2"
  failures=$((failures + 1))
}

# run_example COMMAND EXPECTED_STATUS [EXPECTED_LINES_FILE]
run_example() {
  local command=$1 expected=$2 lines_file=${3:-} status=0
  count=$((count + 1))
  local dir="$work/example-$count"
  if [[ $command =~ \|\ ([a-z]+) ]] && ! command -v "${BASH_REMATCH[1]}" >/dev/null; then
    echo "skipped (no ${BASH_REMATCH[1]}): $command"
    return
  fi
  (
    prepare "$dir"
    PATH="$work/bin:$PATH"
    # The pages' host directories for drive C:, and a new one for a BBS.
    command=${command//\/tmp\//$dir/tmp/}
    command=${command//\/srv\/bbs\/c/$QUILLPCB_DRIVE_C}
    command=${command//\/srv\/dosemu\/drive_c/$QUILLPCB_DRIVE_C}
    # A check of conference N after a crash: the conference is the last
    # argument.
    if [[ $command =~ ^quillpcb-check\ .*--repair ]] ||
      { [ -n "$lines_file" ] && grep -qE 'LOCKED|interrupted append' "$lines_file"; }; then
      [[ $command =~ \ ([0-9]+)$ ]] && interrupt_append "${BASH_REMATCH[1]}"
    fi
    import_conference=""
    if [ "$expected" = 0 ] && [[ $command =~ ^quillpcb\ [Ii]\ .*-[Cc]([0-9]+) ]]; then
      import_conference=${BASH_REMATCH[1]}
      mapfile -t lines < <(posted_lines "$command")
      before=()
      for line in "${lines[@]}"; do before+=("$(count_in_conference "$import_conference" "$line")"); done
    fi
    set +e
    (
      eval "$command"
      status=$?
      # The BBS an "out=$(quillpcb-mkbbs ...)" example built is now the
      # shell's.
      if [[ $command == out=* && $QUILLPCB_DRIVE_C != "$dir"/tmp/* ]]; then
        echo "QUILLPCB_DRIVE_C is still $QUILLPCB_DRIVE_C" >&2
      fi
      exit $status
    ) </dev/null >"$dir/stdout" 2>"$dir/stderr"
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
  local quillpcb=""
  [[ $command =~ ^quillpcb\ [IiOo] ]] && quillpcb=yes
  local missing=""
  if [ -n "$lines_file" ]; then
    while IFS= read -r line; do
      [ -z "$line" ] && continue
      grep -qxF -- "$line" "$dir/stdout" "$dir/stderr" || missing+="$line|"
    done <"$lines_file"
  fi
  if [ "$status" != "$expected" ]; then
    fail "$command" "exit status $status, expected $expected; output: $(tail -c 300 "$dir/stdout") $(cat "$dir/stderr")"
  elif [ -n "$missing" ]; then
    fail "$command" "did not write: $missing; output: $(cat "$dir/stdout" "$dir/stderr")"
  elif [ "$expected" = 0 ] && [[ $command != out=* ]] && [ -s "$dir/stderr" ]; then
    fail "$command" "standard error: $(cat "$dir/stderr")"
  elif [[ $command == out=* ]] && grep -qv '^quillpcb-mkbbs: sample BBS built under ' "$dir/stderr"; then
    fail "$command" "standard error: $(cat "$dir/stderr")"
  elif [ -n "$quillpcb" ] && [ "$expected" != 0 ] && grep -qv '^quillpcb: ' "$dir/stderr"; then
    fail "$command" "standard error beyond its quillpcb: lines: $(cat "$dir/stderr")"
  elif [ -n "$quillpcb" ] && [ "$expected" != 0 ] && [ ! -s "$dir/stderr" ]; then
    fail "$command" "exit status $status without a line on standard error"
  elif [ "$expected" = 0 ] && [ -e "$dir/quillpcb.log" ]; then
    fail "$command" "wrote the error log: $(cat "$dir/quillpcb.log")"
  elif [ -s "$dir/unposted" ]; then
    fail "$command" "not in the conference after the import: $(paste -sd '|' "$dir/unposted")"
  elif [ -s "$dir/posted" ]; then
    fail "$command" "posted by a dry run: $(paste -sd '|' "$dir/posted")"
  elif [ -n "$quillpcb" ] && [ "$expected" = 1 ] && [ ! -s "$dir/quillpcb.log" ]; then
    fail "$command" "exit status 1 without an error log"
  elif [ "$expected" = 0 ] && [[ $command == quillpcb\ [Oo]* ]] &&
    ! grep -Eq 'Done!  Processed:  [0-9]+ Conference\(s\) - [1-9][0-9]* Message\(s\)' "$dir/stdout"; then
    fail "$command" "exported no message: $(grep Done "$dir/stdout")"
  elif [[ $command =~ ^quillpcb-check\ .*--repair ]] && ! grep -q ': repaired: ' "$dir/stdout"; then
    fail "$command" "repaired nothing: $(cat "$dir/stdout")"
  else
    echo "ok ($status): $command"
  fi
}

# The lines of a page in which to look for examples.
page_lines() {
  local page=$1
  case $page in
    *.1)
      # The .nf blocks; roff's escapes as the reader sees them.
      awk '/^\.nf/ { on = 1; next } /^\.fi/ { on = 0; next } on' "$page" |
        sed -e 's/\\\\/\x01/g' -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\(dq/"/g' \
          -e 's/\\(em/--/g' -e 's/\\&//g' -e 's/\\e/\x01/g' -e 's/\x01/\\/g' |
        awk '{ if (joined != "") { sub(/^ +/, ""); $0 = joined " " $0; joined = "" }
               if (/ \\$/) { joined = substr($0, 1, length($0) - 2); next }
               print }'
      ;;
    *) cat "$page" ;;
  esac
}

examples='quillpcb [IiOo] |quillpcb-check( |$)|out=\$\(quillpcb-mkbbs '
for page in "$@"; do
  before=$count
  pending=""
  expected_lines="$work/expected-lines"
  while IFS= read -r line; do
    if [[ -n $pending && $line =~ ^exit\ status\ ([0-9]+)$ ]]; then
      run_example "$pending" "${BASH_REMATCH[1]}" "$expected_lines"
      pending=""
    elif [ -n "$pending" ]; then
      printf '%s\n' "$line" >>"$expected_lines"
    elif [[ $line =~ ^\$\ (.*)\;\ echo\ \"exit\ status\ \$\?\"$ ]] &&
      transcribed=${BASH_REMATCH[1]} && [[ $transcribed =~ ^($examples) ]]; then
      pending=$transcribed
      : >"$expected_lines"
    elif [[ $line =~ ^($examples) ]]; then
      run_example "$line" 0
    fi
  done < <(page_lines "$page")
  if [ -n "$pending" ]; then fail "$pending" "transcript without an exit status line"; fi
  if [ "$count" -eq "$before" ]; then fail "$page" "no example found; is the page's format changed?"; fi
done

if [ "$count" -lt 40 ]; then fail "$*" "only $count examples found; is the pages' format changed?"; fi
echo "$count examples, $failures failed"
[ "$failures" -eq 0 ]
