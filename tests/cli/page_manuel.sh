#!/usr/bin/env bash
# The manual page formats without a warning and documents every option the program's
# --help lists, so that a new batch option cannot ship undocumented.
#   page_manuel.sh PAGE PROGRAM
set -euo pipefail
page="$1"
programme="$2"
echec() { echo "FAIL: $*" >&2; exit 1; }

if command -v groff >/dev/null; then
  avertissements=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$avertissements" ] || echec "groff: $avertissements"
fi
version=$("$programme" --version | cut -d' ' -f2)
grep -q "^\.TH VADROLINES 1 .*\"Vadrolines $version\"" "$page" || echec "the page's title line does not name version $version"
options=$("$programme" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || echec "--help lists no option"
for option in $options --version; do
  grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$page" || echec "$option is not in the manual page"
done
for code in 0 1 2 3; do
  sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page" | grep -qx "\.B $code" || echec "exit status $code is not described"
done
echo "ok"
