#!/bin/sh
# The user guide the build wrote: a PDF that poppler reads, holding every chapter and section
# heading and every figure of its source text, with the editor's own texts in its pictures
# (painted by the editor, not pasted in as bitmaps); every page renders and none is blank; and
# `cmake --install` puts it beside the plugin, where the editor's "Open User Guide" finds it.
# Usage: check_guide.sh PDF SOURCE BUILD_DIR VST_DIR   (VST_DIR: the KRELTO_VST_DIR of that build)
# Exit 77 (skipped) when poppler-utils is missing, except in CI, where that is a failure.
set -eu
PDF=$1
SOURCE=$2
BUILD=$3
VST_DIR=$4

if ! command -v pdftotext >/dev/null || ! command -v pdftoppm >/dev/null || ! command -v pdfinfo >/dev/null; then
  echo "pdftotext, pdftoppm or pdfinfo is missing (scripts/install-deps.sh --test installs poppler-utils)"
  [ "${CI:-}" = "true" ] && exit 1
  exit 77
fi

fail() {
  echo "FAILED: $1"
  exit 1
}

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT

[ -f "$PDF" ] || fail "the build wrote no guide at $PDF"
pdfinfo "$PDF" >"$SCRATCH/info" 2>&1 || fail "pdfinfo cannot read the guide: $(cat "$SCRATCH/info")"
PAGES=$(sed -n 's/^Pages: *//p' "$SCRATCH/info")
CHAPTERS=$(grep -c '^# ' "$SOURCE")
# A title page, the contents, and a page at least for every chapter.
[ "$PAGES" -ge $((CHAPTERS + 2)) ] || fail "$PAGES pages for $CHAPTERS chapters"

# The text, with every run of blanks and line breaks as one blank: a heading may wrap.
pdftotext "$PDF" - | tr -s '[:space:]' ' ' >"$SCRATCH/text"
missing=0
# Headings as the source writes them, without their markup (**bold**, `fixed`).
grep -E '^##? ' "$SOURCE" | sed -E 's/^##? +//; s/\*\*//g; s/`//g; s/ +$//' >"$SCRATCH/headings"
while IFS= read -r heading; do
  grep -qF -- "$heading" "$SCRATCH/text" || { echo "heading not in the guide: $heading"; missing=1; }
done <"$SCRATCH/headings"
[ "$missing" -eq 0 ] || fail "headings missing from the guide's text"
[ -s "$SCRATCH/headings" ] || fail "no headings found in $SOURCE"

FIGURES=$(grep -c '^@picture ' "$SOURCE")
[ "$FIGURES" -gt 0 ] || fail "the source names no pictures"
grep -qF "Figure $FIGURES." "$SCRATCH/text" || fail "the guide has fewer than $FIGURES figures"
grep -qF "Figure $((FIGURES + 1))." "$SCRATCH/text" && fail "the guide has more than $FIGURES figures"
# Texts only the editor paints: its page buttons, and the main menu's guide item.
for painted in "Chord Setup" "Timing / Velocity" "Open User Guide" "MIDI CC Learn"; do
  grep -qF "$painted" "$SCRATCH/text" || fail "the pictures lack the editor's text \"$painted\""
done

# Every page renders, and every page shows something (gray pages: a byte per pixel, 255 white).
pdftoppm -r 20 -gray "$PDF" "$SCRATCH/page" 2>"$SCRATCH/render" ||
  fail "pdftoppm failed: $(cat "$SCRATCH/render")"
[ ! -s "$SCRATCH/render" ] || fail "pdftoppm complained: $(cat "$SCRATCH/render")"
RENDERED=$(find "$SCRATCH" -name 'page-*.pgm' | wc -l)
[ "$RENDERED" -eq "$PAGES" ] || fail "$RENDERED of $PAGES pages rendered"
for page in "$SCRATCH"/page-*.pgm; do
  inked=$(tr -d '\377' <"$page" | wc -c)
  [ "$inked" -gt 200 ] || fail "$(basename "$page") is blank"
done

# Installed beside the plugin. DESTDIR also catches a per-user (absolute) VST_DIR.
DESTDIR="$SCRATCH/root" cmake --install "$BUILD" --prefix /usr/local >/dev/null
case "$VST_DIR" in
/*) INSTALLED="$SCRATCH/root$VST_DIR" ;;
*) INSTALLED="$SCRATCH/root/usr/local/$VST_DIR" ;;
esac
[ -f "$INSTALLED/Krelto.so" ] || fail "cmake --install put no Krelto.so into $INSTALLED"
cmp -s "$PDF" "$INSTALLED/Krelto User Guide.pdf" ||
  fail "cmake --install did not put the guide beside the plugin in $INSTALLED: $(ls "$INSTALLED")"
echo "guide: $PAGES pages, $(wc -l <"$SCRATCH/headings") headings, $FIGURES figures; installed beside the plugin"
