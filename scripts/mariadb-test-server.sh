#!/usr/bin/env bash
# A throwaway MariaDB server on loopback for the tests.
#   mariadb-test-server.sh start DIR   starts it and writes DIR/env (variables for the tests)
#   mariadb-test-server.sh stop DIR    stops it by its PID
#   mariadb-test-server.sh kill DIR    ends it at once (SIGKILL), as a crash would
#   mariadb-test-server.sh resume DIR  starts it again on its data and port
set -euo pipefail
command=${1:?start or stop}
dir=${2:?folder for the server}

start_server() {
  mariadbd --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$dir/mysqld.sock" --port="$(cat "$dir/port")" \
    --bind-address=127.0.0.1 --user=root --lower_case_table_names=1 --character-set-server=utf8mb4 \
    --pid-file="$dir/mysqld.pid" --skip-log-bin >>"$dir/server.log" 2>&1 &
  echo $! >"$dir/server.pid"
  for _ in $(seq 1 300); do
    mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e 'select 1' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the MariaDB test server in $dir did not start (see $dir/server.log)" >&2
  return 1
}

case "$command" in
start)
  rm -rf "$dir"
  # Each server keeps its temporary files in a folder of its own: servers set
  # up side by side in one TMPDIR trip over each other's temporary tables.
  mkdir -p "$dir/data" "$dir/odbc" "$dir/tmp"
  mariadb-install-db --no-defaults --auth-root-authentication-method=normal \
    --datadir="$dir/data" --tmpdir="$dir/tmp" --user=root >"$dir/install.log" 2>&1
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  echo "$port" >"$dir/port"
  start_server
  password=$(python3 -c 'import secrets; print(secrets.token_hex(12))')
  mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot <<SQL
CREATE USER 'velodrix_test'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON \`velodrix\\_%\`.* TO 'velodrix_test'@'127.0.0.1';
SQL
  driver=$(dpkg -L odbc-mariadb | grep -m1 'libmaodbc.so$')
  cat >"$dir/odbc/odbcinst.ini" <<INI
[MariaDB Unicode]
Driver=$driver
INI
  : >"$dir/odbc/odbc.ini"
  cat >"$dir/env" <<ENV
export ODBCSYSINI='$dir/odbc'
export VELODRIX_TEST_MYSQL='Driver={MariaDB Unicode};Server=127.0.0.1;Port=$port;Uid=velodrix_test;Pwd=$password;'
export VELODRIX_REQUIRE_MYSQL=1
ENV
  chmod 600 "$dir/env"
  ;;
stop)
  if [[ -f "$dir/server.pid" ]]; then
    pid=$(cat "$dir/server.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/server.pid"
  fi
  ;;
kill)
  if [[ -f "$dir/server.pid" ]]; then
    pid=$(cat "$dir/server.pid")
    kill -9 "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    rm -f "$dir/server.pid"
  fi
  ;;
resume)
  start_server
  ;;
*)
  echo "usage: $0 start|stop|kill|resume DIR" >&2
  exit 2
  ;;
esac
