#!/usr/bin/env bash
# Checks the Debian package that `make package` made: the files it must
# hold, the dependencies read from the programs, and lintian without errors.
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
for file in usr/bin/velmora-export usr/bin/velmora-export-gui \
            usr/share/man/man1/velmora-export.1.gz usr/share/man/man1/velmora-export-gui.1.gz \
            usr/share/applications/velmora-export.desktop usr/share/mime/packages/velmora-export.xml \
            usr/share/icons/hicolor/32x32/apps/velmora-export.png \
            usr/share/doc/velmora-export/copyright usr/share/doc/velmora-export/changelog.Debian.gz; do
  grep -qxF "./$file" <<<"$contents" || { echo "check-package: $deb lacks /$file" >&2; exit 1; }
done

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
echo "check-package: $deb holds both programs, the manual pages, the desktop entry, the file type and the icon;"
echo "check-package: depends on $depends; lintian found no errors"
