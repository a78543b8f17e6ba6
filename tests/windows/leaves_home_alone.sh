#!/bin/sh
# Runs a test with HOME set to a new, empty folder, a stand-in for the
# account's home, and fails when the test left anything there: a test keeps
# what it makes (Wine's prefix, its menus and file types) in the build folder.
#
# usage: leaves_home_alone.sh STAND_IN_HOME COMMAND [ARGUMENT...]
set -u
home=$1
shift
rm -rf "$home"
mkdir -p "$home" || exit 1
status=0
HOME=$home "$@" || status=$?
left=$(find "$home" -mindepth 1 | head -n 20)
if [ -n "$left" ]; then
  echo "leaves_home_alone: the test left in HOME:" >&2
  echo "$left" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
