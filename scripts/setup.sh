#!/usr/bin/env bash
# Installs the Debian packages that are missing, and those named as arguments. The other scripts call it.
set -euo pipefail

packages=(
    g++ cmake ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libqt6opengl6-dev
    libqcustomplot-dev libqcustomplot2.1-qt6
    libudev-dev fonts-liberation2 fonts-dejavu-core qt6-translations-l10n
    libgtest-dev libgmock-dev poppler-utils
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

as_root=(env DEBIAN_FRONTEND=noninteractive)
[ "$(id -u)" -eq 0 ] || as_root=(sudo "${as_root[@]}")
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
