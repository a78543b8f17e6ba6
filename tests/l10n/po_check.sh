#!/bin/sh
# The translators' file as gettext's own tool checks it (msgfmt -c: the
# header, the entries, the format of each): no warning, every entry
# translated and none fuzzy.
# Usage: po_check.sh PO...
set -eu
command -v msgfmt >/dev/null || { echo "msgfmt is not installed; scripts/install-deps.sh installs it (gettext)"; exit 1; }
status=0
for po in "$@"; do
  out=$(LC_ALL=C msgfmt -c --statistics -o /dev/null "$po" 2>&1) || status=1
  echo "$po: $out"
  case "$out" in *fuzzy* | *untranslated* | *warning* | *error*) status=1 ;; esac
done
exit $status
