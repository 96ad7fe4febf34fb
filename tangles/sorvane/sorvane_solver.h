// The Sorvane solver: tangle equations of a local move on 2-bridge knots and
// links. The substrate N(A/B) becomes the product N(Z/V) when the parental
// rational tangle f1/g1 is replaced by a tangle R; the solver finds the
// tangles O with N(O + f1/g1) = N(A/B) and N(O + R) = N(Z/V), as families
// with integer parameters: rational ones, and sums of two rational tangles
// closed by a vertical chain of twists. With the f2/g2 filter only the
// solutions whose R is f2/g2 are kept; the crossing-change variant ('X')
// fixes the move to 1/1 -> 1/-1.
//
// A run answers with command lines (the solution script, built from
// `tsolver new`, `title`, `eqbox` and `annote` lines, or the failure
// script) and an error text, empty after a clean run. The solver writes no
// file and draws nothing; the front end runs the lines, and the constructor
// program YW-cons-Sorvane prints them.
//
// Numbers are the 32-bit integers of the tangle fractions. Every formula is
// computed exactly in wider integers, with truncating division (a
// remainder has the sign of its dividend); a quantity that does not fit in
// 32 bits is an error of its candidate rather than a wrapped value.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// The solver's continued fractions have at most this many terms.
constexpr int kSolverFractionTerms = 29;
// Titles and annotations of one record.
constexpr int kSolverNotes = 20;

struct SolverSolution {
    int32_t A = 0, B = 0, Z = 0, V = 0;   // the fractions it was found for
    int32_t kind = 0;                     // 1: parameter h; 2: parameters i and k
    int32_t serial = 0;                   // 0, 1, 2 ... in creation order
    int32_t index = 0;                    // its number among the counted ones
    char letter1 = 0, letter2 = 0;
    int32_t i = 0, j = 0;                 // the parameter values its equations were made with
    std::vector<std::string> titles, top_notes, bottom_notes;
    std::string top_sum, top_closed;      // the calculator texts of the two equations
    std::string bottom_sum, bottom_closed;
    bool duplicate = false;
    // The duplicate key k1 ... k9: (r, m, c, L, T, s) and i of a sum, or
    // (T, s, |x|, sign(x) y) in k5 ... k8 of a rational family.
    int32_t key[9] = {};
};

struct SolverState {
    int32_t A = 0, B = 0, Z = 0, V = 0, f1 = 0, g1 = 0, f2 = 0, g2 = 0;
    int32_t N = 0;          // the solution asked for, from 0
    int32_t i = 0, j = 0;   // the parameter values; the filter may set them
    int32_t flags = 0;      // as given (0 without)
    bool filter = false, ignore_duplicates = false, crossing_change = false;
    bool debug_titles = false, zero_option = false;
    char variant = 'R';
    std::vector<std::string> lines;   // the output, one command per entry
    std::string error;                // the last error of the run
    std::list<SolverSolution> solutions;
    int32_t serial_counter = 0;
    bool failure_emitted = false;     // a failure script is among the lines
};
extern SolverState solver;

// The flag bits of the twelfth value.
enum : int32_t {
    kSolverFilter = 1,
    kSolverDebugTitles = 2,
    kSolverCrossingChange = 4,
    kSolverIgnoreDuplicates = 8,
    kSolverCrossingChangeR = 16,
    kSolverZeroOption = 64,
};

// Runs the solver on A, B, Z, V, f1, g1, f2, g2, N, i, j and optionally the
// flags. True when the error text is shorter than three characters; the
// lines and the error text stay in `solver` until the next run.
bool sorvane_construct(const std::vector<int32_t>& values);

// The same run without the script: the number of solutions counted (those
// not marked as duplicates when duplicates are ignored), or -1 after an
// error.
int sorvane_solution_count(const std::vector<int32_t>& values);

// The version line of the scripts: "Sorvane-X Redux Version Mar 17 2025".
std::string solver_version_title();

// ---- number helpers (sorvane_util.cpp); errors go to solver.error
// The x in 1 ... |m| with m dividing a x - 1; for m = 0, a itself when a is
// 1 or -1. -9 when there is none.
int64_t InverseMod(int64_t a, int64_t m);
// The continued fraction of alpha/beta with an odd number of terms (room
// for kSolverFractionTerms); the count, or 0 after an error.
int solver_fraction_expand(int32_t alpha, int32_t beta, int32_t* terms);
// From the convergents of an odd number n of terms: a/b the one before the
// last, y/x the value. False after an error.
bool abxy(const int64_t* terms, int n, int32_t* a, int32_t* b, int32_t* x, int32_t* y);
// Whether N(a/b + c/d) = N(e/f): 1 yes, -8 no, 0 after an error.
int CheckAddition(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
// The rational tangle p/q as a calculator program; "" after an error.
std::string solver_rational_to_tcalc_string(int32_t p, int32_t q);
// The calculator program of a/b + c/d: both fractions, then the sum template.
std::string SumString(int32_t a, int32_t b, int32_t c, int32_t d);

// ---- shared by the solver's files
using SolverWide = __int128;
enum class SolverSource { solver, records, util };
// Replaces the error text by TEXT and the place of the check.
void solver_error(SolverSource source, int check, const std::string& text);
// An identity that should hold by construction failed.
void solver_mistake(SolverSource source, int check, const char* label);
// VALUE as a 32-bit integer; false, after the range error naming WHAT,
// when it does not fit.
bool solver_fits(SolverWide value, int32_t* out, const char* what, SolverSource source, int check);
std::string solver_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- records and scripts (sorvane_records.cpp)
SolverSolution* solver_new_record(int32_t A, int32_t B, int32_t Z, int32_t V, int32_t kind, char letter1,
                                  char letter2);
void solver_add_title(SolverSolution* s, const std::string& text);
void solver_add_top_note(SolverSolution* s, const std::string& text);
void solver_add_bottom_note(SolverSolution* s, const std::string& text);
void MarkDuplicateSum(SolverSolution* s, int32_t r, int32_t m, int32_t c, int32_t L, int32_t T, int32_t sign,
                      int32_t i);
void MarkDuplicateRational(SolverSolution* s, int32_t x, int32_t y, int32_t T, int32_t sign);
// Appends the pieces of TEXT between newlines, each non-empty one a line.
void EmitLines(const std::string& text);
void EmitFailure(const std::string& message);
void EmitSolutionScript(int32_t N);
