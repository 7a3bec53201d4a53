#!/usr/bin/env bash
# ./run's demo start, twice on one data folder: the service and the mail server come up on
# loopback, the client paints its login page (--exit-when-shown) and ends with 0, both
# helpers are stopped afterwards, and the second start keeps the data and its password.
# A third start stays up while a recovery code is asked for: the service mails it to the
# local mail server, and the client is given no mail settings.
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

log="$data/run.out"
VELUNDA_RUN_SKIP_BUILD=1 VELUNDA_DEMO_DATA="$data" QT_QPA_PLATFORM=offscreen \
  "$source_dir/scripts/run-demo" > "$log" 2>&1 < /dev/null &
run_pid=$!
client_pid=""
for _ in $(seq 1 300); do
  for stat in /proc/[0-9]*/stat; do
    read -r pid comm _ ppid _ < "$stat" 2>/dev/null || continue
    if [ "$ppid" = "$run_pid" ] && [ "$comm" = "(velunda)" ]; then client_pid=$pid; fi
  done
  [ -n "$client_pid" ] && break
  kill -0 "$run_pid" 2>/dev/null || fail "the demo ended early: $(cat "$log")"
  sleep 0.1
done
[ -n "$client_pid" ] || fail "no client started: $(cat "$log")"
ended() { kill "$client_pid" 2>/dev/null || true; wait "$run_pid" 2>/dev/null || true; }
url=$(sed -n 's/^  service      \(https:[^ ]*\).*/\1/p' "$log")
answer=$(/usr/bin/python3 - "$url" "$data/service-ca.pem" <<'PY'
import ssl, sys, urllib.request
context = ssl.create_default_context(cafile=sys.argv[2])
reply = urllib.request.urlopen(sys.argv[1] + "/solicitarCodigoRecuperacion.php",
                               b"correoElectronicoUsuario=cajero%40velunda.test", context=context)
print(reply.read().decode(), end="")
PY
) || { ended; fail "the service could not be asked for a code"; }
[ "$answer" = positivo ] || { ended; fail "asking for a code answered: $answer"; }
mailed=""
for _ in $(seq 1 200); do
  if grep -q 'El codigo para para recuperar su contraseña es: [1-9][0-9]\{9\}' "$data/mails.txt" 2>/dev/null; then
    mailed=yes; break
  fi
  sleep 0.1
done
client_env=$(tr '\0' '\n' < "/proc/$client_pid/environ")
ended
[ -n "$mailed" ] || fail "the service mailed no code: $(cat "$data/server.log")"
! grep -q '^VELUNDA_SMTP_' <<<"$client_env" || fail "the client was given mail settings"
echo "run-demo: 3 passed, 0 failed"
