#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a user's system would see it: the program
# answers --version through bin/, finds its adapter library and closes cleanly on SIGTERM, the desktop
# entry and metainfo validate, and cpack builds a Debian package that holds every piece.
# Usage: install_test.sh <build folder> <bus simulator program> <the project's version>
set -euo pipefail
build=$1
bussim=$2
version=$3
work=$(mktemp -d /tmp/kp36-install-test.XXXXXX)
sim_pid=""
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# --version through the link in bin/, with no display and no settings folder touched.
printed=$(env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$prefix/bin/kp36" --version)
[ "$printed" = "kp36 $version" ] || fail "--version printed '$printed'"
[ ! -e "$work/config" ] || fail "--version touched the settings folder"

# The installed program binds its library and finds the simulated sensor on COM8: it starts, and a
# SIGTERM closes it the normal way (exit code 0, settings written with the port).
mkdir -p "$work/config/kp36" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\kp36\\GENERAL]\n"PORT"=dword:00000008\n' \
    >"$work/config/kp36/settings.reg"
mkfifo "$work/simctl"
"$bussim" "$work/sim" <"$work/simctl" >"$work/sim.log" 2>&1 &
sim_pid=$!
exec 3>"$work/simctl" # keeps the simulator's input open
for _ in $(seq 50); do [ -e "$work/sim" ] && break; sleep 0.1; done
LANGUAGE=ru QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/runtime" KP36_PORTS="COM8=$work/sim" "$prefix/bin/kp36" >"$work/kp36.log" 2>&1 &
kp36_pid=$!
# The search on COM8 takes about two seconds; the settings file is written once it is over.
sleep 4
kill -TERM "$kp36_pid"
status=0
wait "$kp36_pid" || status=$?
[ "$status" -eq 0 ] || { cat "$work/kp36.log" >&2; fail "the installed program ended with $status"; }
grep -q '"PORT"=dword:00000008' "$work/config/kp36/settings.reg" || fail "settings not written at closing"
exec 3>&-

# The desktop files as the desktop's tools read them.
desktop-file-validate "$prefix/share/applications/org.example.kp36.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.example.kp36.metainfo.xml" >/dev/null

# The Debian package.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/kp36_"$version"_*.deb)
listing=$(dpkg-deb -c "$deb")
for path in ./usr/lib/kp36/kp36 ./usr/lib/kp36/libKP36Kernel.so ./usr/lib/kp36/libKP36Publishing.so ./usr/bin/kp36 \
    ./usr/share/applications/org.example.kp36.desktop \
    ./usr/share/icons/hicolor/scalable/apps/org.example.kp36.svg \
    ./usr/share/icons/hicolor/48x48/apps/org.example.kp36.png \
    ./usr/share/metainfo/org.example.kp36.metainfo.xml ./usr/lib/systemd/user/kp36-headless.service; do
    grep -qF " $path" <<<"$listing" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks the Qt libraries: $depends"
grep -q 'fonts-liberation2' <<<"$depends" || fail "Depends lacks the fonts: $depends"
# The publishing plugin's libraries, which only the plugin links.
grep -q 'libmosquitto1' <<<"$depends" || fail "Depends lacks the broker library: $depends"
grep -q 'libqt6keychain1' <<<"$depends" || fail "Depends lacks the keyring library: $depends"
echo "installed, validated and packaged: $(basename "$deb")"
