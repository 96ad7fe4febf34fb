#!/bin/sh
# The layer check passes on the repository and fails on trees that break
# the layers: an include from a lower layer to a higher one, and an include
# cycle between two folders of one layer.
set -u
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAILED: $1"; exit 1; }

"$check" >/dev/null || fail "the repository's own tree breaks its layers"

mkdir -p "$tree/core" "$tree/ui" "$tree/render" "$tree/dynamics"
printf '#include "core/b.h"\n' > "$tree/ui/a.cpp"
printf '#pragma once\n' > "$tree/core/b.h"
"$check" --root "$tree" >/dev/null || fail "a downward include was refused"

printf '#include "ui/a.h"\n' > "$tree/core/c.cpp"
out=$("$check" --root "$tree")
[ $? -eq 1 ] || fail "an upward include was not refused"
echo "$out" | grep -q 'core/c.cpp:1: core/ includes "ui/a.h"' || fail "the upward include was not named: $out"
rm "$tree/core/c.cpp"

printf '#include "dynamics/d.h"\n' > "$tree/render/r.cpp"
printf '#include "render/r.h"\n' > "$tree/dynamics/d.cpp"
out=$("$check" --root "$tree")
[ $? -eq 1 ] || fail "an include cycle between folders was not refused"
echo "$out" | grep -q 'include cycle' || fail "the cycle was not named: $out"
echo "layer check ok"
