#!/usr/bin/env bash
# Starts Mirel5 on the demo recording; without a display, shows the demo recording with
# the batch tool instead.
set -euo pipefail
build=${1:-build/release}
program_dir=$("$(dirname "$0")/prepare-user-folder.sh")
demo="$program_dir/Samples/demo.ldf"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/src/app/mirel5" "$demo"
fi
echo "No display found: describing the demo recording with mirel5-batch instead."
exec "$build/src/batch/mirel5-batch" info "$demo"
