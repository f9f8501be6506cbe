#!/usr/bin/env bash
# quillpcb-mkbbs as a shell uses it: the environment it prints can be eval'ed
# (also for a directory whose name needs quoting), an empty or missing
# directory is built into, a non-empty one is refused and left alone; a bulk
# past the index limit is refused; --help and --version answer on standard
# output.
#
# Usage: mkbbs_test.sh QUILLPCB_MKBBS
set -euo pipefail

mkbbs=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/quillpcb-mkbbs.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*"
  exit 1
}

# A missing directory with a quote and a blank in its name.
dir="$work/it's a bbs"
output=$("$mkbbs" "$dir" 2>stderr) || fail "exit status $? for a new directory"
[ "$(wc -l <<<"$output")" = 2 ] || fail "expected two lines: $output"
(
  eval "$output"
  [ "$QUILLPCB_DRIVE_C" = "$dir" ] || fail "QUILLPCB_DRIVE_C is '$QUILLPCB_DRIVE_C'"
  [ "$PCBDAT" = 'C:\PCB\PCBOARD.DAT' ] || fail "PCBDAT is '$PCBDAT'"
)
[ -s "$dir/Pcb/Pcboard.dat" ] || fail "no Pcb/Pcboard.dat"
[ -s "$dir/Pcb/Attach/Modems.000" ] || fail "no attached file"
# Every message base as the BBS leaves it when no one writes: six blanks in
# the lock field (bytes 16 to 21 of the base header).
bases=0
for base in "$dir"/Pcb/Main/*; do
  case "$base" in *.idx) continue ;; esac
  bases=$((bases + 1))
  lock=$(od -An -tx1 -j16 -N6 "$base" | tr -d ' \n')
  [ "$lock" = "202020202020" ] || fail "lock field of $base: $lock"
done
[ "$bases" = 6 ] || fail "expected six message bases, found $bases"

# A second run into the same directory changes nothing.
before=$(find "$dir" -type f -exec md5sum {} + | sort)
status=0
"$mkbbs" "$dir" >stdout 2>stderr || status=$?
[ "$status" = 1 ] || fail "exit status $status for a non-empty directory"
[ ! -s stdout ] || fail "printed an environment for a refused directory"
grep -q "is not empty" stderr || fail "no reason given: $(cat stderr)"
[ "$(find "$dir" -type f -exec md5sum {} + | sort)" = "$before" ] || fail "files changed"

# An empty directory, given relative, is built into; the mapping is absolute.
mkdir empty
output=$("$mkbbs" empty 2>/dev/null) || fail "exit status $? for an empty directory"
grep -qx "export QUILLPCB_DRIVE_C='$work/empty'" <<<"$output" || fail "mapping: $output"

# A conference's index holds at most 32767 records: a bulk that would pass
# it is refused before anything is built, naming the most it takes; that
# many fill the Main Board's index to the limit.
status=0
"$mkbbs" --bulk=100000 big >stdout 2>stderr || status=$?
[ "$status" = 2 ] || fail "exit status $status for --bulk=100000"
{ [ ! -s stdout ] && [ ! -e big ]; } || fail "built for --bulk=100000"
limit="quillpcb-mkbbs: --bulk 100000 is too many: a conference's index holds at most 32767 records"
most=$(sed -n "s/^$limit, and the Main Board has [0-9]* messages of its own; give --bulk \([0-9]*\) or less\$/\1/p" stderr)
[ -n "$most" ] || fail "--bulk=100000 refused without the limit: $(cat stderr)"
"$mkbbs" --bulk "$most" big >/dev/null 2>&1 || fail "exit status $? for --bulk $most"
index_bytes=$(wc -c <big/Pcb/Main/Msgs.idx)
[ "$index_bytes" = $((32767 * 64)) ] || fail "index of --bulk $most: $index_bytes bytes"

# Help and version: on standard output, exit status 0, whatever else the line
# holds.
for arguments in "--help" "-h" "--bulk x --help" "dir -h"; do
  # shellcheck disable=SC2086
  output=$("$mkbbs" $arguments 2>/dev/null) || fail "exit status $? for '$arguments'"
  grep -q '^Usage: quillpcb-mkbbs ' <<<"$output" || fail "no help for '$arguments': $output"
done
[ ! -e dir ] || fail "-h built a BBS"
output=$("$mkbbs" --version 2>/dev/null) || fail "exit status $? for --version"
grep -Eqx 'quillpcb-mkbbs [0-9]+\.[0-9]+\.[0-9]+' <<<"$output" || fail "version: $output"

# Usage errors: exit status 2, and the first line names what is wrong.
while IFS='|' read -r arguments said; do
  status=0
  # shellcheck disable=SC2086
  "$mkbbs" $arguments >/dev/null 2>stderr || status=$?
  [ "$status" = 2 ] || fail "exit status $status for arguments '$arguments'"
  [ "$(head -n1 stderr)" = "quillpcb-mkbbs: $said" ] ||
    fail "for '$arguments': $(head -n1 stderr)"
done <<'EOF'
|give the directory to build the BBS in
--bulk|--bulk needs a count of messages
--bulk x other|--bulk needs a count of messages, not 'x'
--bulk -3 other|--bulk needs a count of messages, not '-3'
a b c|one directory only, not also b c
--bogus other|unknown option --bogus
-q other|unknown option -q
EOF
echo "ok"
