#!/usr/bin/env bash
# Runs quillpcb in a real terminal, a tmux pane of 80 x 25, and checks what
# the screen shows.
#
# Usage: screen_test.sh CASE QUILLPCB QUILLPCB_MKBBS VERSION
#   usage    "quillpcb x": the usage screen with its message, exit status 2
#   refusal  an export refused on the output help screen, which fills 24 rows:
#            the refusal is not repeated on standard error, the same terminal;
#            only what the screen cannot say (the host path and the system's
#            error) follows it, one line, which scrolls the banner's top row
#   export   an export on the sample BBS: the status line, printed below a
#            line of the shell, is overwritten in place by the closing line
#   escape   Esc during a long export: the status line counts the messages in
#            place; Esc replaces it with the Aborted line, exit status 3, the
#            temporary lists are gone and the output holds what was counted
#   suspend  Ctrl-Z during a long export leaves the status line whole and
#            gives the shell a fresh line, a terminal with echo, line editing
#            and flow control, and no escape sequence left open;
#            after fg the status line is printed again below the shell's lines
#            and updated there, Ctrl-S does not stop the screen, and Esc alone
#            (no Enter) cancels the export
# The long exports write into a FIFO that the test reads at its own pace, so
# the export is certain to be still running when Esc or Ctrl-Z lands.
# Exits 77 (skipped) when tmux or a UTF-8 locale is missing, unless
# QUILLPCB_REQUIRE_TERMINAL=1 is set: then a missing one fails the test.
set -euo pipefail

case_name=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
mkbbs=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
version=$4
screens=$(cd "$(dirname "$0")" && pwd)/screens

skip() {
  if [ "${QUILLPCB_REQUIRE_TERMINAL:-0}" = 1 ]; then
    echo "FAIL: $* (QUILLPCB_REQUIRE_TERMINAL=1)"
    exit 1
  fi
  echo "$*: skipped"
  exit 77
}
command -v tmux >/dev/null || skip "tmux is not installed"
utf8_locale=$(locale -a 2>/dev/null | grep -i -m1 -E '^(C|en_US)\.utf-?8$' || true)
[ -n "$utf8_locale" ] || skip "no UTF-8 locale"
# The rows of the screen are matched character by character (the blocks of
# the status line's bar are one character each), whatever locale the test
# was started in.
export LC_ALL=$utf8_locale

work=$(mktemp -d "${TMPDIR:-/tmp}/quillpcb-tmux.XXXXXX")
tmux_() { tmux -S "$work/tmux.socket" -f "$work/tmux.conf" "$@"; }
reader=""
cleanup() {
  [ -z "$reader" ] || kill "$reader" 2>/dev/null || true
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
echo "set -g status off" >"$work/tmux.conf"
mkdir "$work/run"

fail() {
  echo "FAIL: $*"
  exit 1
}

# The screen as text, trailing blanks and empty rows dropped.
screen() { tmux_ capture-pane -p | sed 's/ *$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

# Row n (from 1) of the screen, or of the text $2 when given.
row() {
  if [ $# -gt 1 ]; then echo "$2"; else tmux_ capture-pane -p; fi | sed -n "$1p" | sed 's/ *$//'
}

# Starts the pane: the shell lines of $1 in the run directory, then
# "[exit N]" with the status of the last one, and the pane stays.
start_pane() {
  cat >"$work/pane.sh" <<EOF
cd "$work/run"
export LC_ALL=$utf8_locale
$1
echo "[exit \$?]"
exec sleep 600
EOF
  tmux_ new-session -d -x 80 -y 25 "bash --norc --noprofile $work/pane.sh"
}

# Waits until the screen shows a line matching the extended regex $1; the
# screen seen then is left in $captured.
captured=""
wait_for() {
  local tries=0
  until captured=$(tmux_ capture-pane -p) && grep -Eq "$1" <<<"$captured"; do
    tries=$((tries + 1))
    [ "$tries" -lt 30000 ] || fail "the screen never showed /$1/:"$'\n'"$(screen)"
    sleep 0.01
  done
}

# Compares the screen with the screen file $1 (@VERSION@ stands for the
# program's version).
expect_screen() {
  local expected
  expected=$(sed "s/@VERSION@/$version/" "$screens/$1")
  if [ "$(screen)" != "$expected" ]; then
    diff -u <(echo "$expected") <(screen) || true
    fail "the screen differs from $1"
  fi
}

# The sample BBS (with $1 bulk messages) under run/c, its variables exported.
sample_bbs() {
  "$mkbbs" --bulk "$1" "$work/run/c" >"$work/environment" 2>/dev/null
  sed 's/^export //' "$work/environment" | tr '\n' ' '
}

# Makes run/big.txt a FIFO and reads what is written into it into
# run/big.copy: the first $1 bytes at once, then nothing until the file
# run/drain exists, then 64 KiB at a time with a pause between, until the
# writer closes it. An export into it can write no further than the reader
# has read plus what the pipe holds, so it is held up by the reader
# throughout: it is still running when a key lands, and a key read while it
# goes on has time to count as a lone Esc.
slow_reader() {
  mkfifo "$work/run/big.txt"
  : >"$work/run/big.copy"
  (
    exec <"$work/run/big.txt"
    dd bs="$1" count=1 iflag=fullblock status=none >>"$work/run/big.copy"
    until [ -e "$work/run/drain" ]; do sleep 0.01; done
    while :; do
      before=$(stat -c %s "$work/run/big.copy")
      dd bs=65536 count=1 iflag=fullblock status=none >>"$work/run/big.copy"
      [ "$(stat -c %s "$work/run/big.copy")" -gt "$before" ] || break
      sleep 0.01
    done
  ) &
  reader=$!
}

# Waits until the reader has read to the end of what was written.
wait_reader() {
  wait "$reader" || fail "the reader of the export failed"
  reader=""
}

# The status line of a long export of conference 0 that has counted
# messages, whole.
counting_line='^Working\.\.\. ┤[█░▒▓ ]{25}├  Cnfs:0 +Msgs:[1-9][0-9]* +\[Esc\] to cancel$'

case $case_name in
  usage)
    start_pane "'$program' x"
    wait_for '^\[exit '
    expect_screen usage_error.txt
    ;;

  refusal)
    variables=$(sample_bbs 0)
    # The status goes on the row the prompt would take, without a line break
    # that would scroll the screen itself.
    start_pane "env $variables '$program' O -C0 none/x.txt
printf '[status %d]' \$?
exec sleep 600"
    wait_for '^\[status '
    expect_screen output_refusal.txt
    ;;

  export)
    variables=$(sample_bbs 0)
    start_pane "echo 'Exporting the new messages of MARY SMITH:'
env $variables '$program' O -CA -MS -U\"MARY SMITH\" mary.txt"
    wait_for '^\[exit '
    expect_screen export_done.txt
    [ -s "$work/run/mary.txt" ] || fail "no output file"
    ;;

  escape)
    variables=$(sample_bbs 30000)
    total=30014
    slow_reader 200000
    start_pane "env $variables '$program' O -C0 -MALL big.txt"
    # The counters move on the status row itself.
    wait_for 'Msgs:[1-9]'
    [[ $(row 1 "$captured") =~ $counting_line ]] || fail "status row: $(row 1 "$captured")"
    [ -z "$(row 2 "$captured")" ] || fail "more than the status row: $captured"
    tmux_ send-keys Escape
    touch "$work/run/drain"
    wait_for '^\[exit '
    wait_reader
    # The sysop's export of the board leaves out its private note to the sysop.
    aborted='^Aborted!  Processed:  1 Conference\(s\) - ([0-9]+) Message\(s\)( \(1 private left out\))?$'
    [[ $(row 1) =~ $aborted ]] || fail "closing row: $(screen)"
    messages=${BASH_REMATCH[1]}
    [ "$(row 2)" = "[exit 3]" ] || fail "exit status: $(screen)"
    if [ "$messages" -eq 0 ] || [ "$messages" -ge "$total" ]; then
      fail "Esc did not land during the export: $messages of $total messages"
    fi
    [ -z "$(ls -A "$work/run/c/Pcb/Work")" ] || fail "left in the work directory: $(ls "$work/run/c/Pcb/Work")"
    # Every message counted is in the file: one header box (0xD5 in code
    # page 437) each.
    boxes=$(LC_ALL=C grep -c $'^\xd5' "$work/run/big.copy" || true)
    [ "$boxes" = "$messages" ] || fail "$messages messages counted, $boxes in the output file"
    echo "Esc stopped the export after $messages of $total messages"
    ;;

  suspend)
    variables=$(sample_bbs 30000)
    slow_reader 200000
    # Job control as at an interactive shell; the shell waits for the file
    # "go" before fg, so that the test can look at the stopped terminal.
    start_pane "set -m
env $variables '$program' O -C0 -MALL big.txt
status=\$?
echo \"[stopped \$status]\"
echo \"[mode \$(stty -a | grep -Eo '(^| )-?(icanon|echo|ixon)( |\$)' | tr -d ' ' | tr '\\n' ' ')]\"
until [ -e go ]; do sleep 0.05; done
echo '[fg]'
fg >/dev/null"
    wait_for 'Msgs:[1-9]'
    tmux_ send-keys C-z
    wait_for '^\[mode '
    # The line as the stop left it (it counted on until then), whole: the
    # stop never splits an update of it.
    status_row=$(row 1 "$captured")
    [[ $status_row =~ $counting_line ]] || fail "the status line at the stop: $(screen)"
    grep -q '^\[stopped 148\]' <<<"$captured" || fail "not stopped by Ctrl-Z: $(screen)"
    mode=$(grep '^\[mode ' <<<"$captured")
    [ "$mode" = "[mode ixon icanon echo ]" ] || fail "terminal while stopped: $mode"
    # The program stopped with no escape sequence left open: the shell's
    # lines start in their first column.
    [ "$(row 2 "$captured")" = "[stopped 148]" ] || fail "the shell's line after the stop: $(screen)"
    # Back in the foreground, the export prints its status line again below
    # the shell's lines, and counts on there; the old line stays as it was.
    touch "$work/run/go" "$work/run/drain"
    wait_for '^\[fg\]'
    fg_row=$(grep -n '^\[fg\]' <<<"$captured" | cut -d: -f1)
    redrawn=0
    tries=0
    until [ "$redrawn" -gt "$fg_row" ]; do
      tries=$((tries + 1))
      [ "$tries" -lt 30000 ] || fail "no status line below the shell's fg: $(screen)"
      sleep 0.01
      redrawn=$(tmux_ capture-pane -p | grep -n '^Working\.\.\. .*Msgs:[1-9]' | tail -n 1 | cut -d: -f1)
      redrawn=${redrawn:-0}
    done
    # Ctrl-S is a key while the export runs, not the terminal's stop: the
    # count goes on (with flow control on, the screen would show nothing
    # more, even after the run, until Ctrl-Q).
    # Twice: a count already on its way when the key lands shows either way.
    tmux_ send-keys C-s
    for _ in 1 2; do
      shown=$(row "$redrawn" | grep -Eo 'Msgs:[0-9]+')
      tries=0
      until [ "$(row "$redrawn" | grep -Eo 'Msgs:[0-9]+')" != "$shown" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 30000 ] || fail "the count stopped after Ctrl-S: $(screen)"
        sleep 0.01
      done
    done
    # Esc alone (no Enter) cancels the export: it is in key mode again.
    tmux_ send-keys Escape
    wait_for '^\[exit '
    wait_reader
    [[ $(row "$redrawn") =~ ^Aborted!\ \ Processed:\ \ 1\ Conference\(s\)\ -\ ([0-9]+)\ Message\(s\)(\ \(1\ private\ left\ out\))?$ ]] ||
      fail "Esc after fg did not cancel the export on the new status row: $(screen)"
    [ "$(row $((redrawn + 1)))" = "[exit 3]" ] || fail "exit status: $(screen)"
    [ "$(row 1)" = "$status_row" ] || fail "the old status line changed: $(screen)"
    for n in $(seq 2 $((redrawn - 1))); do
      [[ $(row "$n") != Working* && $(row "$n") != Aborted* ]] || fail "row $n written over: $(screen)"
    done
    echo "Esc after Ctrl-Z and fg stopped the export after ${BASH_REMATCH[1]} messages"
    ;;

  *)
    fail "no such case: $case_name"
    ;;
esac
echo "ok: $case_name"
