// The named parameters: program-wide settings that users set by name.
//
// Field names are the parameter names with '-' and ' ' written as '_', a
// leading digit prefixed by 'p' (4dw -> p4dw) and a trailing '_' on the two
// names that are C++ keywords (new_, try_). Code that knows a parameter reads
// and writes its field directly; names go through param_set and param_get.
//
// Every field is 0 until param_set_defaults runs. Flags are 32-bit integers
// (0 off, anything else on); `background` is a packed colour, red in the
// lowest byte, then green, blue and alpha. The fields stand in the order
// `param` lists them, `panic` last.
#pragma once

#include <cstdint>

struct ParameterBlock {
    int32_t PanicAllow = 0, link = 0, i = 0, j = 0, k = 0, poly = 0;
    int32_t nbeads = 0, ncomps = 0, npoly = 0, cpoly = 0, dpoly = 0;
    double nscale = 0;
    int32_t new_ = 0;
    double par0 = 0, par1 = 0, par2 = 0, par3 = 0, par4 = 0, par5 = 0;
    double par6 = 0, par7 = 0, par8 = 0, par9 = 0, bgtrans = 0;
    int32_t maxsplit = 0;
    double bezcpp = 0;
    int32_t duc = 0, Debug = 0, verbose = 0, silent = 0;
    double close = 0, max_dr = 0, minsplitfactor = 0;
    int32_t dbfail = 0, dbmin = 0, mxbx = 0, dstep = 0, anchor = 0, ancauto = 0;
    double ancmag = 0;
    int32_t ywrc_on_reset = 0, thermalforce = 0;
    double thfstrength = 0;
    int32_t amechforce = 0, aelecforce = 0;
    double amfpower = 0;
    int32_t mechforce = 0, elecforce = 0, bendforce = 0, extforce = 0, velforce = 0, tanforce = 0;
    double tanmag = 0, aelmag = 0;
    int32_t drag = 0;
    double dragmag = 0, velmag = 0;
    int32_t endforce = 0, symmforce = 0;
    double syfmag = 0, sytmag = 0, syrmag = 0, power = 0, charge = 0, tinc = 0;
    double hooke = 0, pmag = 0;
    int32_t pupmode = 0;
    double bencon = 0, bangle = 0, flashpoint = 0, fps = 0;
    int32_t gravity = 0;
    double grastrength = 0, cthin = 0, cfat = 0, cyl_rad = 0, cradius = 0, sradius = 0;
    int32_t scmode = 0, ccmode = 0;
    double bead_radius = 0, bradius = 0, cluster_radius = 0;
    int32_t hbeads = 0, interrupt = 0, nsegments = 0, ncurve = 0;
    // `scale` and `vscale` are one value under two names: the drawn size of
    // the knot, which the mouse zoom changes and picking follows.
    double scale = 0, trx = 0, try_ = 0, trz = 0, delta = 0;
    int32_t Drawing = 0, afflag = 0;
    double afsize = 0;
    int32_t afcentre = 0, aftwist = 0, vcn = 0;
    double vcphi = 0, vcA = 0, broff = 0;
    int32_t itsave = 0, itstuck = 0, ittarget = 0, iteration = 0;
    double rnoffset = 0, rnscale = 0, hstart = 0, hincr = 0, saturation = 0, value = 0;
    int32_t auto_colour = 0, str_vm = 0, savlow = 0, savhigh = 0, savimprove = 0;
    double savenergy = 0;
    int32_t clas = 0;
    uint32_t background = 0;
    double aspect = 0;
    int32_t stusplit = 0;
    double stuthresh = 0, D_chain = 0, d_chain = 0, alpha = 0, dofx = 0, dofy = 0;
    double dofz = 0;
    int32_t dbpos = 0, alert_boxes = 0, shadows = 0, animal = 0;
    double p4dw = 0, p4deye = 0;
    int32_t p4dsl = 0, p4dss = 0;
    double p4dspangle = 0;
    int32_t p4dvalue = 0;
    double p4dvdepth = 0, p4dv0 = 0, p4dv1 = 0;
    int32_t p4dsm = 0, p4dscm = 0;
    double p4dhue = 0, p4dsat = 0, p4dhmult = 0, psterase = 0, pshollow = 0, pserase = 0;
    double pslinewidth = 0;
    int32_t pszinfo = 0;
    double psc_pos = 0;
    int32_t psclusters = 0;
    double psxpos = 0;
    int32_t psxing = 0;
    double pssdl = 0, psshade = 0, psscale = 0, psmargin = 0;
    int32_t psN = 0, psM = 0, psinfo = 0;
    double psbwidth = 0, psfscale = 0, psnrotate = 0;
    int32_t psmode = 0, nmnum = 0, nmsb = 0, nmsp = 0, psbackface = 0, pssort = 0;
    int32_t pspersp = 0, psold = 0, Auto_draw = 0, lxnseg = 0, lxncurve = 0, chnseg = 0;
    int32_t chncur = 0, par_Npoly = 0, fasttrack = 0;
    double ascale = 0, fscale = 0;
    int32_t N_torus = 0;
    double R_torus = 0, d_torus = 0, phi_torus = 0, rot_torus = 0;
    int32_t roisize = 0;
    double roidecay = 0;
    int32_t drecaps = 0, grmode = 0, grradials = 0, grmajor = 0, grminor = 0;
    double grsize = 0, grlwidth = 0, zoosize = 0, zooborder = 0, zoocyl = 0;
    int32_t zvareset = 0;
    double spring_length = 0, cent_potential = 0, bsm = 0, bsi = 0, pgsize = 0;
    int32_t open = 0;
    double jthresh = 0, zforce = 0, Kzforce = 0, fmax = 0, spstr = 0;
    int32_t drwksp = 0, bezplane = 0;
    double fov = 0, v_dist = 0;
    int32_t f_d_coupled = 0, atw = 0, match = 0, itw = 0;
    double weight = 0, twist = 0, twdefault = 0;
    int32_t twalign = 0;
    double best_twist = 0, test_twist = 0;
    int32_t smart = 0, badEPSF = 0, fixcofm = 0, sformat = 0;
    double tbgain = 0, tgvas = 0;
    int32_t tgas = 0;
    double tgspace = 0, tgfuzz = 0, tg1offset = 0, tgzlow = 0, tgzhigh = 0;
    int32_t label_mode = 0, redux = 0;
    double aastereo = 0;
    int32_t memolast = 0, wall = 0;
    double walvalue = 0;
    int32_t walindex = 0, tsn = 0, tsba = 0, tsbb = 0;
    double gamma = 0, glow = 0, bgvalue = 0, frame = 0, fr_incr = 0;
    int32_t popview = 0, fralert = 0, dirty = 0, locdirty = 0, fredisplay = 0, noclobber = 0;
    double psfudge = 0;
    double comm_budget = 0;   // seconds a knot file's command line may run
    int32_t xsize = 0, ysize = 0, svdate = 0, panic = 0;
    // Settable by name, never listed or queried.
    int32_t HVA = 0;
    double HVB = 0, HVC = 0;
};
extern ParameterBlock params;

// What the layers above want to hear of parameters set by name.
struct ParameterHooks {
    // After param_set stored a value, with the variable it selected; after
    // param_set_defaults with nullptr, since every variable changed.
    void (*changed)(const void* variable) = nullptr;
};
extern ParameterHooks parameter_hooks;

// Every parameter, the unlisted ones included, to its default.
void param_set_defaults();

// Sets the parameter that the (possibly abbreviated) word selects: the integer
// value into an integer, flag or colour, the real value into a real. An
// unknown word is reported and changes nothing.
void param_set(const char* word, int ival, double rval);
// Whether the word selects a parameter (listed or not), and its value.
bool param_known(const char* word, double* value);

// Mode 0 lists every listed parameter; another mode lists those whose names
// the word abbreviates; mode -1 lists them to the record file only and puts
// the value of the parameter param_set would select into *out (0.0 for none).
// A second word beginning with "togg" toggles the parameter instead and
// returns 0. Otherwise returns the number of listed parameters matched.
int param_query(const char* word, const char* second, int mode, double* out);
int param_get(const char* word, int mode, double* out);

// The start-up option -par NAME VALUE: VALUE is evaluated as an argument word.
void param_set_from_option(const char* name, const char* value);

void register_param_commands();
