// Crossing codes of the live knot from the crossing table: the
// Dowker-Thistlethwaite code (numeric or alphabetic), the extended Gauss
// code, which also covers links, and the split of a two-component link's
// crossings into twist and writhe (Lk = Tw + Wr). A walk along the knot
// labels every passage through a crossing; the code goes to the output, to a
// caller's string, to the data recorder, to a file per command, or to a set
// of data files that collect one line per computed knot. With `txt xing`
// on, the labels go to the view through the slots of overlay_labels.h.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "core/registry.h"
#include "core/safe_file.h"

enum class CodeMode { dt, gauss, linking };

struct CodeSettings {
    CodeMode mode = CodeMode::dt;
    int convention = 1;               // +1 or -1, multiplies every DT entry
    bool alphabetic = false;          // DT entries as letters
    int no_blank = 0;                 // placeholder lines for knots without crossings
    int crossing_limit = 1555111987;  // knots with more crossings are skipped

    // The data files, open between `dowker open` and `dowker close`: in the
    // DT mode all three, in the other modes the code file alone. Each takes
    // the place of its old file when it is closed.
    std::unique_ptr<SafeFile> code_file, length_file, orientation_file;
    std::string code_name, length_name, orientation_name;
    int computed = 0, written = 0, bad_parity = 0;

    // Where one computation's code goes besides the usual places; set only
    // by the entry points.
    std::string* code_out = nullptr;
    std::string* summary_out = nullptr;
    bool quiet = false;                // nothing of the code to the output
    bool keep_from_recorder = false;   // nothing of the code to the data recorder

    int bridge_count = 0;   // of the last computation

    // The label that `entangling -password` keeps; "a" while it is empty.
    const char* (*entangling_label)() = nullptr;
};
extern CodeSettings code_settings;

// The body of `dowker` (and of `gauss`): words 1 to 4 and the word count.
void dowker_command(const char* const words[4], int word_count);
void dowker_handler(COMMAND_ARGS);
// `gauss`: the same in the extended Gauss mode, after which the DT mode is
// selected again.
void gauss_command(COMMAND_ARGS);
void open_dt_files(const char* const words[4], int word_count);
void close_dt_files(bool report_missing);

// The code into code (emptied first), printed as usual.
void dt_code_into(std::string* code);
// The same, silent and quiet; summary (may be null) receives the crossing
// count and the writhe. In the Lk = Tw + Wr mode the code is one blank.
void dt_code_string(std::string* code, std::string* summary);
// The plain computation without the data recorder; dt_bridge_count then
// reads its bridge count.
void dt_code_silent();
int dt_bridge_count();

// `reset`: the DT mode (before everything else), and the numeric letters.
void reset_code_mode();
void reset_code_letters();
