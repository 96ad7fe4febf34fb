/*
 * Gathers measured values in slots and writes them as rows laid out by a format string, to the
 * screen and, while one is open, to a data file. Measuring code deposits through the functions
 * that register_data_command puts in recorder_slot, and data_write_row reads the slots back by
 * field letter. With averaging on, deposits add up, `data +' counts a sample, and a row prints the
 * sums divided by that count and starts a new one. Rows use the format that `data format' has
 * tested in a trial pass with output switched off.
 */
#include "dynamics/data_recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/clock.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/startup.h"
#include "core/util/numeric.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/recorder_slot.h"

DataRecorderState data_recorder;

namespace {

DataRecorderState& rec = data_recorder;

// These two lists decide which slot a letter uses, when it is deposited as well as when it is
// written, and whether it is averaged.
constexpr const char* kIntegerLetters = "DLPTUw";
constexpr const char* kRealLetters = "=RVWabeglqt";
// Texts longer than this go to the screen in pieces: message_out refuses
// a text of kMessageLimit characters or more.
constexpr size_t kScreenPiece = 256;

// The test for the zero character is needed because strchr would find the terminator and report a
// match.
bool is_one_of(char letter, const char* letters) {
    return letter != '\0' && std::strchr(letters, letter) != nullptr;
}

// Masking to seven bits keeps the index within 0 to 127, also where char is signed.
int slot_of(char letter) { return static_cast<unsigned char>(letter) & 127; }

// With averaging the first deposit after a row starts the sum and later
// ones add to it; otherwise every deposit replaces the slot.
template <class T>
void deposit(T& slot, T value) {
    // Samples count finished rounds, so the first round replaces what the last row left behind.
    // Deposit 10, `data +', deposit 12, `data +' gives the sum 22 over 2 samples, and the row
    // prints 11.
    if (rec.averaging && rec.samples > 0)
        slot += value;
    else
        slot = value;
}

// ---- Deposits

bool recording() { return rec.open; }

// Letters outside the list share one slot, so the latest such deposit is what /M prints, whichever
// letter it came with.
void set_double(char field, double value) {
    if (is_one_of(field, kRealLetters))
        deposit(rec.reals[slot_of(field)], value);
    else
        deposit(rec.catch_all, value);
}

// Deposits for E go to the two slots in turn, and each finished row sets the toggle back so that
// the next one goes to the first slot. For B the index -2, 0 or 2 picks the counter; another index
// is ignored.
void set_int(char field, int32_t value, int index) {
    if (is_one_of(field, kIntegerLetters)) {
        deposit(rec.integers[slot_of(field)], int64_t{value});
    } else if (field == 'E') {
        deposit(rec.alexander_pair[rec.alexander_toggle], int64_t{value});
        rec.alexander_toggle ^= 1;
    } else if (field == 'B') {
        const int counter = index == -2 ? 0 : index == 0 ? 1 : index == 2 ? 2 : -1;
        if (counter >= 0) deposit(rec.bfacf_moves[counter], int64_t{value});
    }
}

// The caller must supply n times n values, which are copied row by row. The matrix is replaced
// each time and takes no part in averaging.
void set_matrix(char field, const int32_t* values, int n) {
    if (field != 'F') return;
    rec.linking_size = std::max(0, n);
    rec.linking.assign(values, values + rec.linking_size * rec.linking_size);
}

// d and h keep appending until a text beginning with "!" empties them; the
// running length counts every text offered, so once past the limit nothing
// more is appended until then.
void append_text(std::optional<std::string>& buffer, size_t& length, const std::string& text,
                 bool homfly, const char* creation_report) {
    if (!buffer) {
        message_out(creation_report);
        buffer.emplace();
    }
    if (!text.empty() && text[0] == '!') {
        buffer->clear();
        length = 0;
        return;
    }
    // The length grows even when the text is not kept. After 1000 characters a text of 20 makes it
    // 1020 and is dropped, and a later one of 5 is dropped too, although it would have fitted.
    length += text.size();
    if (homfly ? length <= 1007 : length < 1008) *buffer += text;
    // A line break at the end becomes a space, so that the polynomial does not break the row.
    if (homfly && !buffer->empty() && buffer->back() == '\n') buffer->back() = ' ';
}

void alloc_text(char field, const std::string& text) {
    switch (field) {
        case 'd':
            append_text(rec.dt_code, rec.dt_length, text, false, "Allocating space for dowker code\n");
            break;
        case 'h':
            append_text(rec.homfly, rec.homfly_length, text, true, "Allocating space for HOMFLY poly\n");
            break;
        case 'f': rec.file_text = text; break;
        case 'i': rec.id_text = text; break;
        case '0': rec.user_text = text; break;
        default: break;
    }
}

// ---- Rows

// The header names of the fields; a null header prints the value in header
// rows too.
struct FieldName {
    char letter;
    const char* header;
};
// This is also the list of valid letters: data_write_row refuses a letter without an entry here,
// even if write_value has a case for it.
constexpr FieldName kFields[] = {
    {'#', "Trial"},
    {'$', "Time"},
    {'*', nullptr},
    {'/', nullptr},
    {'0', "User 0"},
    {':', nullptr},
    {'=', "TED"},
    {'?', nullptr},
    {'@', nullptr},
    {'B', "BFACF -2 moves, BFACF 0 moves, BFACF +2 moves"},
    {'C', "Coords"},
    {'D', "Alex ev."},
    {'E', "Alex ev. A, Alex ev. B"},
    {'F', "Linking Numbers"},
    {'I', "iteration"},
    {'L', "Linking Number"},
    {'M', "Mean length"},
    {'N', "Nbeads"},
    {'P', "Piercings"},
    {'R', "R"},
    {'T', "BFACF entropy"},
    {'U', "Unsigned Linking Number"},
    {'V', "V"},
    {'W', "Space Writhe"},
    {'a', "ACN"},
    {'b', "ABN"},
    {'d', "DT code"},
    {'e', "Energy"},
    {'f', "File"},
    {'g', "RoG"},
    {'h', "HOMFLY"},
    {'i', "ID"},
    {'l', "Length"},
    {'n', "name"},
    {'q', "EQ Measure"},
    {'t', "Thickness"},
    {'w', "Writhe"},
};

const FieldName* find_field(char letter) {
    for (const FieldName& f : kFields)
        if (f.letter == letter) return &f;
    return nullptr;
}

// One row on its way out: literal characters are gathered and sent as one
// piece before the next field, so that every piece goes through
// message_out and, while a file is open, into the file.
class RowOutput {
public:
    void literal(char c) { pending_ += c; }
    // Gathered literals go out first, which keeps the row in the order of its format. With screen
    // false the text goes to the file alone, as the coordinates do.
    void piece(const std::string& text, bool screen = true) {
        flush();
        send(text, screen);
    }
    void flush() {
        if (pending_.empty()) return;
        send(pending_, true);
        pending_.clear();
    }

private:
    static void send(const std::string& text, bool screen) {
        // With emit off a row is walked through in full but nothing leaves, which is how `data
        // format' tests a format.
        if (!rec.emit) return;
        if (screen)
            for (size_t k = 0; k < text.size(); k += kScreenPiece)
                message_out(text.substr(k, kScreenPiece));
        if (rec.open) fputs(text.c_str(), rec.file);
    }
    std::string pending_;
};

std::string or_unknown(const std::optional<std::string>& text) { return text ? *text : "?"; }

std::string working_folder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "?";
}

// Values of the slots that averaging divides: "%f" of the mean while it is
// on, else the plain forms.
std::string integer_text(int64_t value) {
    // The division relies on write_value, which turns away averaged letters while there are no
    // samples.
    return rec.averaging ? format_text("%f", static_cast<double>(value) / rec.samples)
                         : format_text("%lld", static_cast<long long>(value));
}
std::string real_text(double value) {
    return rec.averaging ? format_text("%f", value / rec.samples) : format_text("%.15g", value);
}

// Writes the upper triangle with the diagonal, row by row. Entries off the diagonal are halved in
// integer arithmetic: the rows 0 4 and 4 0 come out as 0, 2 and 0.
std::string linking_text() {
    std::string out;
    const int n = rec.linking_size;
    for (int r = 0; r < n; ++r)
        for (int c = r; c < n; ++c) {
            const int32_t v = rec.linking[static_cast<size_t>(r) * n + c];
            if (!out.empty()) out += ' ';
            out += format_text(" %d", c == r ? v : v / 2);
        }
    return out;
}

std::string coordinates_text() {
    std::string out;
    for (int i = 0; i < arena.bead_count; ++i)
        out += format_text("%.12f %.12f %.12f ", arena.bead_pos[i][0], arena.bead_pos[i][1],
                           arena.bead_pos[i][2]);
    return out;
}

bool averaged(char letter) {
    return is_one_of(letter, kIntegerLetters) || is_one_of(letter, kRealLetters) ||
           letter == 'B' || letter == 'E' || letter == 'M';
}

void write_value(RowOutput& out, char letter) {
    // This drops the one field, and the rest of the row is still written. Every averaged letter
    // has a header name, so header rows and format checks do not get here with one.
    if (rec.averaging && averaged(letter) && rec.samples < 1) {
        out.flush();
        complain("!no data values recorded");
        return;
    }
    if (is_one_of(letter, kIntegerLetters)) return out.piece(integer_text(rec.integers[slot_of(letter)]));
    if (is_one_of(letter, kRealLetters)) return out.piece(real_text(rec.reals[slot_of(letter)]));
    switch (letter) {
        case '#': return out.piece(format_text("%d", rec.trial));
        case '$': return out.piece(format_text("%f", elapsed_time()));
        case '*': return out.piece(startup.host_name);
        case '/': return out.piece("/");
        case '0': return out.piece(or_unknown(rec.user_text));
        case ':': return out.piece(working_folder());
        case '?': return out.piece(startup.user_name.empty() ? "?" : startup.user_name);
        case '@': {
            char date[kDateTextSize];
            date_string(date, 0);
            return out.piece(date);
        }
        case 'B':
            return out.piece(integer_text(rec.bfacf_moves[0]) + ", " + integer_text(rec.bfacf_moves[1]) +
                             ", " + integer_text(rec.bfacf_moves[2]));
        case 'C': return out.piece(coordinates_text(), false);
        case 'E':
            return out.piece(integer_text(rec.alexander_pair[0]) + ", " +
                             integer_text(rec.alexander_pair[1]));
        case 'F': return out.piece(linking_text());
        case 'I': return out.piece(format_text("%d", params.iteration));
        case 'M': return out.piece(real_text(rec.catch_all));
        case 'N': return out.piece(format_text("%d", arena.bead_count));
        case 'd': return out.piece(rec.dt_code.value_or(""));
        case 'f': return out.piece(or_unknown(rec.file_text));
        case 'h': return out.piece(rec.homfly.value_or(""));
        case 'i': return out.piece(or_unknown(rec.id_text));
        case 'n':
            return out.piece(arena.knot_name && !arena.knot_name->empty() ? *arena.knot_name : "?");
        default: return;
    }
}

// The open data file: rows go to a new file beside the target, which takes
// the target's place at `data close` only when every row reached it, so an
// existing file stays whole until then and a failed write leaves it as it
// was. Left open at the exit, it is finished there.
SafeFile* data_file = nullptr;

// Flushes the row into the file and checks that the file took it. The
// stream keeps its error, so that the file is not put in place.
bool file_took_row() {
    // With no file open there is nothing to fail. Flushing after each row lets a write error show
    // at the row that caused it.
    if (!rec.open) return true;
    if (fflush(rec.file) == 0 && !ferror(rec.file)) return true;
    complainf("!could not write a data record to file `%s'", rec.file_name.c_str());
    return false;
}

// The recorder ends up closed whether or not the file could be put in place; the record count is
// reported only if it was. The name is cleared last because the message uses it.
void close_data_file() {
    const bool saved = finish_lasting_safe_file(data_file);
    rec.file = nullptr;
    if (saved)
        message_printf("%d data records written to file `%s'%s\n", rec.rows_written, rec.file_name.c_str(),
                       rec.averaging ? " (averages)" : "");
    rec.file_name.clear();
    rec.open = false;
}

bool open_data_file(const char* name) {
    // The earlier file is finished before the new one is tried, so a failed open leaves no file
    // open at all.
    if (rec.open) close_data_file();
    data_file = open_lasting_safe_file(name);
    if (!data_file) return false;
    rec.file = data_file->stream();
    rec.file_name = name;
    message_printf("data will be written to file `%s'\n", name);
    rec.open = true;
    rec.trial = 1;
    rec.rows_written = 0;
    rec.samples = 0;
    return true;
}

}  // namespace

// Returns false for an absent or malformed format. The format is read as the row is sent, so the
// pieces before a fault have already gone out, and the row counters and samples are left as they
// were.
bool data_write_row(bool header, const std::optional<std::string>& format) {
    if (!rec.open && rec.emit) complain("!no file open for recording!");
    if (!format) {
        complain("!no data format set!");
        return false;
    }
    const std::string& f = *format;
    RowOutput out;
    // A slash takes the next character as a field letter, a backslash starts an escape, and the
    // rest is copied. On trial 3 with a length of 12.5 the format `/# /l' gives `3 12.5', and as a
    // header `Trial Length'.
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '/') {
            if (i + 1 >= f.size()) {
                out.flush();
                complain("!data format ends after `/'");
                return false;
            }
            const char letter = f[++i];
            const FieldName* field = find_field(letter);
            if (!field) {
                out.flush();
                complainf("!unknown data field `%s'", std::string(1, letter).c_str());
                return false;
            }
            if (header && field->header)
                out.piece(field->header);
            else
                write_value(out, letter);
        } else if (c == '\\') {
            const char escaped = i + 1 < f.size() ? f[++i] : '\0';
            if (escaped == '\\' || escaped == 'n' || escaped == 't') {
                out.literal(escaped == 'n' ? '\n' : escaped == 't' ? '\t' : '\\');
            } else {
                out.flush();
                if (escaped == '\0')
                    complain("!data format ends after `\\'");
                else
                    complainf("!unknown escaped character `%s'", std::string(1, escaped).c_str());
                return false;
            }
        } else {
            out.literal(c);
        }
    }
    if (!rec.no_newline) out.literal('\n');
    out.flush();
    rec.alexander_toggle = 0;
    const bool took = !rec.emit || file_took_row();
    if (!header) {
        ++rec.trial;
        // The trial number advances for every data row, but this count only for rows the file
        // accepted, so it matches what is reported at the close.
        if (rec.open && rec.emit && took) ++rec.rows_written;
    }
    // A header row or a format check also gets here, so either one starts the averages anew.
    rec.samples = 0;
    return true;
}

// Only averaging is switched off; an open file, the format and the trial number stay as they are.
void data_recorder_reset() { rec.averaging = false; }

static void data_command(COMMAND_ARGS) {
    const char* first = nargs >= 1 ? words[1] : "";
    if (abbrev_match(first, "open")) {
        if (nargs >= 2)
            open_data_file(words[2]);
        else if (rec.open)
            message_printf("data currently being written to file `%s'\n", rec.file_name.c_str());
        else
            message_out("no data file currently opened\n");
    } else if (abbrev_match(first, "close")) {
        if (rec.open)
            close_data_file();
        else
            message_out("no data file currently opened\n");
    } else if (abbrev_match(first, "format")) {
        if (nargs >= 2) {
            rec.format = std::string(words[2]);
            // The trial pass runs as a header row, so it advances no trial number. A bad format is
            // discarded, and emit stays off until a good one is given.
            rec.emit = false;
            const bool good = data_write_row(true, rec.format);
            rec.emit = good;
            if (!good) rec.format.reset();
        }
        if (rec.format)
            message_printf("current data format is `%s'\n", rec.format->c_str());
        else
            message_out("no data format set\n");
    } else if (abbrev_match(first, "header")) {
        data_write_row(true, nargs >= 2 ? std::optional<std::string>(words[2]) : rec.format);
    } else if (abbrev_match(first, "trial")) {
        // ivals is indexed one lower than words: ivals[1] is the number in words[2].
        if (nargs >= 2) rec.trial = ivals[1];
        message_printf("next data trial number is %d\n", rec.trial);
    } else if (first[0] == '+') {
        ++rec.samples;
    } else if (abbrev_match(first, "average")) {
        if (nargs >= 2) rec.averaging = ivals[1] != 0;
        message_out(rec.averaging ? "recording averages: yes\n" : "recording averages: no\n");
    } else if (nargs == 0) {
        data_write_row(false, rec.format);
    } else if (nargs == 1 && std::strcmp(first, "-n") == 0) {
        // The newline is held back for this one row, so that the next row continues on the same
        // line.
        rec.no_newline = true;
        data_write_row(false, rec.format);
        rec.no_newline = false;
    } else if (nargs == 2 && first[0] == '/' && first[1] >= '0' && first[1] <= '9' && first[2] == '\0') {
        rec.user_text = std::string(words[2]);
    }
}

// Other code reaches the recorder through these pointers, so deposits can arrive here only after
// this has run.
void register_data_command() {
    recorder_slot.recording = recording;
    recorder_slot.set_double = set_double;
    recorder_slot.set_int = set_int;
    recorder_slot.set_matrix = set_matrix;
    recorder_slot.alloc_text = alloc_text;
    register_command("data", data_command, kEffectWritesFiles);
}
