#!/usr/bin/env bash
# The package sets of scripts/install-deps.sh: each goal's set holds the
# package of every program and file that goal's commands call, a goal has
# the sets of those it builds on, and the set of make run pulls in no test
# tool. Where dpkg knows the program or file (a machine set up for make
# test), its owner must be in the goal's set or what that set depends on,
# and the test tools must be outside what run's set depends on.
#   install_deps_sets_test.sh scripts/install-deps.sh
set -euo pipefail
script=$1
status=0
fail() {
  echo "install-deps sets: $*" >&2
  status=1
}

# What each goal calls: the goal, a program (or a file, by its path, * for
# the system's multiarch folder), the package that brings it.
needs="
run cmake cmake
run ninja ninja-build
run c++ g++
run make make
run /usr/lib/*/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake qt6-base-dev
run /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf fonts-ipafont-gothic
run /usr/share/qt6/translations/qtbase_ja.qm qt6-translations-l10n
package cpack cmake
package dpkg-shlibdeps dpkg-dev
package file file
bench /usr/bin/time time
bench bc bc
bench mdeliver mblaze
bench git git
test /usr/lib/*/libgtest.a libgtest-dev
test clang++ clang
test clang-format clang-format
test python3 python3
test mutt mutt
test neomutt neomutt
test formail procmail
test doveadm dovecot-core
test /usr/lib/dovecot/imap dovecot-imapd
test notmuch notmuch
test thunderbird thunderbird
test /usr/share/i18n/locales/ja_JP locales
test groff groff-base
test man man-db
test lintian lintian
test desktop-file-validate desktop-file-utils
test x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
test x86_64-w64-mingw32-windres binutils-mingw-w64-x86-64
test /usr/src/googletest/CMakeLists.txt googletest
test /usr/lib/wine/wine64 wine64
test xvfb-run xvfb
test xdotool xdotool
test import imagemagick
test /usr/share/wine/fonts/marlett.ttf fonts-wine
test zip zip
test setpriv util-linux
"
# The tools of the tests alone, never wanted by make run.
test_tools=$(awk '$1 == "test" {print $3}' <<<"$needs" | grep -vx -e python3 -e util-linux -e man-db -e groff-base)

declare -A set
for goal in run package bench test; do
  set[$goal]=$("$script" --list "$goal") || { fail "--list $goal failed"; continue; }
  [ -n "${set[$goal]}" ] || fail "$goal: an empty set"
  twice=$(sort <<<"${set[$goal]}" | uniq -d)
  [ -z "$twice" ] || fail "$goal names more than once: $twice"
done
if "$script" --list nothing >/dev/null 2>&1; then fail "--list of a goal that does not exist succeeded"; fi
if "$script" nothing >/dev/null 2>&1; then fail "a goal that does not exist was taken"; fi

# The packages of the second list that the first lacks.
lacking() { comm -13 <(sort -u <<<"$1") <(sort -u <<<"$2"); }

for pair in package:run bench:run test:package test:bench; do
  goal=${pair%%:*} under=${pair#*:}
  missing=$(lacking "${set[$goal]}" "${set[$under]}")
  [ -z "$missing" ] || fail "$goal lacks what $under needs: $missing"
done

while read -r goal thing package; do
  [ -n "$goal" ] || continue
  grep -qxF "$package" <<<"${set[$goal]}" || fail "$goal calls $thing, but its set lacks $package"
done <<<"$needs"
for tool in $test_tools; do
  if grep -qxF "$tool" <<<"${set[run]}"; then fail "run's set holds the test tool $tool"; fi
done

# The same against this machine's packages, where dpkg knows them.
closure() {
  apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $1 | grep -v '^ ' | sort -u
}
if command -v dpkg-query >/dev/null && command -v apt-cache >/dev/null; then
  declare -A reached
  for goal in run package bench test; do
    reached[$goal]=$(closure "${set[$goal]}")
  done
  checked=0
  while read -r goal thing package; do
    [ -n "$goal" ] || continue
    if [[ $thing == /* ]]; then
      path=$(compgen -G "$thing" | head -1) || path=""
    else
      path=$(command -v "$thing") || path=""
    fi
    [ -n "$path" ] || continue
    owner=$(dpkg-query -S "$(realpath "$path")" 2>/dev/null | head -1 | cut -d: -f1) || owner=""
    [ -n "$owner" ] || continue
    checked=$((checked + 1))
    grep -qxF "$owner" <<<"${reached[$goal]}" ||
      fail "$goal calls $thing, of $owner, which nothing in its set brings"
  done <<<"$needs"
  for tool in $test_tools; do
    if grep -qxF "$tool" <<<"${reached[run]}"; then fail "run's set pulls in the test tool $tool"; fi
  done
  echo "install-deps sets: $checked programs and files found with their packages"
fi
[ "$status" -eq 0 ] && echo "install-deps sets: each goal's set holds what it calls; run's holds no test tool"
exit "$status"
