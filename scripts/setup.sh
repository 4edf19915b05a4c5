#!/usr/bin/env bash
# Installs the Debian packages Tintaro needs to build, test and run.
# Packages already present are not fetched again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build lld pkg-config python3 clang-format
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5serialport5-dev libqt5charts5-dev libqt5svg5-dev
  libqcustomplot-dev libeigen3-dev libbenchmark-dev
  qttranslations5-l10n fonts-wqy-microhei xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
