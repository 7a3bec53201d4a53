#!/usr/bin/env bash
# The title the window system shows for the main window is exactly its caption: the client
# runs on a virtual X display and the display's window tree is read back.
set -euo pipefail
client=${1:?client binary}
command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null || { echo "xvfb-run or xwininfo missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/probe.sh" <<'PROBE'
#!/usr/bin/env bash
client=$1 out=$2
VELUNDA_SERVER_BASE_URL=http://127.0.0.1:9 QT_QPA_PLATFORM=xcb "$client" &
pid=$!
names=""
for _ in $(seq 1 100); do
  names=$(xwininfo -root -tree 2>/dev/null | grep -o '"[^"]*"' || true)
  if grep -q 'Gesti' <<<"$names"; then break; fi
  sleep 0.1
done
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
printf '%s\n' "$names" > "$out"
PROBE
HOME="$work" XDG_CONFIG_HOME="$work" xvfb-run -a bash "$work/probe.sh" "$client" "$work/names.txt"

grep -qx '"Sistema de Gestión de Folders"' "$work/names.txt" \
  || { echo "FAIL: no window titled exactly 'Sistema de Gestión de Folders' in:" >&2; cat "$work/names.txt" >&2; exit 1; }
if grep -q 'Departamento de Velunda' "$work/names.txt"; then
  echo "FAIL: the application title was appended to a caption:" >&2; cat "$work/names.txt" >&2; exit 1
fi
echo "window title: 1 passed"
