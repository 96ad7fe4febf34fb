/*
 * Keeps a list of named points that travel along stored copies of component curves and can pull or
 * place beads of the knot. The `rotor` command reads its whole line first, collecting actions on
 * rotors, and then runs them in a fixed order; default settings change while the line is read and
 * are copied into rotors added afterwards. On a tick an enabled rotor first acts on its beads with
 * its current point, then advances its phase and works out the next point. Attachments are stored
 * as bead or component numbers and checked against `arena` at each tick, because the knot may have
 * changed since.
 */
#include "dynamics/rotors.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "dynamics/forces.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "model/reset_hooks.h"
#include "render/colours.h"

RotorState rotor_state;

namespace {

// Indexed by a rotor's attachment code, so the order must follow the codes, with 0 for none.
const char* const kAttachmentNames[] = {"none", "bead", "fbead", "lbead", "comp"};

// Returns the earliest rotor of that name. Adding doesn't check for duplicates, so a later
// namesake stays out of reach by name until the first is deleted.
Rotor* find_rotor(const std::string& name) {
    for (Rotor& r : rotor_state.rotors)
        if (r.name == name) return &r;
    return nullptr;
}

// Runs fn on every rotor for "all", else on the rotor of that name.
template <class Fn>
void for_named_rotors(const std::string& name, bool all_allowed, Fn fn) {
    // Where "all" isn't allowed it is looked up like any other name.
    if (all_allowed && name == "all") {
        for (Rotor& r : rotor_state.rotors) fn(r);
        return;
    }
    if (Rotor* r = find_rotor(name)) fn(*r);
    else complainf("!No rotor with name `%s'", name.c_str());
}

void set_flag(Rotor& r, uint32_t flag, bool on) {
    if (on) r.flags |= flag;
    else r.flags &= ~flag;
}

// The first or last bead of all components nearest to the rotor point.
void attach_to_nearest_end(Rotor& r) {
    // `best` means nothing until `found` is set. Squared distances order the ends just as
    // distances would, and a tie keeps the end seen first.
    double best = 0;
    bool found = false;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& k = arena.components[c];
        const int ends[2] = {k.first, k.last};
        for (int e = 0; e < 2; ++e) {
            const double d = vec3_distance2(arena.bead_pos[ends[e]], r.point);
            if (!found || d < best) {
                found = true;
                best = d;
                r.attachment = e == 0 ? kAttachFirstBead : kAttachLastBead;
                // The component number is stored, not the bead; attached_bead looks the bead up
                // again when the rotor acts.
                r.index = c;
            }
        }
    }
}

void set_method(Rotor& r, const std::string& method, const std::string& attach, int index) {
    // Clearing both flags first makes the two methods exclude each other; an unknown method leaves
    // the rotor with neither.
    r.flags &= ~(kRotorMove | kRotorPull);
    if (abbrev_match(method.c_str(), "pull")) {
        r.flags |= kRotorPull;
    } else if (abbrev_match(method.c_str(), "move")) {
        r.flags |= kRotorMove;
    } else {
        complainf("!Unknown method `%s'\n", method.c_str());
        return;
    }
    // The position plus one is the attachment code: "lbead" is at position 2 and gives 3. The
    // first match wins, and "open" is tried only after these four.
    static const char* const kAttachWords[] = {"bead", "fbead", "lbead", "comp"};
    const char* a = attach.c_str();
    int mode = 0;
    for (int k = 0; k < 4 && !mode; ++k)
        if (abbrev_match(a, kAttachWords[k])) mode = k + 1;
    if (!mode) {
        // The index argument plays no part here, as the nearest end supplies its own.
        if (abbrev_match(a, "open")) attach_to_nearest_end(r);
        else complainf("!Unknown attachment `%s'\n", a);
        return;
    }
    r.attachment = mode;
    // There is no upper check here, since bead and component counts can change later; the tick
    // makes that check.
    if (index < 0) complain("!Index cannot be negative");
    else r.index = index;
}

// Overwrites the stored curve with the positions of all beads in the arena, so the total bead
// count must equal the curve's. Phase and closed flag stay as they were.
void replace_curve(Rotor& r) {
    const int n = static_cast<int>(r.curve.size());
    if (arena.bead_count != n) {
        complainf_int2("!rotor has %d beads but replacement has %d beads (must be the same)", n,
                       arena.bead_count);
        return;
    }
    for (int b = 0; b < n; ++b)
        for (int k = 0; k < 3; ++k) r.curve[static_cast<size_t>(b)][k] = arena.bead_pos[b][k];
    // The phase is the same but the curve under it has moved, so the point has to be worked out
    // again.
    rotor_point(r);
}

// Adds a spring force on bead b towards the rotor point.
void pull_bead(int b, const double point[3]) {
    double f[3];
    clamped_spring(arena.bead_pos[b], point, f);
    // Added to what is already there, so other forces on the bead, or the pull of another rotor,
    // are kept.
    vec3_add(arena.bead_force[b], arena.bead_force[b], f);
}

// The bead a rotor of attachment 1 to 3 acts on; -1 when it is gone.
int attached_bead(const Rotor& r) {
    // For a plain bead attachment `index` is the bead itself; for the other two it is a component
    // whose first or last bead is wanted.
    if (r.attachment == kAttachBead) return r.index < arena.bead_count ? r.index : -1;
    if (r.index >= arena.component_count) return -1;
    const ComponentRecord& k = arena.components[r.index];
    return r.attachment == kAttachFirstBead ? k.first : k.last;
}

}  // namespace

// Turns the phase into a place on the curve by linear interpolation between two beads. With 10
// beads and phase 0.95, a closed curve gives t = 9.5, halfway from bead 9 back to bead 0; an open
// one gives t = 8.55, between beads 8 and 9. If the phase is refused, the old point stays.
void rotor_point(Rotor& r) {
    const int n = static_cast<int>(r.curve.size());
    const bool closed = r.flags & kRotorClosed;
    const double t = (closed ? n : n - 1) * r.phase;
    const int k = static_cast<int>(t);   // towards zero
    if (k < 0) {
        complain("!rotor error: K less than 0");
        return;
    }
    // A phase of exactly 1 would give k = n, so the phase has to stay below 1; rotors_tick sees to
    // that when it advances.
    if (closed && k >= n) {
        complainf_int2("!rotor closed error: %d %d\n", k, n);
        return;
    }
    // The last bead of an open curve starts no segment. A curve of a single bead has none at all
    // and is refused here.
    if (!closed && k >= n - 1) {
        complainf_int2("!rotor open error: %d %d\n", k, n);
        return;
    }
    const double f = t - k;
    const auto& a = r.curve[static_cast<size_t>(k)];
    // The wrap to bead 0 happens only on closed curves, because the open check above keeps k + 1
    // within the curve.
    const auto& b = r.curve[static_cast<size_t>(k + 1 == n ? 0 : k + 1)];
    for (int i = 0; i < 3; ++i) r.point[i] = (1 - f) * a[i] + f * b[i];
}

void rotor_add(const char* name) {
    if (arena.component_count < 1) {
        complain("!Nothing to use!");
        return;
    }
    // Makes one rotor per component. With several components the number is added to the name, so
    // "r" becomes "r0", "r1" and so on.
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& k = arena.components[c];
        Rotor r;
        r.flags = kRotorEnabled | kRotorOn | kRotorShown | (k.closed ? uint32_t{kRotorClosed} : 0u);
        r.phase = rotor_state.phase;
        r.period = rotor_state.period;
        // Speed is the share of the curve covered per tick: a period of 100 gives 0.01, or 100
        // ticks for a full pass.
        r.speed = 1 / rotor_state.period;
        for (int i = 0; i < 3; ++i) r.colour[i] = rotor_state.colour[i];
        r.group = rotor_state.group;
        // The positions are copied, so the rotor's path stays put while the knot itself moves.
        for (int b = k.first; b <= k.last; ++b)
            r.curve.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
        r.name = arena.component_count == 1 ? std::string(name) : std::string(name) + std::to_string(c);
        // The point must be ready before the first tick, which acts before it advances, and before
        // an "open" attachment measures distances from it.
        rotor_point(r);
        rotor_state.rotors.push_back(std::move(r));
    }
    rotor_state.exist = true;
}

// A disabled rotor neither acts nor advances. One that is enabled but off still acts, with its
// point standing still.
void rotors_tick(Rotor& r) {
    if (!(r.flags & kRotorEnabled)) return;
    switch (r.attachment) {
        case kAttachNone:
            break;
        case kAttachBead:
        case kAttachFirstBead:
        case kAttachLastBead: {
            const int b = attached_bead(r);
            // The bead is gone, so nothing is acted on, but the rotor still advances below.
            if (b < 0) break;
            r.acting_bead = b;
            // Pull only adds a force, while move sets the position outright.
            if (r.flags & kRotorPull) pull_bead(b, r.point);
            if (r.flags & kRotorMove) vec3_copy(arena.bead_pos[b], r.point);
            break;
        }
        case kAttachComponent: {
            if (r.index >= arena.component_count) break;
            const ComponentRecord& k = arena.components[r.index];
            // Each bead gets its own spring towards the same point, so a pull also draws the
            // component together.
            if (r.flags & kRotorPull)
                for (int b = k.first; b <= k.last; ++b) pull_bead(b, r.point);
            if (r.flags & kRotorMove) {
                double centre[3], d[3];
                // Taken once before any bead moves; the same shift for all beads keeps the
                // component's shape.
                component_centre_of_mass(centre, r.index);
                vec3_sub(d, r.point, centre);
                for (int b = k.first; b <= k.last; ++b) vec3_add(arena.bead_pos[b], arena.bead_pos[b], d);
            }
            break;
        }
        default: {
            // Only a damaged record gets here: that rotor stops, and the
            // knot and the settings stay as they are.
            r.flags &= ~kRotorEnabled;
            complain("!Impossible situation has occurred!");
            complainf_int("!A rotor had the unknown attachment mode %d and is now disabled", r.attachment);
            return;
        }
    }
    if (r.flags & kRotorOn) {
        const double x = (r.flags & kRotorReverse ? -1 : 1) * r.speed + r.phase;
        // Subtracting the floor wraps both ways: 0.995 + 0.01 becomes 0.005, and 0.005 - 0.01
        // becomes 0.995.
        r.phase = x - std::floor(x);
        // A tiny negative x can round to exactly 1.0 after the subtraction, which rotor_point
        // would refuse.
        if (r.phase == 1.0) r.phase = 0;
        rotor_point(r);
    }
}

void rotors_tick_all() {
    // In list order, so when two rotors move the same bead, the one added later decides where it
    // ends up.
    for (Rotor& r : rotor_state.rotors) rotors_tick(r);
}

void rotor_print(const Rotor& r) {
    // The name goes out on its own: it may be as long as a word slot.
    message_out(r.name + ": ");
    char numbers[240];
    // A huge value can take hundreds of digits with %f; snprintf then cuts the text to fit the
    // buffer.
    snprintf(numbers, sizeof numbers, "period %.2f phase %.2f %f colour %.2f %.2f %.2f group %d ", r.period,
             r.phase, r.speed, r.colour[0], r.colour[1], r.colour[2], r.group);
    std::string text = numbers;
    text += r.flags & kRotorEnabled ? "enabled " : "disabled ";
    text += r.flags & kRotorOn ? "on " : "off ";
    text += r.flags & kRotorShown ? "show " : "noshow ";
    if (r.flags & (kRotorPull | kRotorMove)) {
        if (r.flags & kRotorPull) text += "pull ";
        if (r.flags & kRotorMove) text += "move ";
        const int a = r.attachment;
        // The range check lets a damaged record be listed without reading outside the name table.
        text += std::string(a >= 0 && a <= 4 ? kAttachmentNames[a] : "?") + " " + std::to_string(r.index) + " ";
    }
    message_out(text + "\n");
}

// Serves both `rotor init` and the reset hook. It drops the rotors and the default settings
// together, and does nothing until a rotor has been added.
void rotors_init() {
    if (!rotor_state.exist) return;
    // Carried over the reset, or the next `rotor` command would add the hook a second time.
    const bool hook_added = rotor_state.reset_hook_added;
    rotor_state = RotorState();
    rotor_state.reset_hook_added = hook_added;
}

namespace {

// The keywords of `rotor`, tested in this order; the first match wins.
enum Keyword {
    // Must stay in step with kKeywords, since keyword_of casts a table position to this type;
    // kUnknown comes last and doubles as the count. Order also settles short abbreviations: "p"
    // means pull, not phase or period.
    kInit, kList, kAdd, kLet, kDelete, kChange, kMove, kPull, kEnable, kDisable, kReplace, kOn, kOff,
    kForward, kReverse, kShow, kNoshow, kPhase, kGroup, kPeriod, kScale, kColour, kColor, kUnknown
};
const char* const kKeywords[] = {"init",    "list",    "add",   "let",     "delete", "change",
                                 "move",    "pull",    "enable", "disable", "replace", "on",
                                 "off",     "forward", "reverse", "show",   "noshow", "phase",
                                 "group",   "period",  "scale", "colour",  "color"};

Keyword keyword_of(const char* word) {
    for (int k = 0; k < kUnknown; ++k)
        if (abbrev_match(word, kKeywords[k])) return static_cast<Keyword>(k);
    return kUnknown;
}

// Which member of a keyword pair a word names goes by its first two
// letters, so "o", which matches "on" first, means off.
bool names_first_of_pair(const char* word, const char* two) { return strncmp(word, two, 2) == 0; }

// A stored action: the rotor name it applies to and, for the pairs, which
// member was given.
struct NamedAction {
    bool given = false;
    std::string name;
    // Read only for enable, on, show and reverse.
    bool first = true;
};

// Holds one slot per kind of action, so a repeated keyword replaces the earlier one: `on a on b`
// turns on only b.
struct StoredActions {
    NamedAction replace, remove, add, enable, on, show, reverse, change;
    bool target_given = false;
    std::string target;   // named by add or let: what move or pull applies to
    bool method_given = false;
    std::string method, attach;
    int index = 0;
    // The new speed is change_a * speed + change_b, so 2 and 0 double it and -1 and 0 turn it
    // round.
    double change_a = 1, change_b = 0;
};

// The order is fixed, whatever the order of the words. Deleting comes before adding, so `add a
// delete a` replaces an old rotor; flags and speed come last, so they can reach a rotor added on
// the same line.
void run_stored(const StoredActions& s) {
    if (s.replace.given) for_named_rotors(s.replace.name, false, replace_curve);
    if (s.remove.given) {
        // The removal compares addresses, not names, so just one rotor goes even if others share
        // its name.
        if (Rotor* r = find_rotor(s.remove.name))
            rotor_state.rotors.remove_if([r](const Rotor& x) { return &x == r; });
        else
            complainf("!No rotor with name `%s'", s.remove.name.c_str());
    }
    if (s.add.given) rotor_add(s.add.name.c_str());
    // Without an add or let on the line there is no target, and the method is passed over.
    if (s.method_given && s.target_given)
        for_named_rotors(s.target, true, [&](Rotor& r) { set_method(r, s.method, s.attach, s.index); });
    if (s.enable.given)
        for_named_rotors(s.enable.name, true, [&](Rotor& r) { set_flag(r, kRotorEnabled, s.enable.first); });
    if (s.on.given) for_named_rotors(s.on.name, true, [&](Rotor& r) { set_flag(r, kRotorOn, s.on.first); });
    if (s.show.given)
        for_named_rotors(s.show.name, true, [&](Rotor& r) { set_flag(r, kRotorShown, s.show.first); });
    if (s.reverse.given)
        for_named_rotors(s.reverse.name, true, [&](Rotor& r) { set_flag(r, kRotorReverse, s.reverse.first); });
    if (s.change.given)
        for_named_rotors(s.change.name, false, [&](Rotor& r) { r.speed = s.change_a * r.speed + s.change_b; });
}

}  // namespace

// rotor [init] [list] [add NAME] [let NAME] [delete NAME] [change NAME A B]
//       [move|pull bead|fbead|lbead|comp|open INDEX] [enable|disable NAME|all]
//       [replace NAME] [on|off NAME|all] [forward|reverse NAME|all]
//       [show|noshow NAME|all] [phase X] [group N] [period X] [scale X]
//       [colour COLOUR] ...
static void rotor_command(COMMAND_ARGS) {
    if (!rotor_state.reset_hook_added) {
        add_reset_hook(rotors_init, "rotors");
        rotor_state.reset_hook_added = true;
    }
    StoredActions s;
    // `rvals` and `ivals` run one behind `words`: rvals[w] is the value of words[w + 1].
    for (int w = 1; w <= nargs; ++w) {
        const char* word = words[w];
        const Keyword key = keyword_of(word);
        if (key == kUnknown) {
            complainf("!Unknown option `%s'\n", word);
            // This and the other early returns drop the stored actions, but an init, a list or a
            // default setting already read has taken effect.
            return;
        }
        if (key == kInit) {
            // Acts at once, so `rotor init add r` adds to an empty list.
            rotors_init();
            continue;
        }
        if (key == kList) {
            // Prints the rotors as they are before the stored actions of this line.
            for (const Rotor& r : rotor_state.rotors) rotor_print(r);
            continue;
        }
        // The keywords handled from here on need at least one more word.
        if (w == nargs) {
            complain("!Missing parameter");
            return;
        }
        const std::string next = words[w + 1];
        switch (key) {
            case kAdd:
                s.add = {true, next, true};
                s.target_given = true;
                s.target = next;
                break;
            case kLet:
                s.target_given = true;
                s.target = next;
                break;
            case kDelete:
                s.remove = {true, next, true};
                break;
            case kReplace:
                s.replace = {true, next, true};
                break;
            case kChange:
                if (w + 3 > nargs) {
                    complain("!Missing parameters");
                    return;
                }
                s.change = {true, next, true};
                s.change_a = rvals[w + 1];
                s.change_b = rvals[w + 2];
                // Skips A and B; the shared step after the switch skips NAME.
                w += 2;
                break;
            case kMove:
            case kPull:
                if (w + 2 > nargs) {
                    complain("!Missing parameters");
                    return;
                }
                s.method_given = true;
                // Stored in full, so set_method recognises it even if the user typed an
                // abbreviation.
                s.method = key == kMove ? "move" : "pull";
                s.attach = next;
                s.index = ivals[w + 1];
                ++w;
                break;
            case kEnable:
            case kDisable:
                s.enable = {true, next, names_first_of_pair(word, "en")};
                break;
            case kOn:
            case kOff:
                s.on = {true, next, names_first_of_pair(word, "on")};
                break;
            case kForward:
            case kReverse:
                s.reverse = {true, next, names_first_of_pair(word, "re")};
                break;
            case kShow:
            case kNoshow:
                s.show = {true, next, names_first_of_pair(word, "sh")};
                break;
            case kPhase:
                // Rotors are added only after the whole line is read, so `add r phase 0.5` also
                // starts r at 0.5.
                rotor_state.phase = rvals[w];
                break;
            case kGroup:
                rotor_state.group = ivals[w];
                break;
            case kPeriod:
                // rotor_add divides by the period, so 0 must not be stored.
                if (rvals[w] == 0) {
                    complain("!Can't have period of 0, setting period to default");
                    rotor_state.period = 100.0;
                } else {
                    rotor_state.period = rvals[w];
                }
                break;
            case kScale:
                rotor_state.marker_scale = rvals[w];
                break;
            case kColour:
            case kColor: {
                double rgb[3];
                // Parsed into a local first, so a colour that fails to parse leaves the default
                // unchanged.
                if (parse_colour_ex(next.c_str(), nullptr, nullptr, nullptr, &rgb[0], &rgb[1], &rgb[2]))
                    for (int i = 0; i < 3; ++i) rotor_state.colour[i] = rgb[i];
                break;
            }
            default:
                break;
        }
        ++w;   // past the name or value
    }
    // Reached only when the whole line was read without an error that ends the command.
    run_stored(s);
}

void register_rotor_commands() { register_command("rotor", rotor_command); }
