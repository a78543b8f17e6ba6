#!/usr/bin/env bash
# Checks the Debian package that `make package` made: the files it must
# hold (the icon in every size the desktops ask for), the dependencies read
# from the programs, its desktop entry without a word from
# desktop-file-validate, and lintian without errors.
set -euo pipefail
build=${1:-build/release}
shopt -s nullglob
debs=("$build"/velmora-export_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "check-package: expected one velmora-export_*.deb in $build, found ${#debs[@]}; run make package" >&2
  exit 1
fi
deb=${debs[0]}

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
wanted=(usr/bin/velmora-export usr/bin/velmora-export-gui
        usr/share/man/man1/velmora-export.1.gz usr/share/man/man1/velmora-export-gui.1.gz
        usr/share/man/ja/man1/velmora-export.1.gz usr/share/man/ja/man1/velmora-export-gui.1.gz
        usr/share/applications/velmora-export.desktop usr/share/mime/packages/velmora-export.xml
        usr/share/doc/velmora-export/copyright usr/share/doc/velmora-export/changelog.Debian.gz)
for size in 16 24 32 48 64 128 256; do
  wanted+=("usr/share/icons/hicolor/${size}x$size/apps/velmora-export.png")
done
for file in "${wanted[@]}"; do
  grep -qxF "./$file" <<<"$contents" || { echo "check-package: $deb lacks /$file" >&2; exit 1; }
done

# The desktop entry as installed: any error, warning or hint fails (one
# for more than one main category, say: the menu would show it twice).
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$unpacked" ./usr/share/applications/velmora-export.desktop
said=$(desktop-file-validate "$unpacked/usr/share/applications/velmora-export.desktop" 2>&1) && [ -z "$said" ] ||
  { echo "check-package: the desktop entry of $deb: ${said:-desktop-file-validate failed}" >&2; exit 1; }

depends=$(dpkg-deb --field "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for library in libc6 libstdc++6 libqt6widgets6; do
  grep -qxF "$library" <<<"$names" || { echo "check-package: $deb does not depend on $library: $depends" >&2; exit 1; }
done

# The dialog's texts need a Japanese font (boxes without one), and its file
# dialogs Qt's own translations (English on a Japanese desktop without them).
recommends=$(dpkg-deb --field "$deb" Recommends)
for wanted in fonts-ipafont-gothic qt6-translations-l10n; do
  grep -qw "$wanted" <<<"$recommends" ||
    { echo "check-package: $deb does not recommend $wanted: '$recommends'" >&2; exit 1; }
done

lintian --fail-on error "$deb"
echo "check-package: $deb holds both programs, the manual pages (English and Japanese), the desktop entry (desktop-file-validate clean), the file type and the icon in 7 sizes;"
echo "check-package: depends on $depends; lintian found no errors"
