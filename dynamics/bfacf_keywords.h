// The keyword table of the `bfacf` command and the keywords that load,
// show and inspect lattice knots. Shared by the engine's own files and its
// tests; other modules drive the engine through command lines.
#pragma once

#include "core/registry.h"

struct BfacfRow;

// The words of one `bfacf` line: word 1 is the keyword, n counts the words
// after the command word (the keyword included).
struct BfacfArgs {
    char (*words)[kWordSize];
    int* ivals;
    double* rvals;
    unsigned char* kinds;
    int n;
    const BfacfRow* row;   // the row the keyword selected

    const char* word(int k) const { return words[k]; }
    int ival(int k) const { return ivals[k - 1]; }
    double rval(int k) const { return rvals[k - 1]; }
    unsigned char kind(int k) const { return kinds[k - 1]; }
};

using BfacfHandler = void (*)(BfacfArgs& a);
enum class BfacfMatch { prefix, exact };

struct BfacfRow {
    const char* keyword;
    const char* second_name;   // a second keyword of the same row, or none
    BfacfMatch match;
    // A word-count or second-keyword requirement; when it fails the search
    // goes on down the table.
    bool (*condition)(const BfacfArgs& a);
    BfacfHandler handler;
};

// The first row the keyword selects, none for an unknown keyword.
const BfacfRow* bfacf_find_row(const BfacfArgs& a);

// Keywords of loading, showing and inspecting (bfacf_loading.cpp).
void bfacf_size_keyword(BfacfArgs& a);
void bfacf_canload_keyword(BfacfArgs& a);
void bfacf_load_keyword(BfacfArgs& a);
void bfacf_combine_keyword(BfacfArgs& a);
void bfacf_copy_keyword(BfacfArgs& a);
void bfacf_news_keyword(BfacfArgs& a);
void bfacf_info_keyword(BfacfArgs& a);
void bfacf_show_keyword(BfacfArgs& a);
void bfacf_colour_keyword(BfacfArgs& a);
void bfacf_test_keyword(BfacfArgs& a);

// Keywords of sampling: batches, runs, methods, fugacity and probabilities,
// energy and readouts (bfacf_sampling.cpp).
void bfacf_prestep_keyword(BfacfArgs& a);
void bfacf_step_keyword(BfacfArgs& a);
void bfacf_tstep_keyword(BfacfArgs& a);
void bfacf_nap_keyword(BfacfArgs& a);
void bfacf_z_keyword(BfacfArgs& a);
void bfacf_q_keyword(BfacfArgs& a);
void bfacf_zlen_keyword(BfacfArgs& a);
void bfacf_prob_keyword(BfacfArgs& a);
void bfacf_energy_keyword(BfacfArgs& a);
void bfacf_epar_keyword(BfacfArgs& a);
void bfacf_length_keyword(BfacfArgs& a);
void bfacf_plot_keyword(BfacfArgs& a);
void bfacf_method_keyword(BfacfArgs& a);
void bfacf_run_keyword(BfacfArgs& a);
void bfacf_runtolength_keyword(BfacfArgs& a);
void bfacf_nedges_keyword(BfacfArgs& a);
void bfacf_stop_keyword(BfacfArgs& a);
void bfacf_setstep_keyword(BfacfArgs& a);
void bfacf_mfunction_keyword(BfacfArgs& a);
void bfacf_ereport_keyword(BfacfArgs& a);
void bfacf_stos_keyword(BfacfArgs& a);
void bfacf_vtos_keyword(BfacfArgs& a);
void bfacf_moves_keyword(BfacfArgs& a);

// Keywords of searches, targets and site studies (lattice_searches.cpp).
void bfacf_ntarget_keyword(BfacfArgs& a);
void bfacf_target_keyword(BfacfArgs& a);
void bfacf_search_keyword(BfacfArgs& a);
void bfacf_astep_keyword(BfacfArgs& a);
void bfacf_stick_keyword(BfacfArgs& a);
void bfacf_tclasp_keyword(BfacfArgs& a);
void bfacf_parsites_keyword(BfacfArgs& a);
void bfacf_recombo_keyword(BfacfArgs& a);

// Keywords of obstacles, confinement and frozen edges (bfacf_obstacles.cpp).
void bfacf_sfreeze_keyword(BfacfArgs& a);
void bfacf_efreeze_keyword(BfacfArgs& a);
void bfacf_flip_sites_keyword(BfacfArgs& a);
void bfacf_tube_keyword(BfacfArgs& a);
void bfacf_object_keyword(BfacfArgs& a);
void bfacf_fill_box_keyword(BfacfArgs& a);
void bfacf_image_keyword(BfacfArgs& a);
void bfacf_clear_box_keyword(BfacfArgs& a);
void bfacf_ldslab_keyword(BfacfArgs& a);
void bfacf_fitslab_keyword(BfacfArgs& a);
void bfacf_sphere_keyword(BfacfArgs& a);
void bfacf_box_keyword(BfacfArgs& a);
void bfacf_invert_keyword(BfacfArgs& a);
void bfacf_dilate_keyword(BfacfArgs& a);
void bfacf_wall_keyword(BfacfArgs& a);
void bfacf_smbox_keyword(BfacfArgs& a);
void bfacf_squish_keyword(BfacfArgs& a);
void bfacf_curb_keyword(BfacfArgs& a);
// Blocks or clears the columns of an image's pixels (red byte non-zero:
// blocked) in a z range; mode counts the words after the keyword.
bool bfacf_image_to_lattice(const char* name, int a, int b, int mode);

// The box forms of the keywords that take one: SIZE, XSIZE YSIZE ZSIZE or
// the six corner values after the keyword (n counts the keyword), with
// offset (when given) added to both corners. With `verbose` on it reports
// the box. False, after the usage text, for another count.
bool bfacf_parse_box(const BfacfArgs& a, int32_t lo[3], int32_t hi[3], const int32_t* offset);
