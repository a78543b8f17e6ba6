#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg, apt and the service
# tools: it installs only what the goal's set lacks, stops and disables the
# system's Dovecot when this run installed it (also when the installation
# failed half-way, also when a removed Dovecot's configuration was left),
# and leaves alone a Dovecot that was there before.
#   install_deps_services_test.sh scripts/install-deps.sh WORK_FOLDER
set -euo pipefail
script=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bin"
state=$work/state log=$work/log
export FAKE_STATE=$state FAKE_LOG=$log

# dpkg's state: one line a package, "NAME STATUS" (installed, half-configured, config-files).
cat >"$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
format=${2#-f=} package=$3
status=$(awk -v p="$package" '$1 == p {print $2}' "$FAKE_STATE")
[ -n "$status" ] || { echo "dpkg-query: no packages found matching $package" >&2; exit 1; }
case $format in
  '${Status}') [ "$status" = config-files ] && echo "deinstall ok config-files" || echo "install ok $status" ;;
  *) echo "$status" ;;
esac
EOF
# Installs by writing the state; with FAKE_APT_FAIL, leaves them half set up and fails.
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
[ "$1" = install ] || exit 0
shift 4
echo "apt-get install $*" >>"$FAKE_LOG"
status=installed
[ -z "${FAKE_APT_FAIL:-}" ] || status=half-configured
for p in "$@"; do
  grep -v "^$p " "$FAKE_STATE" >"$FAKE_STATE.new" || true
  echo "$p $status" >>"$FAKE_STATE.new"
  mv "$FAKE_STATE.new" "$FAKE_STATE"
done
[ -z "${FAKE_APT_FAIL:-}" ] || exit 100
EOF
for tool in service update-rc.d systemctl localedef; do
  printf '#!/bin/sh\necho "%s $*" >>"$FAKE_LOG"\n' "$tool" >"$work/bin/$tool"
done
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
printf '#!/bin/sh\nprintf "C.utf8\\nja_JP.utf8\\nde_DE.utf8\\n"\n' >"$work/bin/locale"
chmod +x "$work/bin/"*

status=0
fail() {
  echo "install-deps services, $*" >&2
  status=1
}

# case, goal, packages there before (NAME:STATUS ...), whether apt fails,
# whether Dovecot must be stopped.
check() {
  local name=$1 goal=$2 before=$3 apt_fails=$4 stopped=$5
  : >"$log"
  "$script" --list "$goal" | sed 's/$/ installed/' >"$state"
  local entry
  for entry in dovecot-core dovecot-imapd; do
    grep -v "^$entry " "$state" >"$state.new" || true
    mv "$state.new" "$state"
  done
  for entry in $before; do
    echo "${entry%%:*} ${entry#*:}" >>"$state"
  done
  local code=0
  PATH="$work/bin:$PATH" FAKE_APT_FAIL=$apt_fails "$script" "$goal" >"$work/out" 2>&1 || code=$?
  if [ -n "$apt_fails" ]; then
    [ "$code" -ne 0 ] || fail "$name: the failed installation was reported as a success"
  else
    [ "$code" -eq 0 ] || { fail "$name: exit code $code"; cat "$work/out" >&2; }
  fi
  local said=no
  grep -qE '^(service dovecot stop|systemctl disable --now dovecot.service dovecot.socket)$' "$log" && said=yes
  [ "$said" = "$stopped" ] || { fail "$name: Dovecot stopped: $said, expected $stopped; the tools were called so:"; cat "$log" >&2; }
  echo "install-deps services, $name: Dovecot stopped: $said"
}

check "Dovecot new" test "" "" yes
check "Dovecot new, installation failed" test "" 1 yes
check "a removed Dovecot's configuration left" test "dovecot-core:config-files" "" yes
check "Dovecot there before" test "dovecot-core:installed" "" no
check "Dovecot there before, installation failed" test "dovecot-core:installed" 1 no
check "Dovecot not in the goal" run "cmake:config-files" "" no

# Only what the goal's set lacks is installed, and nothing when it lacks nothing.
"$script" --list run | sed '/^cmake$/d; /^qt6-base-dev$/d; s/$/ installed/' >"$state"
: >"$log"
PATH="$work/bin:$PATH" "$script" run >/dev/null
asked=$(sed -n 's/^apt-get install //p' "$log")
[ "$asked" = "cmake qt6-base-dev" ] || fail "run with cmake and qt6-base-dev missing: installed '$asked'"
: >"$log"
PATH="$work/bin:$PATH" "$script" run >/dev/null
[ ! -s "$log" ] || { fail "run with nothing missing called:"; cat "$log" >&2; }
[ "$status" -eq 0 ] && echo "install-deps services: as expected"
exit "$status"
