#!/bin/sh
# The Windows download as make dist makes it: both programs (Windows
# executables), the README in Japanese and English, the licence, all in one
# folder named like the zip.
# Usage: check_dist.sh SOURCE_DIR BUILD_DIR
set -eu
zip=$("$1/scripts/make-dist.sh" "$2")
python3 - "$zip" <<'PY'
import os, sys, zipfile
path = sys.argv[1]
folder = os.path.basename(path)[: -len(".zip")]
assert folder.startswith("velmora-export-") and folder.endswith("-windows-x64"), folder
with zipfile.ZipFile(path) as z:
    names = sorted(n for n in z.namelist() if not n.endswith("/"))
    want = sorted(f"{folder}/{n}" for n in ("velmora-export.exe", "velmora-export-gui.exe", "README.txt", "LICENSE.txt"))
    assert names == want, names
    for exe in ("velmora-export.exe", "velmora-export-gui.exe"):
        assert z.read(f"{folder}/{exe}")[:2] == b"MZ", exe
    readme = z.read(f"{folder}/README.txt").decode("utf-8-sig")
    assert "日本語" in readme and "English" in readme and "\r\n" in readme
    assert "MIT License" in z.read(f"{folder}/LICENSE.txt").decode()
print(f"{path}: {len(names)} files")
PY
