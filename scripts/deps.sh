#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need, when any is missing.
set -euo pipefail

packages=(
    # The build.
    cmake ninja-build g++ ccache
    qt6-base-dev qt6-multimedia-dev
    # The English translation: lupdate and lrelease, and their CMake functions.
    qt6-tools-dev qt6-l10n-tools
    libgtest-dev libbenchmark-dev
    # The program: Qt's own dialogs in Russian, the interface font.
    qt6-translations-l10n fonts-liberation2
    # Publishing to an MQTT broker; the tests start a broker of their own from the mosquitto package.
    libmosquitto-dev mosquitto
    # The export for Prometheus: its endpoint on Qt HTTP Server (whose CMake package wants the WebSockets
    # one, which Debian 12 does not pull in); the tests scrape it with curl and check
    # the text with Prometheus's promtool (the prometheus package; no service of it is started).
    qt6-httpserver-dev qt6-websockets-dev curl prometheus
    # The MQTT password in the desktop's keyring; the tests start a keyring daemon of their own on a
    # private session bus (gnome-keyring, dbus), and secret-tool helps to look into one by hand.
    qtkeychain-qt6-dev gnome-keyring dbus libsecret-tools
    # The tests: the ru_RU locale (below); cpack, dpkg-shlibdeps and the desktop file checkers of the
    # install test.
    locales dpkg-dev file desktop-file-utils appstream
    # CI: formatting and static checks.
    clang-format clang-tidy
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so the tests can show that numbers keep their point.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    "${sudo_cmd[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || echo "note: could not generate ru_RU.UTF-8"
fi
