#!/usr/bin/env bash
# The Debian package, built from an existing build folder and tried as installed:
#   1. `cpack -G DEB` (reuses the build; only the package is made) and lintian (no errors);
#   2. `dpkg -x` into a scratch root, the build folder renamed so nothing can reach it;
#   3. the installed quenorfb divides the sample intake (a fresh home: the embedded store and
#      the local profile are made there), the installed QuenorFB on a virtual display must
#      reach its login window (登录) and is then ended.
# Usage: scripts/package-test.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)

echo "== package: cpack"
rm -f "$build"/quenorfb_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quenorfb_*.deb)
echo "$(basename "$deb"): $(du -h "$deb" | cut -f1)"
dpkg-deb --field "$deb" Depends

# Removing the package must leave the users' stores and settings (in their home folders) alone:
# no maintainer scripts, nothing outside /usr.
if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Eq '(preinst|postinst|prerm|postrm)$'; then
  echo "package test: the package carries maintainer scripts" >&2; exit 1
fi
if dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '^\./usr/' | grep -qv '^\./$'; then
  echo "package test: the package installs outside /usr" >&2; exit 1
fi

echo "== package: lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"

scratch=$(mktemp -d /tmp/quenorfb-package.XXXXXX)
away="$build.out-of-reach"
gui_pid=""
restore() {
  if [ -n "$gui_pid" ]; then kill "$gui_pid" 2>/dev/null || true; fi
  if [ -d "$away" ]; then mv "$away" "$build"; fi
  rm -rf "$scratch"
}
trap restore EXIT
dpkg -x "$deb" "$scratch/root"
cp data/samples/intake.xlsx "$scratch/intake.xlsx"
mv "$build" "$away"

# The installed programs, a home of their own, no path into the source or build tree.
bin="$scratch/root/usr/bin"
run_installed() {
  env -C "$scratch" -i HOME="$scratch/home" PATH="$bin:/usr/bin:/bin" LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$scratch/run" "$@"
}
mkdir -p "$scratch/home" "$scratch/run"
chmod 700 "$scratch/run"

echo "== package: installed quenorfb divide"
if ! run_installed quenorfb divide intake.xlsx --classes 8 --seed 1 --out divided.xlsx \
     2>"$scratch/divide.log" >"$scratch/divide.out"; then
  cat "$scratch/divide.out" "$scratch/divide.log" >&2
  exit 1
fi
head -1 "$scratch/divide.out"
test -s "$scratch/divided.xlsx"

echo "== package: installed QuenorFB up to its login window"
# Xvfb picks a free display number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; restore' EXIT
for _ in $(seq 1 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
display=":$(head -1 "$scratch/display")"
run_installed DISPLAY="$display" QuenorFB >"$scratch/gui.log" 2>&1 &
gui_pid=$!
# First the introduction picture (700 x 450, from share/quenorfb/), ten seconds, then the login.
intro="" found=""
for _ in $(seq 1 80); do
  windows=$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null || true)
  if grep -q ' 700x450+' <<<"$windows"; then intro=yes; fi
  if grep -q '"登录' <<<"$windows"; then found=yes; break; fi
  if ! kill -0 "$gui_pid" 2>/dev/null; then break; fi
  sleep 0.5
done
if [ -z "$found" ] || [ -z "$intro" ]; then
  echo "package test: the installed QuenorFB did not show ${intro:+its login window}${intro:-its introduction picture}" >&2
  cat "$scratch/gui.log" >&2
  DISPLAY="$display" xwininfo -root -tree >&2 || true
  exit 1
fi
echo "introduction picture and login window shown"
echo "== package: passed"
