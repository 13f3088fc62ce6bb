#!/bin/sh
# Runs the credential store's round trip in a session bus and keyring of its own, under a
# home directory in the build tree: the user's keyring is never touched.
# Usage: CredentialStoreSession.sh <state directory> <test binary> [<test filter>]
state=$1
binary=$2
filter=${3:-CredentialStoreSession.*}
command -v dbus-run-session >/dev/null 2>&1 || { echo "SKIP: no dbus-run-session"; exit 0; }
command -v gnome-keyring-daemon >/dev/null 2>&1 || { echo "SKIP: no gnome-keyring-daemon"; exit 0; }
rm -rf "$state"
mkdir -p "$state/home" "$state/data" "$state/config" "$state/cache" "$state/runtime" || exit 1
chmod 700 "$state/runtime"
export HOME="$state/home" XDG_DATA_HOME="$state/data" XDG_CONFIG_HOME="$state/config"
export XDG_CACHE_HOME="$state/cache" XDG_RUNTIME_DIR="$state/runtime" PD_PRIVATE_KEYRING=1
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
# The keyring runs in the foreground so that it can be stopped with the session: left to
# itself it outlives a bus it had not joined yet.
exec dbus-run-session -- sh -c '
  printf pw | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring=$!
  i=0
  while [ $i -lt 50 ] && ! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
    sleep 0.1
    i=$((i + 1))
  done
  "$1" --gtest_filter="$2"
  rc=$?
  kill $keyring 2>/dev/null
  wait $keyring 2>/dev/null
  exit $rc' sh "$binary" "$filter"
