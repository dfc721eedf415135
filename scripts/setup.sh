#!/usr/bin/env bash
# Installs every Debian package QuenorFB needs to build, run and test.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # toolchain
  cmake g++ make pkg-config git
  # Qt 6 (widgets, SQL, test) and its two SQL drivers (only "recommended" by Qt, so named here)
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  # charts of the division report in the window (Qt Charts' CMake package needs Qt OpenGL's)
  qt6-charts-dev libqt6opengl6-dev
  # Qt's own Chinese texts for standard buttons and dialogs
  qt6-translations-l10n
  # workbooks
  libxlsxwriter-dev libfreexl-dev libzip-dev libpugixml-dev libexpat1-dev zlib1g-dev
  # network, crypto, databases
  libcurl4-openssl-dev libsodium-dev libsqlite3-dev libpq-dev postgresql
  # pronunciation data (Unihan), CJK font, headless display
  unicode-data fonts-wqy-microhei xvfb xauth
  # tests: GoogleTest, independent workbook readers/writers, a local FTP server
  libgtest-dev libgmock-dev python3 python3-openpyxl python3-xlrd python3-xlwt python3-pyftpdlib
  # the parents' look-up page is tried in a real browser, offline
  chromium chromium-driver python3-selenium
  # tests: the printed PDFs read back (pdftotext) and rendered (pdftoppm)
  poppler-utils
  # 分班巧手 reads Access files through the mdbtools programs
  mdbtools
  # sanitizer runtime and fuzzing (clang's libFuzzer)
  clang libclang-rt-14-dev
  # the Debian package (scripts/package-test.sh): CPack's library dependencies need file and
  # dpkg-shlibdeps, lintian checks the package, xwininfo sees the installed program's windows
  dpkg-dev file lintian x11-utils
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
