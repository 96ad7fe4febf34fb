// The `ldna` command and what keeps the looping results: the text report
// with its two knot files, reading a pair back, the CSV record file, the
// DNAL section of the knot file, the end masses, the cone-and-fan picture,
// the preferences line and the AFM height maps the loader hands over.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "construct/components.h"
#include "core/clock.h"
#include "core/conditions.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/safe_file.h"
#include "core/shutdown.h"
#include "core/util/byte_io.h"
#include "core/util/random.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena_growth.h"
#include "model/geometry.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/measure_crossings.h"
#include "model/native_file.h"
#include "model/utility_sphere.h"
#include "models/dna_loop.h"
#include "render/draw.h"
#include "scene/extras_pass.h"

// Carries the results of a looping search between memory, disk and the command line. Everything
// works through shared state: dna_loop holds the geometry and the measurements, dna_loop_params
// the settings, and the arena the one pairing being worked on, so recalling or loading a pairing
// replaces what the arena held. A saved pair is two knot files whose DNAL sections set
// dna_loop.loop_type while they are read, which is why that field is cleared before a load or
// recall and inspected after it. The record file lives from an open through its rows to a close.
// Registration at the end connects the command and the hooks.
DnaLoopFiles dna_loop_files;

namespace {

constexpr double kDegree = M_PI / 180.0;

// Rounding can push the cosine of two nearly parallel vectors just past 1, where acos gives NaN;
// the clamp turns 1.0000000002 into 0 degrees.
double degrees_of(double cosine) { return std::acos(std::clamp(cosine, -1.0, 1.0)) / kDegree; }

// Divides by both lengths, so the vectors need not be unit vectors. The angle is unsigned, 0 to
// 180 degrees, and a zero vector gives 0 instead of a division by zero.
double angle_between(const double* a, const double* b) {
    const double la = vec3_length(a), lb = vec3_length(b);
    if (la == 0 || lb == 0) return 0;
    return degrees_of(vec3_dot(a, b) / (la * lb));
}

// Adds the suffix only where the name does not already end in it: "loop" with "I.k" gives
// "loopI.k", and "loopI.k" stays as it is. The test is made for each suffix on its own, so
// "loop.txt" keeps its text name while its inverse knot becomes "loop.txtI.k".
std::string with_suffix(const std::string& name, const char* suffix) {
    const size_t n = strlen(suffix);
    if (name.size() >= n && name.compare(name.size() - n, n, suffix) == 0) return name;
    return name + suffix;
}

// Recalls a stored pairing; false after the report when it is not a pair.
bool recall_pair(const char* name, const char* missing, int type, const char* wrong) {
    // Cleared first so that a type left by earlier work cannot pass the type test below.
    dna_loop.loop_type = kLoopNone;
    // The measuring that follows indexes components 0 and 1, so anything but two components is
    // refused here.
    if (!ldna_fetch_quiet(name) || arena.component_count != 2) {
        complain(missing);
        return false;
    }
    // The mask drops the product and figure bits: an inverse pairing with the post product made is
    // 2 + 8 = 10, and 10 & 3 is still 2.
    if ((dna_loop.loop_type & kLoopTypeMask) != type) {
        complain(wrong);
        return false;
    }
    return true;
}

// ACN (split 7, between the loops), writhe and plain lengths of the pair in
// the arena, saved under FILE.
bool measure_and_save(LoopResults& r, double plain[2], const std::string& file) {
    r.acn = split_gauss_acn(7);
    if (work_interrupted()) return false;   // a measure of some pairs only
    // The ACN call leaves the writhe in crossing_measures as a by-product, so it has to be read
    // after that call and before another measurement.
    r.writhe = crossing_measures.last_space_writhe;
    for (int c = 0; c < 2; ++c) {
        component_edge_stats(false, c, nullptr, nullptr, &plain[c]);
        // The world length goes to plain and the same length in sphere radii to the results; the
        // report prints both side by side.
        r.length[c] = plain[c] / utility_sphere.radius;
    }
    std::string quoted;
    // The name travels through the command interpreter as one word, so it is quoted first; a name
    // that cannot be quoted ends the report before anything is saved for this pairing.
    if (!quote_for_command(file, quoted)) return false;
    execute_line("save " + quoted);
    return true;
}

void put_vec(FILE* f, const char* label, const double* v) {
    fprintf(f, "%s = %f %f %f\n", label, v[0], v[1], v[2]);
}

}  // namespace

// Recalls, measures and saves "inv", then "dir", and writes the text only when both have
// succeeded. The arena's former content is gone afterwards. The ACN, writhe and lengths in
// dna_loop are replaced by the values measured here, always between the two loops and with split
// 7, whatever the exclude and acnsplit settings say; the totals and the post values are printed as
// they were stored.
void ldna_write_report(const char* name_word) {
    const DnaLoopParams& p = dna_loop_params;
    DnaLoopState& s = dna_loop;
    if (!s.solution) {
        complain("!No DNA loop solution found");
        return;
    }
    const std::string name = name_word;
    const std::string text = with_suffix(name, ".txt");
    const std::string inv_file = with_suffix(name, "I.k");
    const std::string dir_file = with_suffix(name, "D.k");
    execute_line(std::string("delete all"));
    double plain_i[2] = {0, 0}, plain_d[2] = {0, 0};
    if (!recall_pair("inv", "`inv' knot (inverse) not found", kLoopInverse,
                     "!DNA loop type is not INVERSE as expected."))
        return;
    if (!measure_and_save(s.inverse, plain_i, inv_file)) return;
    if (!recall_pair("dir", "`dir' knot (direct) not found", kLoopDirect,
                     "!DNA loop type is not DIRECT as expected."))
        return;
    if (!measure_and_save(s.direct, plain_d, dir_file)) return;

    SafeFile report;
    // Opened only after both pairings are measured and saved, so an interrupted measurement or a
    // missing pairing does not touch an existing report.
    if (!report.open(text)) return;
    FILE* f = report.stream();
    fputs("Point locations (on unit sphere)\n", f);
    put_vec(f, "t0", s.t0);
    put_vec(f, "u0", s.u0);
    put_vec(f, "v0", s.v0);
    put_vec(f, "w0", s.w0);
    fputs("\nLinear and angular distances (on unit sphere)\n", f);
    const double* points[4] = {s.t0, s.u0, s.v0, s.w0};
    const char* point_names[4] = {"t0", "u0", "v0", "w0"};
    // Starting b at a + 1 lists each unordered pair once: six lines, from t0-u0 to v0-w0.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            fprintf(f, "%s to %s = %f   %f\n", point_names[a], point_names[b],
                    vec3_distance(points[a], points[b]), angle_between(points[a], points[b]));
    fputs("\nLoop end vectors\n", f);
    put_vec(f, "dir_t", s.dir_t);
    put_vec(f, "dir_u", s.dir_u);
    put_vec(f, "dir_v", s.dir_v);
    put_vec(f, "dir_w", s.dir_w);
    fputs("\nDirection cosines and angles\n", f);
    const double* dirs[4] = {s.dir_t, s.dir_u, s.dir_v, s.dir_w};
    const char* dir_names[4] = {"dir_t", "dir_u", "dir_v", "dir_w"};
    // The first number is the plain dot product and equals the cosine only for unit vectors; the
    // angle beside it is normalized by angle_between.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            fprintf(f, "%s to %s  %f  %f\n", dir_names[a], dir_names[b], vec3_dot(dirs[a], dirs[b]),
                    angle_between(dirs[a], dirs[b]));
    fputs("\nUser set parameters\n", f);
    fprintf(f, "Arc angle t0/u0 and v0/w0 range = %f to %f\n", p.arc[0], p.arc[1]);
    fprintf(f, "Cone angle range = %f\n", p.cone);
    fprintf(f, "Fan angle range = %f\n", p.fan);
    fprintf(f, "Angle between dir_t and dir_w = %f\n", angle_between(s.dir_t, s.dir_w));
    fprintf(f, "Angle between dir_u and dir_v = %f\n", angle_between(s.dir_u, s.dir_v));
    // The window is kept as cosines, so it is turned back into degrees here; the defaults 1 and -1
    // print as 0 and 180.
    fprintf(f, "Angle between w0-v0 and t0-u0 (interior angle) range = %f to %f\n",
            degrees_of(p.interior_cos[0]), degrees_of(p.interior_cos[1]));
    fprintf(f, "Closest arc distance allowed between t0/v0, t0/w0, u0/v0, u0/w0 = %f\n", p.close);
    fprintf(f, "Radius of utility sphere, R = %f\n", utility_sphere.radius);
    fprintf(f, "Target lengths of component 0: %f R\n", p.length0);
    fprintf(f, "Target lengths of component 1: %f R\n", p.length1);
    fprintf(f, "Number of edges = %d and %d\n", s.edges[0], s.edges[1]);
    fputs("\nRandomly chosen parameters\n", f);
    fprintf(f, "Arc angle t0/u0 and v0/w0 = %f\n", s.arc);
    fprintf(f, "Cone angle at t0 = %f\n", s.cone_t);
    fprintf(f, "Cone angle at v0 = %f\n", s.cone_v);
    fprintf(f, "Fan angle at u0 = %f\n", s.fan_u);
    fprintf(f, "Fan angle at w0 = %f\n", s.fan_w);
    fprintf(f, "Angle between w0-v0 and t0-u0 (interior angle) = %f\n", degrees_of(s.interior_cos));
    // Prints one pairing's block. The title is itself a printf format and must hold exactly one
    // %s, for the file name. Only the direct block asks for the post lines, because dna_loop keeps
    // a single pair of post values.
    auto knot_lines = [&](const char* title, const std::string& file, const LoopResults& r,
                          double total_acn, double total_writhe, const double plain[2], bool post) {
        fprintf(f, title, file.c_str());
        fprintf(f, "ACN = %f (interdomainal)\n", r.acn);
        fprintf(f, "space writhe = %f (interdomainal)\n", r.writhe);
        fprintf(f, "ACN = %f (total)\n", total_acn);
        fprintf(f, "space writhe = %f (total)\n", total_writhe);
        if (post) {
            fprintf(f, "ACN = %f (post, interdomainal)\n", s.post_acn);
            fprintf(f, "space writhe = %f (post, interdomainal)\n", s.post_writhe);
        }
        fprintf(f, "length component 0 = %f R, %f\n", r.length[0], plain[0]);
        fprintf(f, "length component 1 = %f R, %f\n", r.length[1], plain[1]);
    };
    knot_lines("\nI knot (inverse) %s\n", inv_file, s.inverse, s.total_acn_inverse,
               s.total_writhe_inverse, plain_i, false);
    knot_lines("\nD knot (direct) %s\n", dir_file, s.direct, s.total_acn_direct, s.total_writhe_direct,
               plain_d, true);
    // The names are announced only once the text file has been finished successfully.
    if (!report.finish(true)) return;
    message_printf("Data written to files `%s', `%s', and `%s'.\n", text.c_str(), inv_file.c_str(),
                   dir_file.c_str());
}

// Looks by opening and closing the file, so a missing name can be passed over without a report
// before the real load is tried.
static bool file_exists_on_path(const std::string& name) {
    FILE* f = find_file_open_quiet(name.c_str(), "r");
    if (!f) return false;
    fclose(f);
    return true;
}

// Reads a pair back as "inv" and "dir". The solution flag is down from the start and rises only
// when the second file has loaded too; with the first alone, "inv" is remembered but no solution
// is claimed, and nothing is measured again.
void ldna_load_pair(const char* name) {
    DnaLoopState& s = dna_loop;
    s.solution = false;
    std::string first = format_text("%sI.k", name), second = format_text("%sD.k", name);
    // The first file alone decides the naming for both. If nameI.k exists the partner must be
    // nameD.k; nameA.k and nameB.k are tried only when nameI.k is absent.
    if (!file_exists_on_path(first)) {
        first = format_text("%sA.k", name);
        second = format_text("%sB.k", name);
    }
    // The DNAL reader sets this during the load. If it is still kLoopNone afterwards, the file
    // gave no type and the file's place in the pair decides it.
    s.loop_type = kLoopNone;
    if (!file_exists_on_path(first) || !load_knot_file(first.c_str(), "", 1)) {
        complain_printf("!Can't load either `%sI.k' or '%sA.k'.", name, name);
        return;
    }
    if (s.loop_type == kLoopNone) {
        s.loop_type = kLoopInverse;
        message_out("Setting loop type to INVERSE.\n");
    }
    memorize("inv");
    // The type is noted with the remembered knot because recall_pair tests it later. A type found
    // in the file is kept as read, so a file marked DIRECT in first place would be refused as
    // "inv" when a report is written.
    ldna_note_stored_type("inv", s.loop_type);
    // Cleared again, or a second file without a type would inherit INVERSE from the first.
    s.loop_type = kLoopNone;
    if (file_exists_on_path(second) && load_knot_file(second.c_str(), "", 1)) {
        if (s.loop_type == kLoopNone) {
            s.loop_type = kLoopDirect;
            message_out("Setting loop type to DIRECT.\n");
        }
        memorize("dir");
        ldna_note_stored_type("dir", s.loop_type);
        s.solution = true;
    }
    // The sphere the loops were made on: its radius is bead 0's distance
    // from the sphere's centre, where the loops end.
    if (arena.bead_count > 0) {
        const double d = vec3_distance(arena.bead_pos[0], utility_sphere.centre);
        const double R = utility_sphere.radius;
        // A relative tolerance of one part in ten thousand absorbs the rounding of stored
        // coordinates. With R = 1, a distance of 1.00005 leaves the radius alone, while 1.01
        // replaces it.
        if (d > R * 1.0001 || d < R / 1.0001) {
            utility_sphere.radius = d;
            message_printf("Setting radius of utility sphere to %f.\n", d);
        }
    }
    // The files hold the points and directions: what a search measured from
    // them is measured again, the post product on the sphere just set.
    if (s.solution) {
        // The DNAL section has no arc, cone, fan or interior angle, so they are derived from the
        // points and directions. The products come second and rely on "dir" being in the arena,
        // where the second load left it.
        ldna_measure_angles();
        ldna_measure_products();
    }
}

// The open record file: rows go to a new file beside the target, which
// takes its place when the record is closed (or the program ends), so an
// existing file stays whole until then and a failed write leaves it as it
// was.
static SafeFile* record_file = nullptr;

// Puts the record file in place; false when its writing failed (reported).
static bool finish_record_file() {
    const bool saved = finish_lasting_safe_file(record_file);
    // Dropped whether or not the saving worked, so later rows are ignored and a second close does
    // nothing.
    dna_loop_files.record = nullptr;
    return saved;
}

void ldna_record_open(const char* name, int start) {
    DnaLoopFiles& r = dna_loop_files;
    // A record still open is closed first, which puts its rows in place before the shared pointer
    // is reused.
    if (r.record) ldna_record_close();
    const std::string file = format_text("%s.csv", name);
    record_file = open_lasting_safe_file(file);
    if (!record_file) return;
    FILE* f = record_file->stream();
    r.record = f;
    r.record_name = file;
    // The first number is kept beside the running one so that the close can report the range and
    // the count.
    r.record_next = r.record_first = start;
    message_printf("Recording data on file `%s' (starting at record #%d).\n", file.c_str(), start);
    fputs("record, ", f);
    fputs("acni,swi,acni tot,swi tot,len0i,len1i,  ", f);
    fputs("acnd,swd,acnd tot,swd tot,acnd post,swd post,len0d,len1d,  ", f);
    fputs("angt,angu,angv,angw,  intang,arc,  ", f);
    fputs("t0-u0,t0-v0,t0-w0,u0-v0,u0-w0,v0-w0,  ", f);
    fputs("record\n", f);
    fflush(f);
    r.record_opened = elapsed_time();
}

// Does nothing when no record is open, so it can be called after a solution without asking. The
// row must keep the header's order of 28 columns: the number, 6 inverse values, 8 direct values, 4
// angles, the interior and arc angles, 6 distances and the number again. The four angles are
// measured here between each point and its direction, not taken from the cone and fan fields.
void ldna_record_row() {
    DnaLoopFiles& r = dna_loop_files;
    const DnaLoopState& s = dna_loop;
    if (!r.record) return;
    const LoopResults& i = s.inverse;
    const LoopResults& d = s.direct;
    fprintf(r.record,
            "%d, %f,%f,%f,%f,%f,%f, %f,%f,%f,%f,%f,%f,%f,%f,  %f,%f,%f,%f, %f,%f, "
            "%f,%f,%f,%f,%f,%f,  %d\n",
            r.record_next, i.acn, i.writhe, s.total_acn_inverse, s.total_writhe_inverse, i.length[0],
            i.length[1], d.acn, d.writhe, s.total_acn_direct, s.total_writhe_direct, s.post_acn,
            s.post_writhe, d.length[0], d.length[1], angle_between(s.t0, s.dir_t),
            angle_between(s.u0, s.dir_u), angle_between(s.v0, s.dir_v), angle_between(s.w0, s.dir_w),
            degrees_of(s.interior_cos), s.arc, vec3_distance(s.t0, s.u0), vec3_distance(s.t0, s.v0),
            vec3_distance(s.t0, s.w0), vec3_distance(s.u0, s.v0), vec3_distance(s.u0, s.w0),
            vec3_distance(s.v0, s.w0), r.record_next);
    // Every row is checked as it is written.
    if (fflush(r.record) != 0) complain_printf("!could not write record #%d to `%s'", r.record_next,
                                               r.record_name.c_str());
    // Advances even after a failed write, so a number is not used twice within one record file.
    r.record_next++;
}

void ldna_record_close() {
    DnaLoopFiles& r = dna_loop_files;
    if (!r.record) return;
    // When the file could not be put in place, the summary is left out, since it would claim that
    // data was written.
    if (!finish_record_file()) return;
    // record_next is one past the last row: a start at 5 and three rows leave it at 8, reported as
    // #5 to #7, 3 records.
    const int count = r.record_next - r.record_first;
    if (count > 0) {
        message_printf("Data written (records #%d to #%d) to file `%s', (%d records total).\n",
                       r.record_first, r.record_next - 1, r.record_name.c_str(), count);
        const double elapsed = elapsed_time() - r.record_opened;
        // Two clock readings can be equal for a very short record, and the rate divides by their
        // difference.
        if (elapsed > 0)
            message_printf("Elapsed time between file open and close is %s (%.1f records per second)\n",
                           format_duration(elapsed).c_str(), count / elapsed);
    } else {
        message_out("No records written.\n");
    }
}

void ldna_record_finish() {
    DnaLoopFiles& r = dna_loop_files;
    if (!r.record) return;
    finish_record_file();
}

// ---------------------------------------------------------------------------
// DNAL section

void write_dnal_section(FILE* f) {
    // Without a solution no section is written at all, so an ordinary knot file stays free of
    // looping data.
    const DnaLoopState& s = dna_loop;
    if (!s.solution) return;
    const int32_t level = dna_loop_files.save_level;
    const bool optional = level == 1 || level == 2;
    fwrite("DNAL", 1, 4, f);
    // The length leaves out the tag and the length word itself: 4 bytes of type, 8 vectors of 3
    // floats (96) and 2 target lengths (8) make 108; the five optional floats add 20 for 128. The
    // reader picks the layout by this number alone.
    const uint32_t length = optional ? 128 : 108;
    write_be_u32(&length, f);
    if (optional) {
        const LoopResults& r = s.loop_type == kLoopInverse ? s.inverse : s.direct;
        write_be_f32_from_double(&r.acn, f);
        write_be_f32_from_double(&r.writhe, f);
        write_be_f32_from_double(&r.length[0], f);
        write_be_f32_from_double(&r.length[1], f);
        write_be_f32_from_double(&utility_sphere.radius, f);
    }
    const uint32_t type = static_cast<uint32_t>(s.loop_type);
    write_be_u32(&type, f);
    // Points first, then directions, in the order t, u, v, w that the reader's vector table
    // repeats. The doubles are narrowed to 32-bit floats, so values read back agree only to about
    // seven digits.
    for (const double* v : {s.t0, s.u0, s.v0, s.w0, s.dir_t, s.dir_u, s.dir_v, s.dir_w})
        write_be_vec3d_as_f32(v, f);
    write_be_f32_from_double(&dna_loop_params.length0, f);
    write_be_f32_from_double(&dna_loop_params.length1, f);
}

// Starts at the length word, after the tag. Returns 0 when the data ends too early and 1 when the
// section was read or skipped. Its effects reach beyond the geometry: the loop type, the target
// lengths and, in the long layout, the sphere radius are replaced.
int read_dnal_section(FILE* f) {
    DnaLoopState& s = dna_loop;
    uint32_t length = 0;
    if (!read_be_u32(&length, f)) return 0;
    // 104 is the layout without a type word: 96 bytes of vectors and 8 of target lengths.
    if (length != 128 && length != 108 && length != 104) {
        message_printf("Don't know how to handle DNAL section of length %d.\n", static_cast<int>(length));
        // Steps over the unknown body so that the stream stands at whatever follows, and reports
        // success so that the rest of the file can still be read.
        fseek(f, static_cast<long>(length), SEEK_CUR);
        return 1;
    }
    // Stays kLoopNone for the 104-byte layout; ldna_load_pair takes that as its cue to choose the
    // type itself.
    s.loop_type = kLoopNone;
    double acn = 0, writhe = 0, len0 = 0, len1 = 0;
    if (length == 128) {
        double radius = 0;
        read_be_f32_to_double(&acn, f);
        read_be_f32_to_double(&writhe, f);
        read_be_f32_to_double(&len0, f);
        read_be_f32_to_double(&len1, f);
        read_be_f32_to_double(&radius, f);
        if (params.verbose) message_printf("ACN = %f, swrithe = %f, len0 = %f, len1 = %f\n", acn, writhe, len0, len1);
        // An exact comparison: a radius such as 0.1 comes back from its 32-bit form slightly
        // changed, which counts as a new radius and asks for a redraw.
        if (radius != utility_sphere.radius) {
            utility_sphere.radius = radius;
            if (params.verbose) message_printf("Changing radius of utility sphere to %f.\n", radius);
            post_view_redisplay();
        }
    }
    if (length != 104) {
        uint32_t type = 0;
        read_be_u32(&type, f);
        s.loop_type = static_cast<int32_t>(type);
        // In the 108-byte layout the four values are still zero, so this pairing's ACN, writhe and
        // lengths are cleared instead of keeping figures from an earlier knot.
        LoopResults& r = (s.loop_type == kLoopInverse) ? s.inverse : s.direct;
        r.acn = acn;
        r.writhe = writhe;
        r.length[0] = len0;
        r.length[1] = len1;
    }
    double* vectors[8] = {s.t0, s.u0, s.v0, s.w0, s.dir_t, s.dir_u, s.dir_v, s.dir_w};
    for (double* v : vectors) read_be_vec3f_as_double(v, f);
    read_be_f32_to_double(&dna_loop_params.length0, f);
    // Only the last read is tested: data that runs out anywhere earlier leaves nothing for this
    // one either. The state has already been partly overwritten by then.
    if (!read_be_f32_to_double(&dna_loop_params.length1, f)) return 0;
    if (params.verbose) {
        const char* labels[8] = {"\nt0: ", ", dir_t: ", "\nu0: ", ", dir_u: ",
                                 "\nv0: ", ", dir_v: ", "\nw0: ", ", dir_w: "};
        // Pairs each point with its own direction for printing, which is not the order in the
        // file; labels and vectors must be kept in step.
        const double* order[8] = {s.t0, s.dir_t, s.u0, s.dir_u, s.v0, s.dir_v, s.w0, s.dir_w};
        for (int k = 0; k < 8; ++k) {
            message_out(labels[k]);
            print_vec3_len(order[k]);
        }
        message_printf("\nLength of arcs is %f and %f (target lengths), loop type is ",
                       dna_loop_params.length0, dna_loop_params.length1);
        if (s.loop_type == kLoopInverse) message_out("inverse.\n");
        else if (s.loop_type == kLoopDirect) message_out("direct.\n");
        else if (s.loop_type == kLoopNone) message_out("unknown.\n");
    }
    return 1;
}

// ---------------------------------------------------------------------------
// AFM height maps

int read_afm_file(FILE* f, const char* name, int columns, int rows, int argument_count) {
    // argument_count includes the file name: 1 gives 256 x 256, 2 gives a square map of the given
    // columns, and 3 uses both sizes. A size below 1 falls back in the same way.
    if (argument_count < 2 || columns < 1) columns = 256;
    if (argument_count < 3 || rows < 1) rows = columns;
    // Multiplied in 64 bits, so that a product too large for a bead index is still seen by the
    // limit below.
    const int64_t total = static_cast<int64_t>(rows) * columns;
    message_printf("Reading AFM data %d x %d points (%d points total).\n", columns, rows,
                   static_cast<int>(total));
    if (total > INT32_MAX / 2) {
        complain("!AFM map too large");
        return 0;
    }
    if (!arena_reserve(static_cast<int32_t>(total), 1)) return 0;
    // Comes after the reservation, so a refused one leaves the current knot in place.
    clear_arena_for_new_knot();
    int read = 0;
    // The inner break ends only one row; the test on read ends the rest. With 256 columns and data
    // that stops after 300 values, row 2 would need read == 512 and is not entered.
    for (int j = 0; j < rows && read == j * columns; ++j)
        for (int i = 0; i < columns; ++i) {
            int value = 0;
            if (fscanf(f, "%d", &value) != 1) {
                complain_printf("!End of data unexpected, only read %d points.", read);
                break;
            }
            double* p = new_bead(read);
            // Points are 0.1 apart and the grid is roughly centred on the origin: 256 columns run
            // from -12.8 to 12.7. The height is used unscaled.
            p[0] = -0.05 * columns + 0.1 * i;
            p[1] = -0.05 * rows + 0.1 * j;
            p[2] = value;
            ++read;
        }
    // A file without values leaves the knot empty; the surface is an open
    // line through the points in reading order.
    if (read > 0) finish_component(read, 0);
    params.dirty = 1;
    relink_all_components();
    knot_changed();
    message_printf("Read %d points from file `%s'.\n", read, name);
    return 1;
}

// ---------------------------------------------------------------------------
// Masses and the cone-and-fan picture

static void ldna_set_masses(int nargs, const double* rvals) {
    // Each bead starts at 1, so weights from an earlier call do not linger where this one sets
    // nothing.
    for (int b = 0; b < arena.bead_count; ++b) arena.bead_rmass[b] = 1.0;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        // k = 0 is the keyword's own slot, so the end beads get 0 and the typed values begin one
        // bead in: "ldna mass 0.2 0.5" gives 0, 0.2, 0.5 inward from both ends. The second
        // condition stops where the ends meet; in a component of 5 beads k reaches 2, the middle
        // bead.
        for (int k = 0; k < nargs && r.first + k <= r.last - k; ++k) {
            const double w = k == 0 ? 0.0 : rvals[k];
            arena.bead_rmass[r.first + k] = w;
            arena.bead_rmass[r.last - k] = w;
            message_printf("Setting masses of beads #%d and #%d to %f\n", r.first + k, r.last - k, w);
        }
    }
    execute_line(std::string("mass on"));
}

static void ldna_figure(int cones, int fans, double cone_height, double fan_height) {
    const DnaLoopState& s = dna_loop;
    const DnaLoopParams& p = dna_loop_params;
    const double R = utility_sphere.radius;
    // Zero or less stands for the display's height; the command passes 0 for a value that was not
    // typed.
    if (cone_height <= 0) cone_height = dna_loop_display.cone_height;
    if (fan_height <= 0) fan_height = dna_loop_display.fan_height;
    cones = std::max(cones, 0);
    fans = std::max(fans, 0);
    // Each line is an open component of two beads, hence twice as many beads as components.
    if (!arena_reserve(2 * (cones + fans), cones + fans)) return;
    clear_arena_for_new_knot();
    for (int i = 0; i < cones; ++i) {
        // Lines alternate between the two cone points, starting at v0: three cone lines put two at
        // v0 and one at t0.
        const double* P = i % 2 ? s.t0 : s.v0;
        double a[3], b[3], c[3], d[3];
        vec3_perpendicular_frame(a, b, P);
        random_vec3_in_cone(c, p.cone * kDegree);
        // Carries the drawn vector into a frame whose third axis is the point itself, so the cone
        // opens outward along the sphere's radius at P.
        for (int k = 0; k < 3; ++k) d[k] = c[0] * a[k] + c[1] * b[k] + c[2] * P[k];
        double from[3], to[3];
        // The length that brings a line on the cone's rim to the wanted height: for a cone of 60
        // degrees, 1 / cos 30 = 1.155, and 1.155 x cos 30 = 1. Lines nearer the axis have the same
        // length and so end higher. The length grows without bound as the opening nears 180
        // degrees.
        const double reach = R * cone_height / std::cos(p.cone * kDegree / 2);
        for (int k = 0; k < 3; ++k) {
            from[k] = R * P[k] + reach * d[k];
            to[k] = R * P[k];
        }
        add_segment_component(from, to);
    }
    for (int i = 0; i < fans; ++i) {
        const double* P = i % 2 ? s.w0 : s.u0;
        const double* base = i % 2 ? s.dir_t : s.dir_v;
        // The fan is a full range centred on zero: 60 degrees gives turns from -30 to 30.
        const double turn = random_real(-p.fan, p.fan) / 2;
        double d[3], from[3], to[3];
        vec3_rotate_about_axis(d, P, base, turn * kDegree);
        for (int k = 0; k < 3; ++k) {
            from[k] = R * P[k] + R * fan_height * d[k];
            to[k] = R * P[k];
        }
        add_segment_component(from, to);
    }
}

// ---------------------------------------------------------------------------
// The command

namespace {

// The position in this table is the case number in ldna_command's switch, so an entry inserted or
// moved shifts the cases after it. Order also settles ambiguous abbreviations, because the search
// stops at the first match.
const char* const kKeywords[] = {
    "Nedges", "minmaxA", "acnA",   "acnI",  "minmaxB", "acnB",    "acnD",   "length",
    "parallel", "arc",   "cone",   "fangle", "intangle", "close", "write",  "browse",
    "svlevel", "mass",   "acnsplit", "pre",  "post",    "read",    "load",   "draw",
    "remake",  "join",   "figure", "fopen",  "fclose",  "exclude", "method",
};
constexpr int kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];

void report_interior_window() {
    const DnaLoopParams& p = dna_loop_params;
    message_printf("Requiring I to have interior angle from %.2f to %.2f degrees\n",
                   degrees_of(p.interior_cos[0]), degrees_of(p.interior_cos[1]));
}

// Expects lo not above hi. The cosine falls as the angle grows, so element 0 holds the larger
// cosine: 0 and 90 degrees become 1 and 0. The copy in degrees keeps the panel's sliders in step.
void set_interior_window(double lo, double hi) {
    DnaLoopParams& p = dna_loop_params;
    p.interior_cos[0] = std::cos(lo * kDegree);
    p.interior_cos[1] = std::cos(hi * kDegree);
    ldna_intangle_degrees[0] = lo;
    ldna_intangle_degrees[1] = hi;
}

const char* name_or(char (*words)[kWordSize], int nargs, int slot, const char* fallback) {
    // words[0] is the command itself, so argument slot 1 is words[2], and nargs must be at least 2
    // for it to exist.
    return nargs > slot ? words[slot + 1] : fallback;
}

}  // namespace

// Matches the first argument against the keywords and falls back to a search when none fits.
// Values are indexed by argument, words by position on the line: the first value after a keyword
// is ivals[1] or rvals[1], but words[2]. Most settings given without values only print what is in
// force.
static void ldna_command(COMMAND_ARGS) {
    DnaLoopParams& p = dna_loop_params;
    DnaLoopDisplay& d = dna_loop_display;
    int keyword = -1;
    if (nargs >= 1)
        for (int k = 0; k < kKeywordCount && keyword < 0; ++k)
            if (abbrev_match_nocase(words[1], kKeywords[k])) keyword = k;
    if (keyword < 0) {
        const std::string line = std::string(words[0]) + " " + (nargs >= 1 ? words[1] : "") +
                                 (nargs >= 2 ? std::string(" ") + words[2] : "");
        // A lone number starts a search. Its kind is passed along because ldna_search uses it to
        // tell a trial count from a time limit.
        if (nargs == 1 && (kinds[0] & (kKindInteger | kKindReal)) && !(kinds[0] & kKindText)) {
            ldna_search(false, ivals[0], rvals[0], kinds[0], line.c_str());
        } else if (nargs == 2 && strcmp(words[1], "try") == 0) {
            ldna_search(true, ivals[1], rvals[1], kinds[1], line.c_str());
        } else if (nargs == 1 || nargs == 2) {
            complain("!Unrecognized option.");
        } else {
            complain("!Usage: ldna N|T, ldna try N|T, or ldna KEYWORD [VALUES]");
        }
        return;
    }
    // Reached only with a known keyword; searches and usage errors return above.
    params.dirty = 1;
    switch (keyword) {
        case 0:
            if (nargs >= 2) {
                if (ivals[1] < 1) {
                    complain("!Nedges must be at least 1.");
                    return;
                }
                p.nedges = ivals[1];
            }
            message_printf("Number of edges in shorter loop set to %d.\n", p.nedges);
            break;
        case 1:
        case 2:
        case 3:
            // Both bounds are needed for a change; with fewer the window is only printed. They may
            // be typed in either order.
            if (nargs >= 3) {
                p.acn_inverse[0] = std::min(rvals[1], rvals[2]);
                p.acn_inverse[1] = std::max(rvals[1], rvals[2]);
            }
            message_printf("Requiring %f < acnI < %f\n", p.acn_inverse[0], p.acn_inverse[1]);
            break;
        case 4:
        case 5:
        case 6:
            if (nargs >= 3) {
                p.acn_direct[0] = std::min(rvals[1], rvals[2]);
                p.acn_direct[1] = std::max(rvals[1], rvals[2]);
            }
            message_printf("Requiring %f < acnD < %f\n", p.acn_direct[0], p.acn_direct[1]);
            break;
        case 7:
            if (nargs >= 2) {
                // One length makes the second loop twice as long: 7.2 gives 14.4.
                const double l0 = rvals[1], l1 = nargs >= 3 ? rvals[2] : 2 * rvals[1];
                // Written as a negated comparison so that NaN is refused along with zero and
                // negative lengths, before either setting changes.
                if (!(l0 > 0) || !(l1 > 0)) {
                    complain("!Loop lengths must be positive.");
                    return;
                }
                p.length0 = l0;
                p.length1 = l1;
            }
            message_printf("Length of arcs %f / %f sphere radii.\n", p.length0, p.length1);
            break;
        case 8:
            // A nonzero value limits the interior angle to 0 to 90 degrees; zero opens it to the
            // full 0 to 180.
            if (nargs >= 2) set_interior_window(0, rvals[1] != 0 ? 90 : 180);
            report_interior_window();
            break;
        case 9:
            if (nargs >= 2) {
                p.arc[0] = rvals[1];
                // A single value sets both ends of the range, which fixes the arc angle.
                p.arc[1] = nargs >= 3 ? rvals[2] : rvals[1];
            }
            message_printf("Arc length between t0 and u0 (v0 and w0) set from %.2f to %.2f degrees.\n",
                           p.arc[0], p.arc[1]);
            break;
        case 10:
            if (nargs >= 2) p.cone = rvals[1];
            message_printf("Cone angle at t0 and v0 set to %.2f degrees.\n", p.cone);
            if (nargs >= 3) {
                d.cone_height = rvals[2];
                // Fewer than 3 slices or 1 stack cannot form a cone, so such values leave the old
                // setting.
                if (nargs >= 4 && ivals[3] >= 3) d.cone_slices = ivals[3];
                if (nargs >= 5 && ivals[4] >= 1) d.cone_stacks = ivals[4];
                message_printf("Cone height = %.2f R, slices = %d, stacks = %d\n", d.cone_height,
                               d.cone_slices, d.cone_stacks);
            }
            break;
        case 11:
            if (nargs >= 2) p.fan = rvals[1];
            message_printf("Fan angle at u0 and w0 set to %.2f degrees.\n", p.fan);
            if (nargs >= 3) {
                d.fan_height = rvals[2];
                message_printf("Fan height = %.2f\n", d.fan_height);
            }
            break;
        case 12:
            if (nargs >= 3) set_interior_window(std::min(rvals[1], rvals[2]), std::max(rvals[1], rvals[2]));
            report_interior_window();
            break;
        case 13:
            if (nargs >= 2) {
                p.close = rvals[1];
                // The cosine has to follow the angle, and the zones' display list was built for
                // the old angle, so it is marked for rebuilding.
                p.close_cos = std::cos(p.close * kDegree);
                d.zones_stale = true;
            }
            message_printf("Closest arc distance t0-v0, u0-v0, t0-w0, u0-w0 is %.2f degrees.\n", p.close);
            break;
        case 14: ldna_write_report(name_or(words, nargs, 1, "loop")); break;
        case 15: break;
        case 16:
            // Levels 1 and 2 select the long DNAL layout in write_dnal_section; other values give
            // the short one.
            if (nargs >= 2) dna_loop_files.save_level = ivals[1];
            message_printf("DNA save level set to %d.\nSaving: ", dna_loop_files.save_level);
            if (dna_loop_files.save_level == 1 || dna_loop_files.save_level == 2)
                message_out("ACN, space writhe, loop lengths, sphere radius, ");
            message_out("loop type, points, directions\n");
            break;
        case 17: ldna_set_masses(nargs, rvals); break;
        case 18:
            if (nargs >= 2) p.acnsplit = ivals[1];
            message_printf("ACN sgauss split value is %d\n", p.acnsplit);
            break;
        case 19: dna_make_pre_post(kPreProduct); break;
        case 20: dna_make_pre_post(kPostProduct); break;
        case 21:
        case 22: ldna_load_pair(name_or(words, nargs, 1, "loop")); break;
        case 23:
            // An integer sets the mode and redraws, another argument only redraws, and no argument
            // prints the mode.
            if (nargs >= 2 && (kinds[1] & kKindInteger)) {
                d.draw_mode = ivals[1];
                ldna_apply_draw_mode();
                post_view_redisplay();
            } else if (nargs >= 2) {
                post_view_redisplay();
            } else {
                message_printf("Draw mode set to %d.\n", d.draw_mode);
            }
            break;
        case 24: ldna_remake_loops(); break;
        case 25:
            if (nargs >= 2) {
                if (abbrev_match_nocase(words[2], "bezier")) {
                    p.join_type = 1;
                } else if (abbrev_match_nocase(words[2], "line")) {
                    p.join_type = 2;
                } else {
                    complain("!Unrecognized option.");
                    return;
                }
            }
            message_printf("Join type set to `%s", p.join_type == 1 ? "bezier'.\n" : "line'.\n");
            break;
        case 26:
            if (nargs < 3) {
                complain("!Usage: ldna figure NCONES NFANS [CONEHEIGHT [FANHEIGHT]]");
                return;
            }
            ldna_figure(ivals[1], ivals[2], nargs >= 4 ? rvals[3] : 0, nargs >= 5 ? rvals[4] : 0);
            break;
        case 27: ldna_record_open(name_or(words, nargs, 1, "loop"), nargs >= 3 ? ivals[2] : 0); break;
        case 28: ldna_record_close(); break;
        case 29:
            if (nargs >= 2) {
                // Both readings of the argument are tested, so a fraction such as 0.5 counts as on
                // even if its integer form is 0.
                p.exclude = ivals[1] != 0 || rvals[1] != 0;
            }
            message_printf("Calculation of ACN set to %s intradomainal crossings.\n",
                           p.exclude ? "exclude" : "include");
            break;
        case 30:
            if (nargs >= 2) {
                if (abbrev_match_nocase(words[2], "default")) {
                    p.method = 1;
                } else if (abbrev_match_nocase(words[2], "planar")) {
                    p.method = 2;
                } else {
                    complain("!Unrecognized method.");
                    return;
                }
            }
            message_printf("Method set to %s", p.method == 1 ? "`default'.\n" : "`planar'.\n");
            break;
        default: break;
    }
}

// The loader's hook has no place for a grid size; an argument count of 1 makes the reader use 256
// x 256.
static int afm_from_loader(FILE* stream, const char* name) { return read_afm_file(stream, name, 0, 0, 1); }

void ldna_reset() {
    // The points, directions and parameters stay as they are, but without the flag no report or
    // DNAL section is written.
    dna_loop.solution = false;
    dna_loop_display.draw_mode = 1;
}

// The knot file code, the loader, the scene and the preferences reach the looping code only
// through these pointers, so DNAL sections and AFM maps are handled here only after this has run.
void register_ldna_commands() {
    register_command("ldna", ldna_command, kEffectWritesFiles | kEffectDefinesBindings);
    native_file.hooks.write_dna_loop = write_dnal_section;
    native_file.hooks.read_dna_loop = read_dnal_section;
    load_state.read_afm = afm_from_loader;
    extras_hooks.dna_loops = ldna_draw;
    // Reads the mode when it is called, so the preferences get the current value and not the one
    // at registration.
    prefs.dna_draw_mode = [] { return dna_loop_display.draw_mode; };
}
