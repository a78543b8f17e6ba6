#!/bin/sh
# The Windows download as make dist makes it: both programs (Windows
# executables, stripped, each naming its symbol file by a debug link), the
# README in Japanese and English naming the version, the licence, the way
# past SmartScreen and the block on a downloaded file, all in
# one folder named like the zip, its entries sorted and of one time; beside
# the zip its SHA-256 line and the symbol files that the links name.
# Usage: check_dist.sh SOURCE_DIR BUILD_DIR OBJDUMP OBJCOPY
set -eu
zip=$("$1/scripts/make-dist.sh" "$2")
python3 - "$zip" "$3" "$4" <<'PY'
import hashlib, os, subprocess, sys, tempfile, zipfile, zlib
path, objdump, objcopy = sys.argv[1:4]
folder = os.path.basename(path)[: -len(".zip")]
assert folder.startswith("velmora-export-") and folder.endswith("-windows-x64"), folder
version = folder[len("velmora-export-") : -len("-windows-x64")]
build = os.path.dirname(path)
symbols = os.path.join(build, folder + "-symbols")


def sections(program):
    out = subprocess.run([objdump, "-h", program], check=True, capture_output=True, text=True).stdout
    rows = [line.split() for line in out.splitlines()]
    found = [row[1] for row in rows if len(row) > 1 and row[0].isdigit()]
    assert ".text" in found, f"no sections read from {program}"
    return found


with zipfile.ZipFile(path) as z, tempfile.TemporaryDirectory() as unpacked:
    entries = z.namelist()
    assert entries == sorted(entries), entries
    assert len({info.date_time for info in z.infolist()}) == 1, [info.date_time for info in z.infolist()]
    names = sorted(n for n in entries if not n.endswith("/"))
    want = sorted(f"{folder}/{n}" for n in ("velmora-export.exe", "velmora-export-gui.exe", "README.txt", "LICENSE.txt"))
    assert names == want, names
    for exe in ("velmora-export.exe", "velmora-export-gui.exe"):
        program = z.extract(f"{folder}/{exe}", unpacked)
        assert open(program, "rb").read(2) == b"MZ", exe
        assert not [s for s in sections(program) if s.startswith(".debug")], f"{exe} is not stripped"
        link = os.path.join(unpacked, "link")
        subprocess.run([objcopy, "--dump-section", f".gnu_debuglink={link}", program, link + ".exe"], check=True)
        data = open(link, "rb").read()
        linked = data[: data.index(b"\0")].decode()
        assert linked == exe + ".debug", linked
        debug = os.path.join(symbols, linked)
        assert int.from_bytes(data[-4:], "little") == zlib.crc32(open(debug, "rb").read()), f"{debug} does not match {exe}"
        assert ".debug_info" in sections(debug), f"{debug} holds no symbols"
    readme = z.read(f"{folder}/README.txt").decode("utf-8-sig")
    assert "日本語" in readme and "English" in readme and "\r\n" in readme
    japanese, english = readme.split("English\r\n")
    assert version in japanese and version in english, "the README does not name the version in both halves"
    assert "LICENSE.txt" in japanese and "LICENSE.txt" in english, "the README names the licence in one half only"
    # A user of either half gets past the unsigned program's warnings by the
    # words Windows shows, and learns how to read the mail out of the .txt.
    for words in ("WindowsによってPCが保護されました", "「詳細情報」", "「実行」", "ブロックの解除", "--format mboxrd", "--deep"):
        for half, text in (("Japanese", japanese), ("English", english)):
            assert words in " ".join(text.split()), f"the README's {half} half does not say {words}"
    assert "MIT License" in z.read(f"{folder}/LICENSE.txt").decode()
digest = hashlib.sha256(open(path, "rb").read()).hexdigest()
assert open(path + ".sha256").read() == f"{digest}  {os.path.basename(path)}\n", "the .sha256 does not match"
print(f"{path}: {len(names)} files, sha256 {digest}")
PY
