#!/bin/sh
# Checks what Windows shows of each program (its properties, Explorer, the
# task bar) and how it starts it: the version information naming the
# program, this version and the copyright line of LICENSE (with ©), the
# manifest, and the icon, the same in every
# program (the dialog's). The console edition's manifest asks for the UTF-8
# code page where the system offers it and for paths past MAX_PATH, the
# dialog's for such paths too, and both name the systems they were made
# for. The resources are read back with windres, on Linux.
# Usage: check_resources.sh WINDRES VERSION "YEAR HOLDER" CONSOLE.exe DIALOG.exe
set -eu
windres=$1 version=$2 copyright=$3 console=$4 dialog=$5
status=0
complain() {
  printf '%s: %s\n' "$1" "$2" >&2
  status=1
}
numbers=$(echo "$version" | sed 's/\./, /g')
icons=""
for program in "$console" "$dialog"; do
  rc=$("$windres" -i "$program" -J coff -O rc) || { complain "$program" "no resources to read"; continue; }
  name=$(basename "$program")
  for wanted in "FILEVERSION $numbers, 0" "PRODUCTVERSION $numbers, 0" "VALUE \"FileVersion\", \"$version\"" \
    "VALUE \"ProductVersion\", \"$version\"" "VALUE \"OriginalFilename\", \"$name\"" "RT_GROUP_ICON" "RT_MANIFEST" \
    "VALUE \"LegalCopyright\", L\"Copyright \\251 $copyright\"" \
    "supportedOS Id=\"\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"\""; do
    printf '%s\n' "$rc" | grep -qF -- "$wanted" || complain "$program" "no $wanted"
  done
  printf '%s\n' "$rc" | grep -q 'VALUE "FileDescription", "..*"' || complain "$program" "no FileDescription"
  # The icon's images, the same in every program.
  these=$(printf '%s\n' "$rc" | sed -n '/RT_ICON/,/^END/p')
  [ -n "$these" ] || complain "$program" "no icon"
  if [ -z "$icons" ]; then icons=$these; elif [ "$these" != "$icons" ]; then complain "$program" "another icon"; fi
done
long_paths='<longPathAware xmlns=""http://schemas.microsoft.com/SMI/2016/WindowsSettings"">true</longPathAware>'
rc=$("$windres" -i "$console" -J coff -O rc)
for wanted in '<activeCodePage xmlns=""http://schemas.microsoft.com/SMI/2019/WindowsSettings"">UTF-8</activeCodePage>' \
  "$long_paths"; do
  printf '%s\n' "$rc" | grep -qF -- "$wanted" || complain "$console" "manifest without $wanted"
done
# The dialog takes the same names as the console edition, paths past MAX_PATH too.
"$windres" -i "$dialog" -J coff -O rc | grep -qF -- "$long_paths" || complain "$dialog" "manifest without $long_paths"
[ "$status" -eq 0 ] && echo "check_resources: $console and $dialog: version $version, Copyright © $copyright, manifests, one icon"
exit "$status"
