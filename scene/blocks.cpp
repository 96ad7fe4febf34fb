/*
 * Keeps a list of named, coloured boxes, draws them with their labels, and saves and loads them as
 * sections of the native file. The `block` command and the file reader both add through block_add,
 * and commands that change a named block look it up with block_find. The shared list lives in
 * `block_state`, and changes to it end in block_scene_changed so that the view is drawn again.
 * Registration ties the writer, reader, clearing routine and label pass to other modules' hooks.
 */
#include "scene/blocks.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/byte_io.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/display_link.h"
#include "model/load.h"
#include "model/native_file.h"
#include "model/reset_hooks.h"
#include "render/colours.h"
#include "scene/bitmap_text.h"
#include "scene/extras_pass.h"
#include "scene/scenery.h"

BlockState block_state;

namespace {

void report_added(const BlockRecord& b) {
    message_printf("added `%s' at (%.2f, %.2f, %.2f) of size %.2f x %.2f x %.2f\nwith colour (%.2f, %.2f, %.2f)\n",
                   b.name.c_str(), b.position[0], b.position[1], b.position[2], b.size[0], b.size[1],
                   b.size[2], b.colour[0], b.colour[1], b.colour[2]);
}

// A block change is a change of the scene: the command line's redraw check
// sees the dirt mark and draws the view again.
void block_scene_changed() {
    mark_view_changed();
    params.dirty = 1;
}

// A name longer than any the file container takes is a damaged section.
constexpr uint32_t kLongestBlockName = 1u << 20;

}  // namespace

// Appends without looking for a block of the same name, so names may repeat. Adding also turns the
// display on, undoing an earlier `block off`, even when the block comes from a file.
void block_add(const char* name, const double position[3], const double size[3], const double colour[3]) {
    BlockRecord b;
    b.name = name;
    std::copy(position, position + 3, b.position);
    std::copy(size, size + 3, b.size);
    std::copy(colour, colour + 3, b.colour);
    block_state.blocks.push_back(b);
    report_added(block_state.blocks.back());
    block_state.visible = true;
    block_scene_changed();
}

// Gives the first match in list order, so a later namesake is out of reach until the first is
// deleted or renamed. It reports a miss itself, and callers just return on null. The pointer leads
// into the list and dies with its block.
BlockRecord* block_find(const char* name) {
    for (BlockRecord& b : block_state.blocks)
        if (b.name == name) return &b;
    complain_printf("!can't find block with name `%s'", name);
    return nullptr;
}

// Serves the `init` option, the reset hook and the loader's hook alike.
void free_blocks() {
    block_state.blocks.clear();
    block_state.visible = false;
    block_scene_changed();
}

// A record is the tag, a length, the name without a terminator, then position, size and colour as
// floats. The length covers the name and floats but neither the tag nor itself: `box` gives 3 +
// kBlockFloatBytes. The result is 1 when there were blocks to write, 0 for an empty list.
int write_blocks(FILE* stream) {
    for (const BlockRecord& b : block_state.blocks) {
        fwrite("BLOK", 1, 4, stream);
        const uint32_t length = static_cast<uint32_t>(b.name.size()) + kBlockFloatBytes;
        write_be_u32(&length, stream);
        fwrite(b.name.data(), 1, b.name.size(), stream);
        write_be_vec3d_as_f32(b.position, stream);
        write_be_vec3d_as_f32(b.size, stream);
        write_be_vec3d_as_f32(b.colour, stream);
    }
    return block_state.blocks.empty() ? 0 : 1;
}

// Starts at the length, so the tag must have been read already. Nothing is added until the whole
// payload is in, so a failed read returns 0 and leaves the blocks as they were.
int read_blok_section(FILE* stream) {
    uint32_t length = 0;
    if (!read_be_u32(&length, stream)) {
        complain("!end of data before end of file");
        return 0;
    }
    // The payload holds the name and nine floats: a shorter one, or one
    // beyond the bytes left, is damaged.
    if (length < kBlockFloatBytes) {
        complain_printf("!bad length (%u) in BLOK section", length);
        return 0;
    }
    if (!section_length_fits(stream, "BLOK", length, kLongestBlockName + kBlockFloatBytes)) return 0;
    // The check for short lengths above must come first, or this unsigned subtraction would wrap
    // to a huge size.
    std::vector<char> name(length - kBlockFloatBytes);
    if (!name.empty() && fread(name.data(), 1, name.size(), stream) != name.size()) {
        complain("!end of data before end of file");
        return 0;
    }
    double values[9];
    for (double& v : values)
        if (!read_be_f32_to_double(&v, stream)) {
            complain("!end of data before end of file");
            return 0;
        }
    const std::string text(name.begin(), name.end());
    block_add(text.c_str(), values, values + 3, values + 6);
    return 1;
}

void draw_blocks() {
    if (!block_state.visible || !graphics_enabled()) return;
    for (const BlockRecord& b : block_state.blocks) scenery_draw_box(b.position, b.size, b.colour);
}

// `position` is the centre of the box, since p, half a size further, is a corner. On one axis with
// position 0, size 2 and offset 1, the first line runs from p = 1 to e = 2; then q = 2 - 2 = 0,
// and the second line ends on the opposite corner at -1.
void draw_block_labels(const double offset[3]) {
    for (const BlockRecord& b : block_state.blocks) {
        double p[3], q[3], e[3];
        for (int k = 0; k < 3; k++) {
            p[k] = b.position[k] + b.size[k] / 2;
            e[k] = p[k] + offset[k];
            q[k] = e[k] - b.size[k];
        }
        glBegin(GL_LINES);
        glVertex3dv(p);
        glVertex3dv(e);
        glEnd();
        const std::string text = " " + b.name;
        // The text stands between the two glBegin/glEnd pairs because OpenGL rejects a raster
        // position set inside one.
        draw_bitmap_text(font_8x13(), text.c_str(), e[0], e[1], e[2]);
        draw_bitmap_text(font_8x13(), text.c_str(), q[0], q[1], q[2]);
        glBegin(GL_LINES);
        glVertex3dv(q);
        glVertex3d(q[0] - offset[0], q[1] - offset[1], q[2] - offset[2]);
        glEnd();
    }
}

namespace {

void list_blocks() {
    for (const BlockRecord& b : block_state.blocks)
        message_printf("%s at (%.2f, %.2f, %.2f) size %.2f x %.2f x %.2f colour (%.2f, %.2f, %.2f)\n",
                       b.name.c_str(), b.position[0], b.position[1], b.position[2], b.size[0], b.size[1],
                       b.size[2], b.colour[0], b.colour[1], b.colour[2]);
}

// rvals lags words by one: in `create NAME at X Y Z`, X is words[4] and rvals[3]. The options are
// tried from top to bottom, so an abbreviation that fits two goes to the earlier one.
void block_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    // The flag keeps later commands from adding the reset hook again.
    if (!block_state.reset_hook_added) {
        add_reset_hook(free_blocks, "block");
        block_state.reset_hook_added = true;
    }
    if (nargs < 1) {
        list_blocks();
        return;
    }
    const char* w = words[1];
    auto is = [w](const char* keyword) { return abbrev_match(w, keyword); };
    const int n = nargs;
    if (is("init")) {
        free_blocks();
    } else if (is("create")) {
        double at[3] = {0, 0, 0}, size[3] = {1, 1, 1};
        // The word count is tested before words[3] and words[7], so a short command never reads
        // them. With the name alone the block is a unit cube at the origin.
        const bool ok = n == 2 || ((n == 6 || n == 10) && abbrev_match(words[3], "at") &&
                                   (n == 6 || abbrev_match(words[7], "size")));
        if (!ok) {
            message_out("Usage:\nblock create NAME\nblock create NAME at X Y Z\nblock create NAME at X Y Z size XS YS ZS\n");
            return;
        }
        if (n >= 6)
            for (int k = 0; k < 3; k++) at[k] = rvals[3 + k];
        if (n == 10)
            for (int k = 0; k < 3; k++) size[k] = rvals[7 + k];
        block_add(words[2], at, size, block_state.colour);
    } else if (is("move")) {
        const bool to = n == 6 && abbrev_match(words[3], "to"), by = n == 6 && abbrev_match(words[3], "by");
        if (!to && !by) {
            message_out("Usage:\nblock move NAME to X Y Z\nblock move NAME by DELTA_X DELTA_Y DELTA_Z\n");
            return;
        }
        BlockRecord* b = block_find(words[2]);
        if (!b) return;
        // `to` starts from 0 and `by` from the old position: a coordinate of 2 moved by 3 becomes
        // 5, moved to 3 becomes 3.
        for (int k = 0; k < 3; k++) b->position[k] = (to ? 0 : b->position[k]) + rvals[3 + k];
        message_printf("block `%s' moved to (%.2f, %.2f, %.2f)\n", b->name.c_str(), b->position[0],
                       b->position[1], b->position[2]);
        block_scene_changed();
    } else if (is("size")) {
        const bool to = n == 6 && abbrev_match(words[3], "to"), by = n == 4 && abbrev_match(words[3], "by");
        if (!to && !by) {
            message_out("Usage:\nblock size NAME to XSIZE YSIZE ZSIZE\nblock size NAME by SCALECHANGE\n");
            return;
        }
        BlockRecord* b = block_find(words[2]);
        if (!b) return;
        // `to` takes three sizes, `by` one factor for all axes: 2 x 3 x 4 by 0.5 becomes 1 x 1.5 x
        // 2.
        for (int k = 0; k < 3; k++) b->size[k] = to ? rvals[3 + k] : b->size[k] * rvals[3];
        message_printf("block `%s' sized to %.2f x %.2f x %.2f\n", b->name.c_str(), b->size[0], b->size[1],
                       b->size[2]);
        block_scene_changed();
    } else if (is("delete")) {
        if (n != 2) {
            message_out("Usage:\nblock delete NAME\n");
            return;
        }
        BlockRecord* b = block_find(words[2]);
        if (!b) return;
        // Printed before the removal, which destroys the name b points to.
        message_printf("block `%s' deleted\n", b->name.c_str());
        // Compares addresses, not names, so a namesake stays in the list.
        block_state.blocks.remove_if([b](const BlockRecord& r) { return &r == b; });
        block_scene_changed();
    } else if (is("rename")) {
        if (n != 4) {
            message_out("Usage:\nblock rename NAME to NEWNAME\n");
            return;
        }
        BlockRecord* b = block_find(words[2]);
        if (!b) return;
        // Must come before the assignment, which overwrites the old name.
        message_printf("block `%s' renamed to `%s'\n", b->name.c_str(), words[4]);
        b->name = words[4];
        block_scene_changed();
    } else if (is("colour") || is("color")) {
        if (n == 1) {
            message_printf("current colour is (%.2f, %.2f, %.2f)\n", block_state.colour[0], block_state.colour[1],
                           block_state.colour[2]);
        } else if (n == 2) {
            double rgb[3];
            // Parsed into a local, so an unknown name leaves the current colour alone. The colour
            // applies to blocks created later; existing ones keep theirs.
            if (parse_colour_rgb(words[2], rgb)) std::copy(rgb, rgb + 3, block_state.colour);
            else complain_printf("!unknown colour `%s'", words[2]);
        } else {
            message_out("usage:\nblock colour|color COLOURNAME\n");
        }
    } else if (is("on") || (is("off") && n == 1)) {
        // `off` hides the blocks but keeps the list, so `on` brings them back unchanged.
        block_state.visible = is("on");
        block_scene_changed();
    } else if (is("frame")) {
        if (n <= 5) {
            message_out("block frame NAME at X Y Z size W [H]\n");
            message_out("block frame NAME at X Y Z size W [H] border R [Z]\n");
        }
    } else {
        complain_printf("!unknown option `%s'", w);
    }
}

// The labels pass draws them with this offset from each block's corner.
void block_labels_at_corner() {
    static const double kOffset[3] = {1, 1, 1};
    draw_block_labels(kOffset);
}

}  // namespace

void register_block_command() {
    register_command("block", block_command);
    native_file.hooks.write_blocks = [](FILE* stream) { write_blocks(stream); };
    native_file.hooks.read_block = read_blok_section;
    load_state.free_blocks = free_blocks;
    extras_hooks.block_labels = block_labels_at_corner;
}
