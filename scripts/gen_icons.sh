#!/usr/bin/env bash
# Renders the menu icons packaging/icons/<name>.svg into packaging/icons/<size>/<name>.png
# (the sizes the package installs). Needs rsvg-convert (librsvg2-bin); run it after changing
# an SVG and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for svg in *.svg; do
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "$size"
    rsvg-convert -w "$size" -h "$size" -o "$size/${svg%.svg}.png" "$svg"
  done
done
