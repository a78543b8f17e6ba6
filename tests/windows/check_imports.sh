#!/bin/sh
# Checks that each Windows program imports only DLLs that every Windows
# installation has, so that a copied .exe runs without anything installed
# beside it (the C++ runtime, libgcc and winpthreads must be linked in).
# Usage: check_imports.sh OBJDUMP PROGRAM.exe...
set -eu
objdump=$1
shift
[ $# -gt 0 ] || { echo "check_imports: no programs given" >&2; exit 2; }
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$dlls" ] || { echo "$program: no imports found (not a Windows program?)" >&2; status=1; continue; }
  for dll in $dlls; do
    case $(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]') in
      kernel32.dll | user32.dll | gdi32.dll | comdlg32.dll | comctl32.dll | shell32.dll | advapi32.dll | \
      ole32.dll | oleaut32.dll | shlwapi.dll | uxtheme.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll) ;;
      *) echo "$program imports $dll, which Windows does not ship" >&2; status=1 ;;
    esac
  done
  echo "$program: $(echo $dlls)"
done
exit $status
