#!/usr/bin/env bash
# Redraws the committed images of this folder with the generator MakeImages.cpp (built in build/).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target make_app_images
"$root/build/app/make_app_images" "$here"
