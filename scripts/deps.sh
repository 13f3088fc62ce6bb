#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Quiet and idempotent: when everything is present it does nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql
  libicu-dev libsqlite3-dev sqlite3 unixodbc-dev unixodbc odbcinst libsqliteodbc odbc-postgresql postgresql
  xvfb xauth xdotool imagemagick poppler-utils
  fonts-dejavu-core fonts-wqy-microhei fonts-tlwg-loma-otf
  clang-14 libclang-rt-14-dev
  libsecret-1-dev libsecret-tools gnome-keyring dbus-daemon
  libsodium-dev libpq-dev
  gettext libgmock-dev libgtest-dev libbenchmark-dev
  libexpat1-dev libxml2-utils translate-toolkit
  qt6-l10n-tools
  lhasa desktop-file-utils iso-codes gzip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq -o DPkg::Lock::Timeout=300
$sudo apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}" >/dev/null
echo "deps: done"
