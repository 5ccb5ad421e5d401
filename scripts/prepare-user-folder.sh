#!/usr/bin/env bash
# Prepares the user's program folder as an installer would: the factory configuration
# files, the demo recordings and the help go into the per-user application data folder,
# and the settings get "ProgramDir" and "Ainst" = 1 (restore the factory configuration
# at the next start) when they are missing. Prints the program folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program_dir="${XDG_DATA_HOME:-$HOME/.local/share}/Pulsoria/Mirel5"
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Pulsoria/Mirel5.conf"

mkdir -p "$program_dir/Samples" "$program_dir/help" "$(dirname "$settings")"
cp "$root"/data/factory/*.psc "$program_dir/"
for f in "$root"/data/samples/*; do
  [ -e "$program_dir/Samples/$(basename "$f")" ] || cp "$f" "$program_dir/Samples/"
done
cp -r "$root"/docs/help/. "$program_dir/help/"

touch "$settings"
grep -q '^\[General\]' "$settings" || printf '[General]\n' >> "$settings"
add_value() {
  grep -q "^$1=" "$settings" || sed -i "/^\[General\]/a $1=$2" "$settings"
}
add_value ProgramDir "$program_dir/"
add_value Ainst 1
echo "$program_dir"
