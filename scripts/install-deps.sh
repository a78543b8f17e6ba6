#!/usr/bin/env bash
# Installs the Debian packages a goal needs, but only those that are
# missing, so that a ready machine is left alone.
#
#   scripts/install-deps.sh [run|package|bench|test]   install the goal's set (test, every set, by default)
#   scripts/install-deps.sh --list GOAL                 print the goal's set, one package a line
#
# run is building the release preset and running the programs (make run);
# package adds making the Debian package, bench the benchmark, and test
# everything make test runs.
set -euo pipefail

# Each package is named once, in the set of the first goal that needs it.
run_set=(
  cmake ninja-build g++ make pkg-config
  git                     # the configure takes the last commit's time for the files it makes
  qt6-base-dev            # the dialog
  fonts-ipafont-gothic    # Japanese text in the dialog
  qt6-translations-l10n   # the toolkit's own texts (file dialogs) in the user's language
  python3                 # the build turns po/ja.po into the programs' table of Japanese texts
)
package_set=(
  dpkg-dev file           # CPack's Debian package: the dependencies read from the programs
)
bench_set=(
  time bc                 # peak memory, arithmetic
  mblaze                  # mdeliver, timed against the maildir output
)
test_set=(
  libgtest-dev            # unit tests
  clang libclang-rt-14-dev  # the libFuzzer target
  clang-format            # the format check
  mutt neomutt procmail   # mail readers that must open the mboxrd output
  dovecot-core dovecot-imapd  # Dovecot: doveadm and an IMAP server over the outputs
  notmuch                 # indexes the maildir output
  thunderbird             # opens the mboxrd, eml and maildir outputs, headless, driven over Marionette
  locales tzdata          # non-English locales and a summer-time zone for the date tests
  groff-base man-db       # the manual pages, rendered by their test
  gettext                 # msgfmt: the check of the translators' file po/ja.po
  lintian desktop-file-utils  # the package check: the package, its desktop entry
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

# Installing these packages starts a system service: the package, then the
# service's name (its systemd units NAME.service and NAME.socket, its init
# script /etc/init.d/NAME). Dovecot's mail server listens on every
# interface; the tests start a Dovecot of their own.
service_packages=(dovecot-core:dovecot)

usage() {
  echo "usage: $0 [run|package|bench|test] | --list run|package|bench|test" >&2
  exit 2
}

# The packages of a goal, one a line.
goal_set() {
  local sets
  case $1 in
    run) sets=(run_set) ;;
    package) sets=(run_set package_set) ;;
    bench) sets=(run_set bench_set) ;;
    test) sets=(run_set package_set bench_set test_set) ;;
    *) echo "$0: no goal named '$1'" >&2; usage ;;
  esac
  local -n set
  for set in "${sets[@]}"; do
    printf '%s\n' "${set[@]}"
  done
}

if [ "${1:-}" = --list ]; then
  [ $# -eq 2 ] || usage
  goal_set "$2"
  exit 0
fi
[ $# -le 1 ] || usage
packages=$(goal_set "${1:-test}")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Whether dpkg holds anything of the package, even half set up.
unpacked() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) || return 1
  [ -n "$status" ] && [ "$status" != not-installed ] && [ "$status" != config-files ]
}

make_locales() {
  for l in "${locales_wanted[@]}"; do
    locale -a 2>/dev/null | grep -qix "$l.utf8" && continue
    echo "Generating locale $l.UTF-8"
    $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
  done
}

stop_service() {
  local name=$1
  echo "Stopping and disabling the system's $name, which this script installed"
  if [ -d /run/systemd/system ]; then
    $sudo systemctl disable --now "$name.service" "$name.socket" || echo "could not stop the system's $name" >&2
  else
    # service, not invoke-rc.d: a policy that kept the package from
    # starting the service must not keep this from stopping it.
    $sudo service "$name" stop || echo "could not stop the system's $name" >&2
    $sudo update-rc.d "$name" disable || echo "could not disable the system's $name" >&2
  fi
}

# The services of packages that were not there before this run, whether
# they were asked for or pulled in, and whether the installation went
# through or stopped half-way: a service this script installed is never
# left running, one that was there before is left alone.
new_services=()
stop_new_services() {
  local entry
  for entry in ${new_services[@]+"${new_services[@]}"}; do
    unpacked "${entry%%:*}" && stop_service "${entry#*:}"
  done
  return 0
}

missing=()
for p in $packages; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  for entry in "${service_packages[@]}"; do
    unpacked "${entry%%:*}" || new_services+=("$entry")
  done
  trap stop_new_services EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
grep -qx locales <<<"$packages" && make_locales
exit 0
