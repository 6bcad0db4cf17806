#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR) and checks what a desktop and a user get.
#   installation.sh deplacee BUILD  the staged prefix, moved elsewhere, still runs --batch on
#                                   its example and finds its language files
#   installation.sh validee BUILD   desktop entry, AppStream metainfo, MIME type and icons
#                                   pass the desktop's own validators
# Exit 77 (a skip for ctest) when a validator is not installed.
set -euo pipefail
mode="$1"
build="$(cd "$2" && pwd)"
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

echec() { echo "FAIL: $*" >&2; exit 1; }

# The validators look for the desktop files under usr/ of a root folder.
prefixe=/opt/vadrolines
if [ "$mode" = validee ]; then prefixe=/usr; fi
DESTDIR="$travail/staging" cmake --install "$build" --prefix "$prefixe" >/dev/null
racine="$travail/staging$prefixe"
[ -x "$racine/bin/vadrolines" ] || echec "no bin/vadrolines in the staging folder"

case "$mode" in
deplacee)
  mv "$racine" "$travail/ailleurs"
  racine="$travail/ailleurs"
  donnees="$racine/share/vadrolines"
  # Only the program's own files go to share/vadrolines: not the text tables, not the desktop files.
  [ ! -e "$donnees/textes" ] || echec "the text tables were installed"
  intrus=$(find "$donnees" \( -name '*.desktop' -o -name '*.xml' -o -name '*.svg' -o -name '*.png' -o -name '*.1*' \) -print)
  [ -z "$intrus" ] || echec "desktop files in share/vadrolines: $intrus"
  # A message changed in the moved copy only: seeing it proves the program read that copy.
  LC_ALL=C sed -i 's/^1084 .*\r$/1084 TEMOIN_PREFIXE_DEPLACE\r/' "$donnees/Vadroline_lng.fr.txt"
  grep -q TEMOIN_PREFIXE_DEPLACE "$donnees/Vadroline_lng.fr.txt" || echec "message 1084 not found in the language file"

  maison="$travail/maison"
  lance() { VADROLINES_HOME="$maison" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$racine/bin/vadrolines" "$@"; }
  version=$(lance --version) || echec "--version failed"
  [[ "$version" =~ ^vadrolines\ [0-9]+\.[0-9]+ ]] || echec "--version printed: $version"

  lance --batch "$donnees/exemple.dia" --out "$travail/exemple.tsv" 2>"$travail/erreurs" \
    || echec "--batch on the installed example: status $?: $(cat "$travail/erreurs")"
  lignes=$(wc -l < "$travail/exemple.tsv")
  [ "$lignes" -eq 51 ] || echec "the example gave $lignes lines instead of 51 (header + 50 analyses)"
  head -n 1 "$travail/exemple.tsv" | grep -q "Nom" || echec "no header row in the batch output"
  cmp -s "$maison/Vadroline_lng.fr.txt" "$donnees/Vadroline_lng.fr.txt" \
    || echec "the program folder was not seeded from the moved prefix"
  for langue in fr en de es; do
    [ -f "$maison/Vadroline_lng.$langue.txt" ] || echec "language file $langue not copied"
  done
  # The ternary zonings ship too, and the batch draws one from the program folder.
  for ternaire in facies_cations facies_anions; do
    cmp -s "$maison/$ternaire.ternaire.txt" "$donnees/$ternaire.ternaire.txt" || echec "$ternaire.ternaire.txt not installed and copied"
  done
  lance --batch "$donnees/exemple.dia" --picture "ternaire=$travail/ternaire.png" 2>"$travail/erreurs" \
    || echec "--picture ternaire on the installed example: status $?: $(cat "$travail/erreurs")"
  [ -s "$travail/ternaire.png" ] || echec "no ternary picture"

  # Started through a link from another folder (as a link in ~/bin would): the lookup
  # follows the binary itself, not the link.
  mkdir -p "$travail/liens"
  ln -s "$racine/bin/vadrolines" "$travail/liens/vadrolines"
  rm -rf "$maison"
  VADROLINES_HOME="$maison" env -u DISPLAY -u QT_QPA_PLATFORM "$travail/liens/vadrolines" \
    --batch "$donnees/exemple.dia" --out "$travail/lien.tsv" || echec "--batch through a link: status $?"
  cmp -s "$maison/Vadroline_lng.fr.txt" "$donnees/Vadroline_lng.fr.txt" \
    || echec "started through a link, the program folder was not seeded from the prefix"

  : > "$travail/vide.dia"
  if lance --batch "$travail/vide.dia" 2>"$travail/erreurs"; then echec "an empty data file was accepted"; fi
  grep -q TEMOIN_PREFIXE_DEPLACE "$travail/erreurs" \
    || echec "the message did not come from the moved language file: $(cat "$travail/erreurs")"
  ;;
validee)
  for outil in desktop-file-validate appstreamcli update-mime-database; do
    command -v "$outil" >/dev/null || { echo "SKIP: $outil is not installed (scripts/installer_dependances installs it)"; exit 77; }
  done
  partage="$racine/share"
  desktop-file-validate "$partage/applications/vadrolines.desktop" >"$travail/sortie" 2>&1 \
    || echec "desktop-file-validate: $(cat "$travail/sortie")"
  # Hints are advice, not faults (Education;Science is the menu placement asked for).
  if grep -v ': hint: ' "$travail/sortie" | grep -q .; then echec "desktop-file-validate: $(cat "$travail/sortie")"; fi
  grep -q '^MimeType=application/x-vadrolines-dia;$' "$partage/applications/vadrolines.desktop" \
    || echec "the desktop entry does not open data files"

  metainfo=$(ls "$partage"/metainfo/*.metainfo.xml)
  appstreamcli validate --no-net "$metainfo" >"$travail/sortie" 2>&1 || echec "appstreamcli: $(cat "$travail/sortie")"
  # The whole tree: the launchable desktop entry and the icon the metainfo points to are there.
  appstreamcli validate-tree --no-net "$travail/staging" >"$travail/sortie" 2>&1 \
    || echec "appstreamcli validate-tree: $(cat "$travail/sortie")"
  version=$("$racine/bin/vadrolines" --version | cut -d' ' -f2)
  grep -q "<release version=\"$version\"" "$metainfo" || echec "the metainfo has no release $version"
  grep -q '<launchable type="desktop-id">vadrolines.desktop</launchable>' "$metainfo" || echec "no launchable"

  # The MIME package compiles into a database holding the type and its magic.
  cp -r "$partage/mime" "$travail/mime"
  XDG_DATA_HOME="$travail" XDG_DATA_DIRS="$travail" update-mime-database "$travail/mime" 2>"$travail/sortie" || echec "update-mime-database: $(cat "$travail/sortie")"
  [ ! -s "$travail/sortie" ] || echec "update-mime-database: $(cat "$travail/sortie")"
  [ -f "$travail/mime/application/x-vadrolines-dia.xml" ] || echec "the MIME type is not in the database"
  grep -q 'x-vadrolines-dia' "$travail/mime/magic" || echec "the MIME type has no magic"

  [ -f "$partage/icons/hicolor/scalable/apps/vadrolines.svg" ] || echec "no scalable icon"
  for taille in 16 24 32 48 64 128 256 512; do
    icone="$partage/icons/hicolor/${taille}x${taille}/apps/vadrolines.png"
    [ -f "$icone" ] || echec "no ${taille}x${taille} icon"
    # Width and height of a PNG: big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$icone" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${taille}x${taille}" ] || echec "the ${taille}x${taille} icon is $dims"
  done
  [ -f "$partage/man/man1/vadrolines.1.gz" ] || echec "no manual page"
  ;;
*)
  echec "unknown mode $mode"
  ;;
esac
echo "ok: $mode"
