// Commands that report on the live knot or label it: `info`, `coords`,
// `name`, `nload` and `ca`; the registrar also registers `load`, `save`,
// `oload` and `osave`.
#pragma once

#include <cstdio>
#include <string>

struct KnotLabel {
    bool on = false;   // the PostScript writer reports the label while set
    char letter = 'a'; // names the next picture `nload` writes
    // Writes the PostScript picture of the knot into the file NAME (with the
    // page extension), as `psout NAME` would; set by the EPS writer.
    void (*write_picture)(const char* name) = nullptr;
};
extern KnotLabel knot_label;

void clear_knot_label();
// The numbers of the knot's name label: count 3 sets the main number, the
// superscript and the subscript from A, B and C; count 2 the main number
// and the subscript (no superscript); count 0 clears the label.
void set_knot_name_numbers(int count, int a, int b, int c);
// Sets the knot name; two-character sequences backslash-n become newlines.
void knot_name_set(const std::string& name);
// The knot summary of `info`: the short form when the form word abbreviates
// "short". Texts go to the message output when stream is stdout.
void tube_mesh_info(const char* form, FILE* stream, const char* prefix, double* centre_x,
                    double* centre_y, double* radius);

void register_io_commands();
