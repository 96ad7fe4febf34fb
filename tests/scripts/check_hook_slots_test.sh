#!/bin/sh
# The hook-slot check passes on the repository and fails on a tree with a
# slot that only a test fills; assignments, designated initializers and
# slots of a function-pointer alias all count.
set -u
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAILED: $1"; exit 1; }

"$check" >/dev/null || fail "the repository's own tree has empty hook slots: $("$check")"

mkdir -p "$tree/core" "$tree/render" "$tree/app" "$tree/tests/core"
cat > "$tree/core/h.h" <<'END'
#pragma once
using Writer = void (*)(int);
struct DrawHooks {
    void (*draw)(int x, int y) = nullptr;   // filled by the app
    bool (*ready)() = nullptr;
    Writer write = nullptr, flush = nullptr;
    int count = 0;                          // not a slot
};
struct Other {
    void (*not_a_hook_record)() = nullptr;
};
END
cat > "$tree/app/a.cpp" <<'END'
void fill() {
    hooks.draw = draw_it;
    hooks->write = write_it;
}
DrawHooks more{.ready = ready_it};
END
printf 'void t() { hooks.flush = nullptr; }\n' > "$tree/tests/core/t.cpp"
out=$("$check" --root "$tree")
[ $? -eq 1 ] || fail "a slot that only a test fills was not refused"
echo "$out" | grep -q 'core/h.h:6: hook slot DrawHooks::flush' || fail "the empty slot was not named: $out"
[ "$(echo "$out" | grep -c 'hook slot [A-Z]')" -eq 1 ] || fail "filled slots were named as empty: $out"

printf 'void g() { if (hooks.flush == nullptr) return; }\n' > "$tree/app/b.cpp"
"$check" --root "$tree" >/dev/null && fail "a comparison counted as filling the slot"
printf 'void g() { hooks.flush = flush_it; }\n' > "$tree/app/b.cpp"
"$check" --root "$tree" >/dev/null || fail "a slot filled in app/ was refused: $("$check" --root "$tree")"
echo "hook slot check ok"
