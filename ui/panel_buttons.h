// Script buttons: the `button` command lays buttons out in rows on a panel
// page and binds each to a command line, which a press runs. Definition
// scripts use its short forms (a panel, sections, a label and a command);
// the layout carries over from one `button` line to the next.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "core/registry.h"

struct ControlPanelObject;

// Button flags.
constexpr int kButtonOneShot = 1;           // works once
constexpr int kButtonHeading = 4;           // a heading, no button
constexpr int kButtonRemoveAfter = 8;       // removed by its first press
constexpr int kButtonUnique = 16;           // not added when a button runs the same command
constexpr int kButtonRemoveQuietly = 128;   // removed without redrawing its page

struct ButtonRecord {
    int32_t id = 0;           // passed to the press callback
    int32_t flags = 0;
    bool active = true;       // a press does something only while set
    std::string command;      // the line a press runs
    ControlPanelObject* widget = nullptr;
};

struct PanelButtonState {
    std::list<ButtonRecord> records;   // in order of definition
    double hspace = 5.0;               // horizontal gap and left margin
    double vspace = 5.0;               // vertical gap between rows
    double per_row = 4.0;              // slots per row of automatic widths
    double height = 10.0;              // when a height is 0
    char blank = '_';                  // stands for a blank inside labels
    double cursor_x = 0;               // where the next automatic button goes
    double row_y = 0;                  // y of the current row
    double saved_x = 0, saved_y = 0;   // `button push` and `button pop`
    int32_t next_id = 0;
    std::string panel;                 // the panel of the short forms
    double section_y = -1;             // y of the next short-form button; -1: the next row
    bool section_pending = false;      // the next short-form button starts at the left margin
};
extern PanelButtonState panel_buttons;

// The press callback of every script button.
void button_press(int32_t id);

// `button`: registered with the core commands.
void button_command(COMMAND_ARGS);
