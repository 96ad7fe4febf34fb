/*
 * Turns pairs of integers read from a device into channel values and writes them into the display
 * parameters before a frame is drawn. Text is gathered into lines, the newest valid line becomes
 * the reading, and x and y are divided by the screen size to give channels A and B; C to H stay 0.
 * `PCmap` ties a channel to a target with a scale and an offset, `PCcom` switches the mapping on
 * or off, and the panel's sliders edit the same numbers in place. All of them share the global
 * `procomp`, so a change takes effect at the next frame.
 */
#include "links/procomp.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "render/scene.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"

ProCompState procomp;

namespace {

ProCompState& P = procomp;

constexpr uint32_t kProCompPanel = 0x20000;

// Opens the device named by YARNWORK_PROCOMP_DEVICE once: raw and
// non-blocking when it is a terminal, non-blocking in any case.
void open_device() {
    // The variable is looked up at each reading. If it is unset the device is closed, if it has
    // changed the new one is opened, and an open that failed is tried again next time.
    const char* name = getenv("YARNWORK_PROCOMP_DEVICE");
    if (!name || !*name) {
        if (P.device >= 0) close(P.device);
        P.device = -1;
        P.device_name.clear();
        return;
    }
    if (P.device >= 0 && P.device_name == name) return;
    if (P.device >= 0) close(P.device);
    P.device_name = name;
    // The start of a line from the former device must not be joined to the first text of the new
    // one.
    P.partial.clear();
    // O_NONBLOCK keeps drawing from waiting on a silent device, O_NOCTTY stops a terminal from
    // becoming the program's controlling one, and O_CLOEXEC keeps the descriptor from programs
    // started later.
    P.device = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (P.device < 0) {
        complainf("!can't open the ProComp device `%s'", name);
        return;
    }
    struct termios t;
    if (isatty(P.device) && tcgetattr(P.device, &t) == 0) {
        // Raw mode also ends the translation of carriage returns, so the device itself has to send
        // the line feeds that end its lines.
        cfmakeraw(&t);
        tcsetattr(P.device, TCSANOW, &t);
    }
}

void read_device() {
    open_device();
    if (P.device < 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(P.device, buffer, sizeof buffer);
        // Both the end of a file and the error for "nothing waiting" stop the loop. A regular file
        // keeps its position, so lines appended later are read next time.
        if (n <= 0) break;
        procomp_take_text(std::string(buffer, size_t(n)));
    }
}

char letter_of(int channel) { return char('A' + channel); }

void print_state() {
    message_out("ProComp simulator is ");
    message_out(P.enabled ? "enabled." : "disabled.");
    message_out(P.disable_on_reset ? "  Use command `reset' to disable.\n"
                                   : "  Use command `ProComp disable' to disable.\n");
}

void enable_button(int32_t) {
    // The button changes `panel_enabled`, and this carries it over to the flag that procomp_apply
    // tests. `PCcom` copies the other way.
    P.enabled = P.panel_enabled != 0;
    print_state();
}

// Called by `PCmap`, which is also what gives a channel its target, so the screen size is known
// before a mapping takes effect. A screen 1024 wide gives 1023, and x = 1023 then makes channel A
// exactly 1.
void refresh_divisors() {
    P.x_divisor = screen_width(0) - 1;
    P.y_divisor = screen_height(0) - 1;
}

// Points an existing slider pair at another channel's scale and offset and renames it to match.
// Letter `C` gives index 2, so the pair then edits scale[2] and offset[2]. Two pairs may share a
// channel.
void assign_slider_pair(char letter, int pair) {
    const int index = tolower(static_cast<unsigned char>(letter)) - 'a';
    if (index < 0 || index >= 8) {
        complain_printf("!Bad value of `%c' for channel (use A-G or a-g).", letter);
        return;
    }
    ControlPanelObject* m = P.m_sliders[pair];
    ControlPanelObject* b = P.b_sliders[pair];
    if (!m || !b || !m->slider || !b->slider) return;
    m->slider->value = &P.scale[index];
    b->slider->value = &P.offset[index];
    snprintf(m->slider->label, sizeof m->slider->label, " m%c", letter_of(index));
    snprintf(b->slider->label, sizeof b->slider->label, " b%c", letter_of(index));
    printf("%s %s\n", m->slider->label, b->slider->label);
    fflush(stdout);
}

void assign_four(const char* const letters[4]) {
    // The slider pointers are null until the panel is built, so this has to come first.
    procomp_panel();
    for (int pair = 0; pair < 4; pair++) assign_slider_pair(letters[pair][0], pair);
    refresh_sliders();
}

void procomp_map_command(COMMAND_ARGS) {
    refresh_divisors();
    if (nargs == 0) {
        if (P.cyl_channel >= 0)
            message_printf("cyl <-- (%f * channel%c + (%f)) * (%f - %f) + (%f)\n", P.scale[P.cyl_channel],
                           letter_of(P.cyl_channel), P.offset[P.cyl_channel], P.cylmax, P.cylmin, P.cylmin);
        if (P.twist_channel >= 0)
            message_printf("twist <-- %f * channel%c + (%f)\n", P.scale[P.twist_channel],
                           letter_of(P.twist_channel), P.offset[P.twist_channel]);
        if (P.hstart_channel >= 0)
            message_printf("hstart <-- (%f * channel%c + (%f)) * (%f - %f) + (%f)\n",
                           P.scale[P.hstart_channel], letter_of(P.hstart_channel),
                           P.offset[P.hstart_channel], P.hstamax, P.hstamin, P.hstamin);
        print_state();
        return;
    }
    const char* w = words[1];
    // The first argument may be a letter or a number: `h` gives 7, and `3` is taken from ivals[0],
    // which belongs to words[1].
    const int ch = isalpha(static_cast<unsigned char>(w[0])) ? tolower(static_cast<unsigned char>(w[0])) - 'a'
                                                             : ivals[0];
    if (ch < 0 || ch > 7) {
        complain_printf("!Bad value of %c (%d) for channel number (use A-H, a-h, or 0-7).", 'A' + ch, ch);
        return;
    }
    // Anything short of channel, target, scale and offset unmaps the channel, even when a target
    // is named. Scale and offset keep their values.
    if (nargs < 4) {
        message_printf("Channel%c unmapped.\n", letter_of(ch));
        // One channel may drive several targets, so the three are all checked.
        for (int* target : {&P.cyl_channel, &P.twist_channel, &P.hstart_channel})
            if (*target == ch) *target = -1;
        return;
    }
    int* target = nullptr;
    if (abbrev_match(words[2], "twist"))
        target = &P.twist_channel;
    else if (abbrev_match(words[2], "cyl"))
        target = &P.cyl_channel;
    else if (abbrev_match(words[2], "hstart"))
        target = &P.hstart_channel;
    if (!target) {
        complainf("!Unrecognized option: `%s' (choose one of `cyl', `twist', `hstart').", words[2]);
        return;
    }
    *target = ch;
    // `PCmap A twist 2 0.5` stores scale 2 and offset 0.5; a reading of 0.5 on channel A then
    // gives a twist of 1.5.
    P.scale[ch] = rvals[2];
    P.offset[ch] = rvals[3];
    refresh_sliders();
}

void procomp_command(COMMAND_ARGS) {
    if (nargs >= 1) {
        const char* w = words[1];
        if (abbrev_match(w, "enable")) {
            P.enabled = true;
            // Set just for `enable` with one further nonzero number, as in `PCcom enable 1`; a
            // plain `enable` clears it.
            P.disable_on_reset = nargs == 2 && ivals[1] != 0;
        } else if (abbrev_match(w, "disable")) {
            P.enabled = false;
        } else if (abbrev_match(w, "channels")) {
            if (nargs != 5) {
                complain("!Needs four arguments.");
                return;
            }
            const char* const letters[4] = {words[2], words[3], words[4], words[5]};
            assign_four(letters);
        } else {
            complain("!Unknown option, choose one of (enable, disable, channels), or no arguments.");
            return;
        }
        // Keeps the panel's button in step with a change made by command.
        P.panel_enabled = P.enabled;
    }
    message_printf("A = %f, B = %f, C = %f, D = %f, ", procomp_channel_a(), procomp_channel_b(), 0.0, 0.0);
    message_printf("E = %f, F = %f, G = %f, H = %f\n", 0.0, 0.0, 0.0, 0.0);
    print_state();
}

}  // namespace

void procomp_take_text(const std::string& text) {
    P.partial += text;
    // Text arrives in pieces of any length: "10 2" waits in `partial` until "0" and a line feed
    // complete it as 10 and 20.
    for (size_t nl; (nl = P.partial.find('\n')) != std::string::npos;) {
        const std::string line = P.partial.substr(0, nl);
        P.partial.erase(0, nl + 1);
        int x, y;
        char rest;
        // The final %c catches anything but blanks after the second number. "12 34" gives 2 and is
        // taken, also with a carriage return behind it; "12 34 5" gives 3 and is ignored, leaving
        // the previous reading.
        if (sscanf(line.c_str(), "%d %d %c", &x, &y, &rest) == 2) P.x = x, P.y = y;
    }
    // A device that never sends a line feed must not grow the buffer.
    if (P.partial.size() > 4096) P.partial.clear();
}

void procomp_read_channels(int* x, int* y) {
    read_device();
    // An open device that has sent nothing new keeps its last reading; just the lack of a device
    // brings the reading to zero.
    if (P.device < 0) P.x = P.y = 0;
    *x = P.x;
    *y = P.y;
}

double procomp_channel_a() {
    int x, y;
    procomp_read_channels(&x, &y);
    return x / P.x_divisor + 0.0;   // + 0.0: a zero reading shows as 0, not -0
}

double procomp_channel_b() {
    int x, y;
    procomp_read_channels(&x, &y);
    // Channel B runs against y: y = 0 gives 1, and the last screen row gives 0.
    return 1 - y / P.y_divisor;
}

void procomp_apply() {
    if (!P.enabled) return;
    int x, y;
    // One reading serves both channels, so A and B come from the same line.
    procomp_read_channels(&x, &y);
    const double raw[8] = {x / P.x_divisor, 1 - y / P.y_divisor, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 8; k++) P.value[k] = P.scale[k] * raw[k] + P.offset[k];
    if (P.twist_channel >= 0) params.twist = P.value[P.twist_channel];
    // A value of 0 gives cylmin and 1 gives cylmax: with 0.1 and 2.0, a value of 0.5 gives 1.05.
    // Nothing is clamped, so a value of 2 gives 3.9.
    if (P.cyl_channel >= 0) params.cyl_rad = (P.cylmax - P.cylmin) * P.value[P.cyl_channel] + P.cylmin;
    if (P.hstart_channel >= 0)
        params.hstart = (P.hstamax - P.hstamin) * P.value[P.hstart_channel] + P.hstamin;
}

void procomp_reset() {
    if (P.disable_on_reset) P.enabled = false;
}

void procomp_panel() {
    // The flag is set before the sliders are made, so repeated calls add no second set.
    if (P.panel_built) return;
    P.panel_built = true;
    message_out("\n\nAdding ProComp control panel objects.\n");
    constexpr uint32_t N = kSliderHorizontal | kSliderLinear;
    char label[8];
    // The eight channel sliders go down in steps of 12 from 260 to 176, and the four range sliders
    // below continue the column at 164.
    double y = 260;
    for (int c = 0; c < 4; c++) {
        snprintf(label, sizeof label, " %c%c", 'm', letter_of(c));
        P.m_sliders[c] = new_slider(N, &P.scale[c], nullptr, label, nullptr, kProCompPanel, 4, y, 10, 152, -5, 5);
        y -= 12;
        snprintf(label, sizeof label, " %c%c", 'b', letter_of(c));
        P.b_sliders[c] = new_slider(N, &P.offset[c], nullptr, label, nullptr, kProCompPanel, 4, y, 10, 152, -4, 4);
        y -= 12;
    }
    new_slider(N, &P.cylmin, nullptr, " cylmin", nullptr, kProCompPanel, 4, 164, 10, 152, -3, 5);
    new_slider(N, &P.cylmax, nullptr, " cylmax", nullptr, kProCompPanel, 4, 152, 10, 152, -3, 5);
    new_slider(N, &P.hstamin, nullptr, " hstamin", nullptr, kProCompPanel, 4, 140, 10, 152, -360, 360);
    new_slider(N, &P.hstamax, nullptr, " hstamax", nullptr, kProCompPanel, 4, 128, 10, 152, -360, 360);
    P.panel_enabled = P.enabled;
    new_button(&P.panel_enabled, enable_button, 0, "disable", "enable", 0x00FF00, 0x0000FF,
               kProCompPanel, 4, 116, 22, 10);
}

void register_procomp_commands() {
    register_command("PCmap", procomp_map_command);
    register_command("PCcom", procomp_command);
    panel_pages.hooks.procomp_panel = procomp_panel;
    scene_hooks.before_frame = procomp_apply;
}
