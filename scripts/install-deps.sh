#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need,
# but only those that are missing, so that a ready machine is left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev            # unit tests
  clang libclang-rt-14-dev  # the libFuzzer target
  clang-format git        # the format check
  qt6-base-dev            # the dialog and its tests
  fonts-ipafont-gothic    # Japanese text in the dialog
  qt6-translations-l10n   # the toolkit's own texts (file dialogs) in the user's language
  time bc                 # the benchmark: peak memory, arithmetic
  mutt procmail python3   # mail readers that must open the mboxrd output
  mblaze                  # Maildir tools that must open the maildir output
  dovecot-core dovecot-imapd  # Dovecot: doveadm and an IMAP server over the outputs
  notmuch                 # indexes the maildir output
  locales tzdata          # non-English locales and a summer-time zone for the date tests
  groff-base man-db       # the manual pages, rendered by their test
  dpkg-dev file lintian   # the Debian package: its dependencies, and its check
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64  # the Windows programs
  googletest              # GoogleTest's sources, built for Windows
  wine64                  # the Windows tests
  xvfb xauth xdotool x11-utils imagemagick  # the dialogs' real-window tests (the Win32 one under Wine)
  python3-xlib            # the real-window tests: pings, covering and closing a window
  fonts-wine              # Marlett: the caption buttons of the frame Wine draws in the screenshot
  zip                     # the Windows download
  util-linux              # setpriv: a batch test runs as an ordinary user
)

# The locales the date tests run under.
locales_wanted=(ja_JP de_DE)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

make_locales() {
  for l in "${locales_wanted[@]}"; do
    locale -a 2>/dev/null | grep -qix "$l.utf8" && continue
    echo "Generating locale $l.UTF-8"
    $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
  done
}

# Installing Dovecot starts the system's mail server, listening on every
# interface. The tests start a Dovecot of their own; the system's is
# stopped and disabled again, when this script installed it.
stop_system_dovecot() {
  if [ -d /run/systemd/system ]; then
    $sudo systemctl disable --now dovecot.service dovecot.socket || echo "could not stop the system's dovecot" >&2
  elif [ -x /etc/init.d/dovecot ]; then
    { $sudo invoke-rc.d dovecot stop && $sudo update-rc.d dovecot disable; } ||
      echo "could not stop the system's dovecot" >&2
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  [[ " ${missing[*]} " == *" dovecot-core "* ]] && stop_system_dovecot
fi
make_locales
