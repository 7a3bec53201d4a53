#!/usr/bin/env bash
# ./run's demo start, twice on one data folder: the service and the mail server come up on
# loopback, the client paints its login page (--exit-when-shown) and ends with 0, both
# helpers are stopped afterwards, and the second start keeps the data and its password.
set -euo pipefail
source_dir=${VELUNDA_SOURCE_DIR:?}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

start() {
  VELUNDA_RUN_SKIP_BUILD=1 VELUNDA_DEMO_DATA="$data" QT_QPA_PLATFORM=offscreen \
    "$source_dir/scripts/run-demo" --exit-when-shown < /dev/null
}

fail() { echo "FAIL: $*" >&2; exit 1; }

closed() {
  # true when nothing accepts connections on 127.0.0.1:$1
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

out=$(start) || fail "the demo did not end with 0"
grep -q "jefe (every profile)" <<<"$out" || fail "no user list in: $out"
url=$(sed -n 's/^  service      \(https:[^ ]*\).*/\1/p' <<<"$out")
smtp=$(sed -n 's/^  mail server  127.0.0.1:\([0-9]*\).*/\1/p' <<<"$out")
[ -n "$url" ] && [ -n "$smtp" ] || fail "no addresses in: $out"
closed "${url##*:}" || fail "the service still runs"
closed "$smtp" || fail "the mail server still runs"
[ -s "$data/velunda.db" ] || fail "no database"
[ -s "$data/service-ca.pem" ] && [ -s "$data/service-cert.pem" ] || fail "no service certificate"
password=$(cat "$data/demo-password")
[ "$(stat -c %a "$data/demo-password")" = 600 ] || fail "the password file is readable by others"

out=$(start) || fail "the second start did not end with 0"
[ "$(cat "$data/demo-password")" = "$password" ] || fail "the password changed"
echo "run-demo: 2 passed, 0 failed"
