#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
#   KP36_PRESET=<preset>         the build to use (a preset of CMakePresets.json; default: default)
#   KP36_SUITES="<suite> ..."    build and run only these suites (a suite is named by its test executable,
#                                as kp36_add_test declares it), not everything
# Further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
preset="${KP36_PRESET:-default}"
read -r -a suites <<<"${KP36_SUITES:-}"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/kp36-runtime.XXXXXX)}"
chmod 0700 "$XDG_RUNTIME_DIR"
cmake --preset "$preset"
if [ ${#suites[@]} -eq 0 ]; then
    cmake --build --preset "$preset"
    ctest --preset "$preset" --no-tests=error "$@"
else
    # A suite's tests carry its name as their label (cmake/Kp36Test.cmake).
    cmake --build --preset "$preset" --target "${suites[@]}"
    ctest --preset "$preset" --no-tests=error --label-regex "^($(IFS='|'; echo "${suites[*]}"))\$" "$@"
fi
