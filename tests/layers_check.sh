#!/usr/bin/env bash
# Each folder of src/ depends only on the folders below it: the platform layer, the core services and the vehicle
# data know nothing of the link, the tasks, the windows or the rest above them. Prints each include that breaks it.
set -euo pipefail
cd "$(dirname "$0")/../src"

found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(link|tasks|livedata|can|report|ui|app)/' \
    platform core vehicle || true)
if [ -n "$found" ]; then
    echo "An include reaches above its folder's layer:"
    echo "$found"
    exit 1
fi
echo "platform, core and vehicle include nothing above them"
