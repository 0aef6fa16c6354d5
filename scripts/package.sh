#!/usr/bin/env bash
# The Debian package (CPack): builds it and checks it with lintian (no
# errors allowed). With --install it also installs it on this machine (as
# root) and runs the installed programs against the demo database: the
# doctor with the installed scale simulator, and the host program opening
# the production list offscreen.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
bash "$here/build.sh"
rm -f "$DEBONING_BUILD"/deboning-station_*.deb
(cd "$DEBONING_BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$DEBONING_BUILD"/deboning-station_*.deb)
lintian --fail-on error --suppress-tags no-manual-page,maintscript-calls-ldconfig "$deb"
echo "package: $deb, lintian clean of errors"
[ "${1:-}" = --install ] || exit 0

apt-get install -y -qq --reinstall "$deb" >/dev/null
bash "$here/db.sh" start
bash "$here/db.sh" demo
source "$DEBONING_PGDIR/env"
export PGHOST PGPORT PGDATABASE="$DEBONING_DEMO_DB" PGUSER="$DEBONING_DB_USER" PGPASSWORD="$DEBONING_DB_PASSWORD"
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
# The demo station's devices, as the demo has them: the scale on
# 127.0.0.1:9101 and the serial reader on /tmp/deboning-reader-tty (a
# running demo's own simulators will do as well).
/usr/bin/scale-sim --tcp 9101 --end 3 --weights 12.5 >"$work/scale-sim.log" 2>&1 &
mkfifo "$work/reader-in"
exec 3<>"$work/reader-in"
/usr/bin/reader-sim --link /tmp/deboning-reader-tty <&3 >"$work/reader-sim.log" 2>&1 &
sleep 0.5
/usr/bin/deboning-doctor --terminal DEMO-DESOSSA --printer "file:$work/test.prn"
/usr/bin/terva-host --auto "wait:500;dump;close" >"$work/host.txt"
grep -q "F_PesagemDesossa" "$work/host.txt" || { echo "package: the installed host did not open the list" >&2; cat "$work/host.txt" >&2; exit 1; }
echo "package: installed programs ran on the demo database"
