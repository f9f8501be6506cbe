#!/usr/bin/env bash
# The HTML archive of the sample BBS in a real browser, headless Chromium:
# after a message with colour codes and markup is posted to the board, the
# whole board is exported with --html and with --utf8; the document Chromium
# builds must hold every message of the UTF-8 export, under its anchor
# c<conference>m<number>, with exactly its text lines, and the contents list.
# A screenshot of the page at a phone's width is written to SCREENSHOT for
# people to look at.
#
# Usage: html_archive_test.sh QUILLPCB QUILLPCB_MKBBS SCREENSHOT
# Exits 77 (skipped) when Chromium is missing, unless
# QUILLPCB_REQUIRE_BROWSER=1 is set: then a missing browser fails the test.
set -euo pipefail

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mkbbs=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
screenshot=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")

fail() {
  echo "FAIL: $*"
  exit 1
}
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  [ "${QUILLPCB_REQUIRE_BROWSER:-0}" = 1 ] && fail "Chromium is not installed (QUILLPCB_REQUIRE_BROWSER=1)"
  echo "Chromium is not installed: skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quillpcb-browser.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
out=$("$mkbbs" "$work/bbs" 2>/dev/null) && eval "$out"

# A message with colour codes, a macro and markup, posted to the main board.
printf '%s\r\n' '@X0EWelcome@X07 to the @X0Bcolour@X07 corner, @USER@!@PAUSE@' \
  '@X1F White on blue @X07 @X4E Yellow on red @X07 @X8F Blinking white @X07' \
  '' '<b>Not bold</b> & "quoted": a@Xb.c @XZZ' >colours.txt
"$program" I -C0 -F"DAN MORGAN" -S"Colours" colours.txt >/dev/null 2>&1 ||
  fail "the import ended with status $?"

# The whole board; the sample's conference 5 is not defined (status 1).
for form in html utf8; do
  status=0
  "$program" O -MALL --$form "archive.$form" >/dev/null 2>&1 || status=$?
  [ "$status" -le 1 ] || fail "the --$form export ended with status $status"
done

# The document as Chromium built it, and the page at a phone's width (412
# CSS pixels), from one run of the browser with a profile of its own.
rm -f "$screenshot"
mkdir profile
HOME=$work timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic \
  --no-first-run --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=412,1400 \
  --screenshot="$screenshot" --dump-dom "file://$work/archive.html" >dom.html 2>browser.log ||
  fail "Chromium ended with status $?: $(tail -5 browser.log)"
[ -s dom.html ] || fail "Chromium gave no document: $(tail -5 browser.log)"
[ -s "$screenshot" ] || fail "no screenshot written: $(tail -5 browser.log)"

# Every message of the UTF-8 export in a file of its own, named by its
# anchor: its text lines, without the blank line that ends it.
mkdir expected shown
LC_ALL=C awk -v dir=expected '
  function flush() { if (file != "") { printf "%s", text > file; close(file) } file = ""; text = ""; held = 0 }
  /^\342\225\222/ { flush(); inbox = 1; next }                   # the top of a header box
  inbox && match($0, /Number: [0-9]+ /) { number = substr($0, RSTART + 8, RLENGTH - 9) }
  inbox && match($0, /\([0-9]+\) *\342\224\202$/) {
    conference = substr($0, RSTART + 1); sub(/\).*/, "", conference)
  }
  /^\342\224\224/ && inbox { inbox = 0; file = dir "/c" conference "m" number; next }
  !inbox && file != "" { if (held) text = text last "\n"; last = $0; held = 1 }
  END { flush() }
' archive.utf8

# What Chromium shows of each message: the text of its <pre>, colour spans
# left out and characters unescaped.
LC_ALL=C awk -v dir=shown '
  BEGIN { RS = "</article>" }
  match($0, /<article id="c[0-9]+m[0-9]+">/) {
    id = substr($0, RSTART + 13, RLENGTH - 15)
    start = index($0, "<pre>"); stop = index($0, "</pre>")
    if (start == 0 || stop == 0) { print "no text block in " id > "/dev/stderr"; exit 1 }
    text = substr($0, start + 5, stop - start - 5)
    gsub(/<\/?span[^>]*>/, "", text)
    gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&nbsp;/, "\302\240", text)
    gsub(/&amp;/, "\\&", text)
    printf "%s", text > (dir "/" id); close(dir "/" id)
  }
' dom.html

count=$(find expected -type f | wc -l)
[ "$count" -ge 40 ] || fail "only $count messages in the UTF-8 export"
diff -r expected shown >diff.txt || fail "the page differs from the UTF-8 export: $(head -40 diff.txt)"

# The colours are styles, the markup of the message is text, the contents
# list is there.
grep -q '<span class="fE b0">Welcome</span>' dom.html || fail "no colour style in the page"
grep -q '<span class="fF b0 k"> Blinking white </span>' dom.html || fail "no blinking style"
grep -q '&lt;b&gt;Not bold&lt;/b&gt; &amp; "quoted"' dom.html || fail "the message's markup is not text"
grep -q '<nav id="contents">' dom.html || fail "no contents list"
grep -q '<a href="#c0m1841">1841</a>' dom.html || fail "no Refer# link"
! grep -q '<script' dom.html || fail "a script in the page"

echo "$count messages checked; screenshot: $screenshot"
