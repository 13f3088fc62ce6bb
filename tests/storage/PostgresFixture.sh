#!/usr/bin/env bash
# Starts (start STATE) or stops (stop STATE) a private PostgreSQL server for the database
# tests. STATE is a file in the build tree: it gets the port and the data directory, or a
# line "skip: why" when PostgreSQL cannot run on this machine.
set -u
action=$1
state=$2

stop() {
  [ -f "$state" ] || return 0
  dir=$(sed -n 's/^dir=//p' "$state")
  run=$(sed -n 's/^run=//p' "$state")
  bindir=$(sed -n 's/^bin=//p' "$state")
  if [ -n "$dir" ] && [ -d "$dir/data" ]; then
    $run "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  [ -n "$dir" ] && rm -rf "$dir"
  rm -f "$state"
}

if [ "$action" = stop ]; then
  stop
  exit 0
fi

stop
mkdir -p "$(dirname "$state")"
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "skip: PostgreSQL is not installed" >"$state"
  echo "PostgreSQL is not installed: the PostgreSQL cases are skipped"
  exit 0
fi
run=""
if [ "$(id -u)" -eq 0 ]; then
  if ! id postgres >/dev/null 2>&1; then
    echo "skip: running as root and there is no postgres user" >"$state"
    echo "running as root without a postgres user: the PostgreSQL cases are skipped"
    exit 0
  fi
  run="runuser -u postgres --"
fi

# As root the server's user must reach the directory: the build tree may lie below a
# private home, so the system's temporary directory is used then.
if [ -n "$run" ]; then dir=$(env -u TMPDIR mktemp -d -t pdesk-pg.XXXXXX); else dir=$(mktemp -d -t pdesk-pg.XXXXXX); fi
chmod 755 "$dir"
password="pdesk-test-$$"
printf '%s\n' "$password" >"$dir/pwfile"
[ -n "$run" ] && chown -R postgres "$dir"
{
  echo "dir=$dir"
  echo "run=$run"
  echo "bin=$bindir"
} >"$state"

export LANG=C.UTF-8 LC_ALL=C.UTF-8
if ! $run "$bindir/initdb" -D "$dir/data" -E UTF8 --auth=scram-sha-256 -U pdesk --pwfile="$dir/pwfile" >"$dir/initdb.log" 2>&1; then
  cat "$dir/initdb.log"
  stop
  exit 1
fi

for attempt in 1 2 3 4 5 6 7 8 9 10; do
  port=$((20000 + (RANDOM % 30000)))
  # A port someone answers on is taken.
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then continue; fi
  if $run "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null 2>&1; then
    {
      echo "port=$port"
      echo "user=pdesk"
      echo "password=$password"
    } >>"$state"
    echo "PostgreSQL runs on 127.0.0.1:$port"
    exit 0
  fi
  grep -q "could not bind\|already in use" "$dir/server.log" 2>/dev/null || break
done
echo "PostgreSQL did not start:"
cat "$dir/server.log" 2>/dev/null
stop
exit 1
