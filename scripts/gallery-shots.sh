#!/bin/sh
# Renders the gallery's reference pictures on a GPU-less X server: scripts/gallery-shots.sh [build-dir]
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x800x24" "${1:-build}/tests/ui/gallery/gallery_shot" "$(dirname "$0")/../tests/ui/gallery/reference"
