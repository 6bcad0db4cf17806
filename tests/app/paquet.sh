#!/usr/bin/env bash
# Builds the Debian package from this build with CPack, checks its fields and contents, then
# installs it with dpkg into a private root (never into the system) and runs the packaged
# binary there: --version, and the batch on the packaged example.
#   paquet.sh BUILD
# Exit 77 (a skip for ctest) when the Debian tools are missing or dpkg may not install here.
set -euo pipefail
build="$(cd "$1" && pwd)"
echec() { echo "FAIL: $*" >&2; exit 1; }
for outil in cpack dpkg dpkg-deb dpkg-shlibdeps; do
  command -v "$outil" >/dev/null || { echo "SKIP: $outil is not installed (Debian's dpkg and dpkg-dev)"; exit 77; }
done
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$travail/cpack" >"$travail/sortie" 2>&1 \
  || echec "cpack: $(cat "$travail/sortie")"
paquet=$(ls "$travail"/cpack/vadrolines_*.deb 2>/dev/null) || echec "cpack made no vadrolines_*.deb"

depends=$(dpkg-deb --field "$paquet" Depends)
# From the shared-library scan, with the platform plugin Qt loads at run time. The table's
# workbook is zipped by the program (minizip, zlib); the model workbooks use libxlsxwriter.
for d in libqt6core6 libqt6widgets6 libc6 qt6-qpa-plugins libminizip1 zlib1g libxlsxwriter4; do
  [[ "$depends" == *"$d"* ]] || echec "Depends lacks $d: $depends"
done
contenu=$(dpkg-deb --contents "$paquet" | awk '{print $NF}')
for f in ./usr/bin/vadrolines ./usr/share/applications/vadrolines.desktop ./usr/share/mime/packages/vadrolines.xml \
         ./usr/share/icons/hicolor/scalable/apps/vadrolines.svg ./usr/share/man/man1/vadrolines.1.gz \
         ./usr/share/vadrolines/exemple.dia ./usr/share/vadrolines/Vadroline_lng.fr.txt \
         ./usr/share/vadrolines/Balance.xl0 ./usr/share/vadrolines/vuzUriva.ini ./usr/share/vadrolines/vuzUriva_formatage.xlsx \
         ./usr/share/vadrolines/facies_cations.ternaire.txt ./usr/share/vadrolines/facies_anions.ternaire.txt; do
  grep -qxF "$f" <<<"$contenu" || echec "$f is not in the package"
done
grep -q '^\./usr/share/metainfo/.*\.metainfo\.xml$' <<<"$contenu" || echec "no metainfo in the package"

# A private dpkg database and log: the system's packages are unknown there, hence
# --force-depends, and the system's own dpkg.log is left alone.
racine="$travail/racine"
mkdir -p "$racine/var/lib/dpkg/updates" "$racine/var/lib/dpkg/info"
: > "$racine/var/lib/dpkg/status"
if ! dpkg --root="$racine" --log="$travail/dpkg.log" --force-not-root --force-depends --force-script-chrootless -i "$paquet" \
    >"$travail/sortie" 2>&1; then
  if grep -qiE 'superuser|permission denied|operation not permitted|lock' "$travail/sortie"; then
    echo "SKIP: dpkg cannot install here: $(tail -n 2 "$travail/sortie")"
    exit 77
  fi
  echec "dpkg -i: $(cat "$travail/sortie")"
fi
binaire="$racine/usr/bin/vadrolines"
[ -x "$binaire" ] || echec "dpkg installed no usr/bin/vadrolines"
version=$(env -u DISPLAY -u QT_QPA_PLATFORM "$binaire" --version) || echec "--version failed"
[ "$version" = "vadrolines $(dpkg-deb --field "$paquet" Version)" ] || echec "--version printed: $version"
VADROLINES_HOME="$travail/maison" env -u DISPLAY -u QT_QPA_PLATFORM "$binaire" \
  --batch "$racine/usr/share/vadrolines/exemple.dia" --out "$travail/exemple.tsv" \
  || echec "the packaged batch failed"
[ "$(wc -l < "$travail/exemple.tsv")" -eq 51 ] || echec "the packaged batch did not complete the example"
echo "ok: $(basename "$paquet")"
