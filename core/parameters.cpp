// The parameter table, the name matching of the setter and the listing.
#include "core/parameters.h"

#include <cstdio>
#include <cstring>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/values.h"

// The one block that holds the parameter values. Other code reads and writes its members directly
// (messages.cpp tests silent and sets panic), and such writes bypass the links and the hook in
// param_set. kParams keeps pointers into it, so the block must stay this one object.
ParameterBlock params;
// The changed hook may be empty. It gets the address of the variable that was set by name, or
// nullptr after a reset of the whole table.
ParameterHooks parameter_hooks;

namespace {

// Flag is stored just like Integer, as an int32_t, and differs only in being printed as true or
// false. Its value is not reduced to 0 or 1: Debug is a Flag, yet complain compares it with a much
// larger number.
enum class ParamKind : unsigned char { Integer, Flag, Real, Colour };

// Ties a name to a member of params. Nothing checks that kind and variable agree: a Real entry
// pointing at an int32_t would make store write eight bytes over a four-byte member, so both have
// to be changed together.
struct ParamDesc {
    const char* name;
    ParamKind kind;
    // Two entries may point at the same variable, as `scale` and `vscale` do; their defaults must
    // then agree, because a reset writes both and the later one stays.
    void* variable;        // int32_t, double or uint32_t by kind
    double default_value;  // exact for every integer default
};

// Listing order; `panic` is the last listed entry, the three after it can only
// be set.
const ParamDesc kParams[] = {
    {"PanicAllow", ParamKind::Flag, &params.PanicAllow, 0},
    {"link", ParamKind::Integer, &params.link, 0},
    {"i", ParamKind::Integer, &params.i, 0},
    {"j", ParamKind::Integer, &params.j, 0},
    {"k", ParamKind::Integer, &params.k, 1000},
    {"poly", ParamKind::Integer, &params.poly, 0},
    {"nbeads", ParamKind::Integer, &params.nbeads, 0},
    {"ncomps", ParamKind::Integer, &params.ncomps, 0},
    {"npoly", ParamKind::Integer, &params.npoly, 0},
    {"cpoly", ParamKind::Flag, &params.cpoly, 0},
    {"dpoly", ParamKind::Flag, &params.dpoly, 0},
    {"nscale", ParamKind::Real, &params.nscale, 1.0},
    {"new", ParamKind::Flag, &params.new_, 1},
    {"par0", ParamKind::Real, &params.par0, 0.0},
    {"par1", ParamKind::Real, &params.par1, 0.0},
    {"par2", ParamKind::Real, &params.par2, 0.0},
    {"par3", ParamKind::Real, &params.par3, 0.0},
    {"par4", ParamKind::Real, &params.par4, 0.0},
    {"par5", ParamKind::Real, &params.par5, 0.0},
    {"par6", ParamKind::Real, &params.par6, 0.0},
    {"par7", ParamKind::Real, &params.par7, 0.0},
    {"par8", ParamKind::Real, &params.par8, 0.0},
    {"par9", ParamKind::Real, &params.par9, 0.0},
    {"bgtrans", ParamKind::Real, &params.bgtrans, 0.0},
    {"maxsplit", ParamKind::Integer, &params.maxsplit, 100000},
    {"bezcpp", ParamKind::Real, &params.bezcpp, 0.66666666},
    {"duc", ParamKind::Flag, &params.duc, 0},
    {"Debug", ParamKind::Flag, &params.Debug, 0},
    {"verbose", ParamKind::Integer, &params.verbose, 1},
    {"silent", ParamKind::Flag, &params.silent, 0},
    {"close", ParamKind::Real, &params.close, 0.12},
    {"max-dr", ParamKind::Real, &params.max_dr, 0.1},
    {"minsplitfactor", ParamKind::Real, &params.minsplitfactor, 2.0},
    {"dbfail", ParamKind::Integer, &params.dbfail, 10},
    {"dbmin", ParamKind::Integer, &params.dbmin, 5},
    {"mxbx", ParamKind::Integer, &params.mxbx, 20000},
    {"dstep", ParamKind::Integer, &params.dstep, 1},
    {"anchor", ParamKind::Flag, &params.anchor, 0},
    {"ancauto", ParamKind::Flag, &params.ancauto, 1},
    {"ancmag", ParamKind::Real, &params.ancmag, 1.0},
    {"ywrc-on-reset", ParamKind::Flag, &params.ywrc_on_reset, 0},
    {"thermalforce", ParamKind::Flag, &params.thermalforce, 0},
    {"thfstrength", ParamKind::Real, &params.thfstrength, 0.01},
    {"amechforce", ParamKind::Flag, &params.amechforce, 0},
    {"aelecforce", ParamKind::Flag, &params.aelecforce, 0},
    {"amfpower", ParamKind::Real, &params.amfpower, 2.0},
    {"mechforce", ParamKind::Flag, &params.mechforce, 1},
    {"elecforce", ParamKind::Flag, &params.elecforce, 1},
    {"bendforce", ParamKind::Flag, &params.bendforce, 0},
    {"extforce", ParamKind::Flag, &params.extforce, 0},
    {"velforce", ParamKind::Flag, &params.velforce, 0},
    {"tanforce", ParamKind::Flag, &params.tanforce, 0},
    {"tanmag", ParamKind::Real, &params.tanmag, 0.1},
    {"aelmag", ParamKind::Real, &params.aelmag, 0.1},
    {"drag", ParamKind::Flag, &params.drag, 0},
    {"dragmag", ParamKind::Real, &params.dragmag, 1.0},
    {"velmag", ParamKind::Real, &params.velmag, 0.1},
    {"endforce", ParamKind::Flag, &params.endforce, 0},
    {"symmforce", ParamKind::Flag, &params.symmforce, 0},
    {"syfmag", ParamKind::Real, &params.syfmag, 1.0},
    {"sytmag", ParamKind::Real, &params.sytmag, 1.0},
    {"syrmag", ParamKind::Real, &params.syrmag, 1.0},
    {"power", ParamKind::Real, &params.power, 5.0},
    {"charge", ParamKind::Real, &params.charge, 15.0},
    {"tinc", ParamKind::Real, &params.tinc, 15.0},
    {"hooke", ParamKind::Real, &params.hooke, 1.0},
    {"pmag", ParamKind::Real, &params.pmag, 10000.0},
    {"pupmode", ParamKind::Integer, &params.pupmode, 2},
    {"bencon", ParamKind::Real, &params.bencon, 1.0},
    {"bangle", ParamKind::Real, &params.bangle, 30.0},
    {"flashpoint", ParamKind::Real, &params.flashpoint, 40000.0},
    {"fps", ParamKind::Real, &params.fps, 0.0},
    {"gravity", ParamKind::Flag, &params.gravity, 0},
    {"grastrength", ParamKind::Real, &params.grastrength, 0.01},
    {"cthin", ParamKind::Real, &params.cthin, 0.06},
    {"cfat", ParamKind::Real, &params.cfat, 0.9},
    {"cyl-rad", ParamKind::Real, &params.cyl_rad, 0.9},
    {"cradius", ParamKind::Real, &params.cradius, 0.1},
    {"sradius", ParamKind::Real, &params.sradius, 0.9},
    {"scmode", ParamKind::Integer, &params.scmode, 2},
    {"ccmode", ParamKind::Integer, &params.ccmode, 2},
    {"bead-radius", ParamKind::Real, &params.bead_radius, 0.18},
    {"bradius", ParamKind::Real, &params.bradius, 0.18},
    {"cluster-radius", ParamKind::Real, &params.cluster_radius, 0.4},
    {"hbeads", ParamKind::Flag, &params.hbeads, 0},
    {"interrupt", ParamKind::Flag, &params.interrupt, 0},
    {"nsegments", ParamKind::Integer, &params.nsegments, 12},
    {"ncurve", ParamKind::Integer, &params.ncurve, 3},
    {"scale", ParamKind::Real, &params.scale, 0.35},
    {"vscale", ParamKind::Real, &params.scale, 0.35},   // the same value as `scale`
    {"trx", ParamKind::Real, &params.trx, 0.0},
    {"try", ParamKind::Real, &params.try_, 0.0},
    {"trz", ParamKind::Real, &params.trz, 0.0},
    {"delta", ParamKind::Real, &params.delta, 0.1},
    {"Drawing", ParamKind::Flag, &params.Drawing, 1},
    {"afflag", ParamKind::Flag, &params.afflag, 0},
    {"afsize", ParamKind::Real, &params.afsize, 10.0},
    {"afcentre", ParamKind::Flag, &params.afcentre, 0},
    {"aftwist", ParamKind::Flag, &params.aftwist, 0},
    {"vcn", ParamKind::Integer, &params.vcn, 0},
    {"vcphi", ParamKind::Real, &params.vcphi, 0.0},
    {"vcA", ParamKind::Real, &params.vcA, 0.5},
    {"broff", ParamKind::Real, &params.broff, 0.1},
    {"itsave", ParamKind::Flag, &params.itsave, 0},
    {"itstuck", ParamKind::Integer, &params.itstuck, 0},
    {"ittarget", ParamKind::Integer, &params.ittarget, 2000000000},
    {"iteration", ParamKind::Integer, &params.iteration, 0},
    {"rnoffset", ParamKind::Real, &params.rnoffset, 10.0},
    {"rnscale", ParamKind::Real, &params.rnscale, 0.05},
    {"hstart", ParamKind::Real, &params.hstart, 33.0},
    {"hincr", ParamKind::Real, &params.hincr, 120.0},
    {"saturation", ParamKind::Real, &params.saturation, 1.0},
    {"value", ParamKind::Real, &params.value, 1.0},
    {"auto-colour", ParamKind::Flag, &params.auto_colour, 1},
    {"str-vm", ParamKind::Flag, &params.str_vm, 0},
    {"savlow", ParamKind::Integer, &params.savlow, 0},
    {"savhigh", ParamKind::Integer, &params.savhigh, 1000000000},
    {"savimprove", ParamKind::Integer, &params.savimprove, 0},
    {"savenergy", ParamKind::Real, &params.savenergy, 0.0},
    {"clas", ParamKind::Flag, &params.clas, 0},
    {"background", ParamKind::Colour, &params.background, 0x444444},
    {"aspect", ParamKind::Real, &params.aspect, 1.0},
    {"stusplit", ParamKind::Integer, &params.stusplit, 0},
    {"stuthresh", ParamKind::Real, &params.stuthresh, 0.15},
    {"D-chain", ParamKind::Real, &params.D_chain, 10.0},
    {"d-chain", ParamKind::Real, &params.d_chain, 0.75},
    {"alpha", ParamKind::Real, &params.alpha, 0.4},
    {"dofx", ParamKind::Real, &params.dofx, 0.0},
    {"dofy", ParamKind::Real, &params.dofy, 0.0},
    {"dofz", ParamKind::Real, &params.dofz, 0.0},
    {"dbpos", ParamKind::Integer, &params.dbpos, 0},
    {"alert-boxes", ParamKind::Flag, &params.alert_boxes, 1},
    {"shadows", ParamKind::Flag, &params.shadows, 0},
    {"animal", ParamKind::Flag, &params.animal, 0},
    {"4dw", ParamKind::Real, &params.p4dw, 10.0},
    {"4deye", ParamKind::Real, &params.p4deye, 40.0},
    {"4dsl", ParamKind::Integer, &params.p4dsl, 0},
    {"4dss", ParamKind::Integer, &params.p4dss, 30},
    {"4dspangle", ParamKind::Real, &params.p4dspangle, 0.0},
    {"4dvalue", ParamKind::Integer, &params.p4dvalue, 0},
    {"4dvdepth", ParamKind::Real, &params.p4dvdepth, 0.0},
    {"4dv0", ParamKind::Real, &params.p4dv0, 0.5},
    {"4dv1", ParamKind::Real, &params.p4dv1, 0.2},
    {"4dsm", ParamKind::Integer, &params.p4dsm, 1},
    {"4dscm", ParamKind::Integer, &params.p4dscm, 2},
    {"4dhue", ParamKind::Real, &params.p4dhue, 0.0},
    {"4dsat", ParamKind::Real, &params.p4dsat, 0.8},
    {"4dhmult", ParamKind::Real, &params.p4dhmult, 1.0},
    {"psterase", ParamKind::Real, &params.psterase, -1.0},
    {"pshollow", ParamKind::Real, &params.pshollow, 0.0},
    {"pserase", ParamKind::Real, &params.pserase, 2.0},
    {"pslinewidth", ParamKind::Real, &params.pslinewidth, 1.0},
    {"pszinfo", ParamKind::Flag, &params.pszinfo, 0},
    {"psc-pos", ParamKind::Real, &params.psc_pos, 0.0},
    {"psclusters", ParamKind::Flag, &params.psclusters, 0},
    {"psxpos", ParamKind::Real, &params.psxpos, 0.0},
    {"psxing", ParamKind::Integer, &params.psxing, 0},
    {"pssdl", ParamKind::Real, &params.pssdl, 0.2},
    {"psshade", ParamKind::Real, &params.psshade, -1.02},
    {"psscale", ParamKind::Real, &params.psscale, -1.02},
    {"psmargin", ParamKind::Real, &params.psmargin, 0.0},
    {"psN", ParamKind::Integer, &params.psN, 4},
    {"psM", ParamKind::Integer, &params.psM, 4},
    {"psinfo", ParamKind::Flag, &params.psinfo, 0},
    {"psbwidth", ParamKind::Real, &params.psbwidth, 50.0},
    {"psfscale", ParamKind::Real, &params.psfscale, 11.0},
    {"psnrotate", ParamKind::Real, &params.psnrotate, 0.0},
    {"psmode", ParamKind::Integer, &params.psmode, 40},
    {"nmnum", ParamKind::Integer, &params.nmnum, 0},
    {"nmsb", ParamKind::Integer, &params.nmsb, 0},
    {"nmsp", ParamKind::Integer, &params.nmsp, 0},
    {"psbackface", ParamKind::Flag, &params.psbackface, 1},
    {"pssort", ParamKind::Flag, &params.pssort, 1},
    {"pspersp", ParamKind::Flag, &params.pspersp, 0},
    {"psold", ParamKind::Flag, &params.psold, 0},
    {"Auto-draw", ParamKind::Flag, &params.Auto_draw, 1},
    {"lxnseg", ParamKind::Integer, &params.lxnseg, 40},
    {"lxncurve", ParamKind::Integer, &params.lxncurve, 10},
    {"chnseg", ParamKind::Integer, &params.chnseg, 7},
    {"chncur", ParamKind::Integer, &params.chncur, 1},
    {"par-Npoly", ParamKind::Integer, &params.par_Npoly, 0},
    {"fasttrack", ParamKind::Flag, &params.fasttrack, 0},
    {"ascale", ParamKind::Real, &params.ascale, 0.005},
    {"fscale", ParamKind::Real, &params.fscale, 10.0},
    {"N-torus", ParamKind::Integer, &params.N_torus, 80},
    {"R-torus", ParamKind::Real, &params.R_torus, 8.25},
    {"d-torus", ParamKind::Real, &params.d_torus, 2.75},
    {"phi-torus", ParamKind::Real, &params.phi_torus, 0.0},
    {"rot-torus", ParamKind::Real, &params.rot_torus, 0.0},
    {"roisize", ParamKind::Integer, &params.roisize, 0},
    {"roidecay", ParamKind::Real, &params.roidecay, 0.7},
    {"drecaps", ParamKind::Integer, &params.drecaps, 3},
    {"grmode", ParamKind::Integer, &params.grmode, 1},
    {"grradials", ParamKind::Integer, &params.grradials, 4},
    {"grmajor", ParamKind::Integer, &params.grmajor, 4},
    {"grminor", ParamKind::Integer, &params.grminor, 5},
    {"grsize", ParamKind::Real, &params.grsize, 10.0},
    {"grlwidth", ParamKind::Real, &params.grlwidth, 1.0},
    {"zoosize", ParamKind::Real, &params.zoosize, 8.0},
    {"zooborder", ParamKind::Real, &params.zooborder, 0.1},
    {"zoocyl", ParamKind::Real, &params.zoocyl, 0.06},
    {"zvareset", ParamKind::Flag, &params.zvareset, 1},
    {"spring-length", ParamKind::Real, &params.spring_length, 1.4},
    {"cent-potential", ParamKind::Real, &params.cent_potential, 0.0},
    {"bsm", ParamKind::Real, &params.bsm, 3.0},
    {"bsi", ParamKind::Real, &params.bsi, 0.25},
    {"pgsize", ParamKind::Real, &params.pgsize, 12.0},
    {"open", ParamKind::Flag, &params.open, 0},
    {"jthresh", ParamKind::Real, &params.jthresh, 2000000000.0},
    {"zforce", ParamKind::Real, &params.zforce, 0.0},
    {"Kzforce", ParamKind::Real, &params.Kzforce, 0.1},
    {"fmax", ParamKind::Real, &params.fmax, 0.0},
    {"spstr", ParamKind::Real, &params.spstr, 0.2},
    {"drwksp", ParamKind::Flag, &params.drwksp, 0},
    {"bezplane", ParamKind::Flag, &params.bezplane, 0},
    {"fov", ParamKind::Real, &params.fov, 60.0},
    {"v-dist", ParamKind::Real, &params.v_dist, 8.0},
    {"f-d-coupled", ParamKind::Flag, &params.f_d_coupled, 0},
    {"atw", ParamKind::Flag, &params.atw, 0},
    {"match", ParamKind::Flag, &params.match, 0},
    {"itw", ParamKind::Flag, &params.itw, 0},
    {"weight", ParamKind::Real, &params.weight, 1.0},
    {"twist", ParamKind::Real, &params.twist, 0.0},
    {"twdefault", ParamKind::Real, &params.twdefault, 0.0},
    {"twalign", ParamKind::Integer, &params.twalign, 0},
    {"best twist", ParamKind::Real, &params.best_twist, 0.0},
    {"test twist", ParamKind::Real, &params.test_twist, 0.0},
    {"smart", ParamKind::Flag, &params.smart, 1},
    {"badEPSF", ParamKind::Flag, &params.badEPSF, 0},
    {"fixcofm", ParamKind::Flag, &params.fixcofm, 0},
    {"sformat", ParamKind::Integer, &params.sformat, 0},
    {"tbgain", ParamKind::Real, &params.tbgain, 1.0},
    {"tgvas", ParamKind::Real, &params.tgvas, 2.0},
    {"tgas", ParamKind::Flag, &params.tgas, 1},
    {"tgspace", ParamKind::Real, &params.tgspace, 0.6},
    {"tgfuzz", ParamKind::Real, &params.tgfuzz, -0.001},
    {"tg1offset", ParamKind::Real, &params.tg1offset, 2.0},
    {"tgzlow", ParamKind::Real, &params.tgzlow, -0.6},
    {"tgzhigh", ParamKind::Real, &params.tgzhigh, 0.6},
    {"label-mode", ParamKind::Integer, &params.label_mode, 0},
    {"redux", ParamKind::Flag, &params.redux, 0},
    {"aastereo", ParamKind::Real, &params.aastereo, 18.0},
    {"memolast", ParamKind::Flag, &params.memolast, 1},
    {"wall", ParamKind::Flag, &params.wall, 0},
    {"walvalue", ParamKind::Real, &params.walvalue, -10.0},
    {"walindex", ParamKind::Integer, &params.walindex, 1},
    {"tsn", ParamKind::Integer, &params.tsn, 0},
    {"tsba", ParamKind::Integer, &params.tsba, 0},
    {"tsbb", ParamKind::Integer, &params.tsbb, 0},
    {"gamma", ParamKind::Real, &params.gamma, 1.0},
    {"glow", ParamKind::Real, &params.glow, 0.0},
    {"bgvalue", ParamKind::Real, &params.bgvalue, 0.0},
    {"frame", ParamKind::Real, &params.frame, 0.0},
    {"fr-incr", ParamKind::Real, &params.fr_incr, 1.0},
    {"popview", ParamKind::Flag, &params.popview, 0},
    {"fralert", ParamKind::Flag, &params.fralert, 0},
    {"dirty", ParamKind::Flag, &params.dirty, 1},
    {"locdirty", ParamKind::Flag, &params.locdirty, 1},
    {"fredisplay", ParamKind::Flag, &params.fredisplay, 0},
    {"noclobber", ParamKind::Flag, &params.noclobber, 0},
    {"comm-budget", ParamKind::Real, &params.comm_budget, 3.0},
    {"psfudge", ParamKind::Real, &params.psfudge, 0.05},
    {"xsize", ParamKind::Integer, &params.xsize, 0},
    {"ysize", ParamKind::Integer, &params.ysize, 0},
    {"svdate", ParamKind::Flag, &params.svdate, 0},
    {"panic", ParamKind::Integer, &params.panic, 102},
    {"HVA", ParamKind::Integer, &params.HVA, 0},
    {"HVB", ParamKind::Real, &params.HVB, 0.0},
    {"HVC", ParamKind::Real, &params.HVC, 0.0},
};
constexpr int kParamCount = sizeof kParams / sizeof kParams[0];
// Counts off the tail of the table, HVA, HVB and HVC: 269 - 3 = 266, so indexes 0 to 265 are
// listed. A further entry that can only be set goes at the end and raises the 3; a listed one goes
// before HVA.
constexpr int kListedCount = kParamCount - 3;
// Adding or removing a parameter means changing this number, kParams and kSetterOrder together.
static_assert(kParamCount == 269, "parameter table lost an entry");

// The order in which the setter tries the names, grouped by first character.
// Within a group every name stands before the longer names that begin with
// it, so a full name always selects its own parameter and an abbreviation the
// first name it begins. `ywrc-on-reset` is tried with the other y names, so
// that it can be set at all.
const char* const kSetterOrder[] = {
    "4dw", "4deye", "4dsl", "4dss", "4dspangle", "4dvalue", "4dvdepth", "4dv0",
    "4dv1", "4dsm", "4dscm", "4dhue", "4dsat", "4dhmult",
    "Auto-draw",
    "Debug", "Drawing", "D-chain",
    "HVA", "HVB", "HVC",
    "Kzforce",
    "N-torus",
    "PanicAllow",
    "R-torus",
    "anchor", "ancauto", "ancmag", "amechforce", "aelecforce", "amfpower", "aelmag",
    "afflag", "afsize", "afcentre", "aftwist", "auto-colour", "aspect", "alpha",
    "alert-boxes", "animal", "ascale", "atw", "aastereo",
    "bgtrans", "bezcpp", "bendforce", "bencon", "bangle", "bead-radius", "bradius",
    "broff", "background", "bsm", "bsi", "bezplane", "best twist", "badEPSF",
    "bgvalue",
    "cpoly", "close", "charge", "cthin", "cfat", "cyl-rad", "cradius", "ccmode",
    "cluster-radius", "clas", "chnseg", "chncur", "cent-potential",
    "comm-budget",
    "dpoly", "duc", "dbfail", "dbmin", "dstep", "drag", "dragmag", "delta", "d-chain",
    "dofx", "dofy", "dofz", "dbpos", "d-torus", "drecaps", "drwksp", "dirty",
    "elecforce", "extforce", "endforce",
    "flashpoint", "fps", "fasttrack", "fscale", "fmax", "fov", "f-d-coupled",
    "fixcofm", "frame", "fr-incr", "fralert", "fredisplay",
    "gravity", "grastrength", "grmode", "grradials", "grmajor", "grminor", "grsize",
    "grlwidth", "gamma", "glow",
    "hooke", "hbeads", "hstart", "hincr",
    "i", "interrupt", "itsave", "itstuck", "ittarget", "iteration", "itw",
    "j", "jthresh",
    "k",
    "link", "lxnseg", "lxncurve", "label-mode", "locdirty",
    "maxsplit", "max-dr", "minsplitfactor", "mxbx", "mechforce", "match", "memolast",
    "nbeads", "ncomps", "npoly", "nscale", "new", "nsegments", "ncurve", "nmnum",
    "nmsb", "nmsp", "noclobber",
    "open",
    "poly", "par0", "par1", "par2", "par3", "par4", "par5", "par6", "par7", "par8",
    "par9", "power", "pmag", "pupmode", "psterase", "pshollow", "pserase",
    "pslinewidth", "pszinfo", "psc-pos", "psclusters", "psxpos", "psxing", "pssdl",
    "psshade", "psscale", "psmargin", "psN", "psM", "psinfo", "psbwidth", "psfscale",
    "psnrotate", "psmode", "psbackface", "pssort", "pspersp", "psold", "par-Npoly",
    "phi-torus", "pgsize", "popview", "psfudge", "panic",
    "rnoffset", "rnscale", "rot-torus", "roisize", "roidecay", "redux",
    "silent", "symmforce", "syfmag", "sytmag", "syrmag", "sradius", "scmode", "scale",
    "saturation", "str-vm", "savlow", "savhigh", "savimprove", "savenergy",
    "stusplit", "stuthresh", "shadows", "spring-length", "spstr", "smart", "sformat",
    "svdate",
    "thermalforce", "thfstrength", "tanforce", "tanmag", "tinc", "trx", "try", "trz",
    "twist", "twdefault", "twalign", "test twist", "tbgain", "tgvas", "tgas",
    "tgspace", "tgfuzz", "tg1offset", "tgzlow", "tgzhigh", "tsn", "tsba", "tsbb",
    "verbose", "velforce", "velmag", "vscale", "vcn", "vcphi", "vcA", "value",
    "v-dist",
    "weight", "wall", "walvalue", "walindex",
    "xsize",
    "ysize", "ywrc-on-reset",
    "zoosize", "zooborder", "zoocyl", "zvareset", "zforce",
};
constexpr int kSetterCount = sizeof kSetterOrder / sizeof kSetterOrder[0];
// Compares the counts only. A misspelled or doubled name passes here and shows up later, in what
// SetterIndex resolves.
static_assert(kSetterCount == kParamCount, "setter order must name every parameter once");

// The setter order resolved to descriptors, with the range of each first
// character. Built once; the setter then only walks one range.
struct SetterIndex {
    // Parallel to kSetterOrder. An entry whose name has no exact match in kParams stays null, and
    // select_parameter would then pass on its name through a null pointer, so the spellings must
    // agree to the letter.
    const ParamDesc* order[kSetterCount] = {};
    // Together with end, a half-open range of positions in order, indexed by an ASCII character.
    // The "4d" names fill positions 0 to 13, giving first 0 and end 14; "Auto-draw" follows with
    // 14 and 15. A character that begins no name keeps 0 and 0, an empty range.
    short first[128] = {};
    short end[128] = {};
    SetterIndex() {
        for (int i = 0; i < kSetterCount; i++) {
            // Walks the whole table for each name, some 269 times 269 comparisons, which is
            // acceptable because it happens once.
            for (const ParamDesc& p : kParams)
                if (strcmp(p.name, kSetterOrder[i]) == 0) order[i] = &p;
            unsigned char c = static_cast<unsigned char>(kSetterOrder[i][0]);
            // end is at least 1 once a character has been seen, so 0 marks its first name. This
            // relies on names with the same first character standing together in kSetterOrder: a
            // stray one further down would stretch the range over the groups between.
            if (end[c] == 0) first[c] = static_cast<short>(i);
            end[c] = static_cast<short>(i + 1);
        }
    }
};

const SetterIndex& setter_index() {
    // Built at the first call rather than at program start; the language guarantees that the
    // construction runs once.
    static const SetterIndex index;
    return index;
}

// The parameter that param_set selects for the word, or nullptr.
const ParamDesc* select_parameter(const char* word) {
    // A plain char may be signed, and a byte above 127 would then be a negative index; the cast
    // and the test below keep c within the 128 entries of first and end. An empty word selects
    // nothing.
    unsigned char c = static_cast<unsigned char>(word[0]);
    if (c == 0 || c >= 128) return nullptr;
    const SetterIndex& index = setter_index();
    // The first match wins, so the order within a group decides what an abbreviation means: "sc"
    // selects `scmode`, which stands before `scale`, while "sca" gets `scale`. Only names sharing
    // the word's first character are tried, and case counts there: "D-chain" and "d-chain" lie in
    // different ranges.
    for (int i = index.first[c]; i < index.end[c]; i++)
        if (abbrev_match(word, index.order[i]->name)) return index.order[i];
    return nullptr;
}

// The pointer difference is the table index, so p must point into kParams itself and not at a copy
// of an entry.
bool is_listed(const ParamDesc* p) { return p - kParams < kListedCount; }

// Each kind fits a double without loss, since a double holds all 32-bit integers exactly. The
// colour 0x444444, for instance, comes back as 4473924.0.
double value_of(const ParamDesc& p) {
    switch (p.kind) {
        case ParamKind::Real: return *static_cast<double*>(p.variable);
        case ParamKind::Colour: return *static_cast<uint32_t*>(p.variable);
        default: return *static_cast<int32_t*>(p.variable);
    }
}

// The caller supplies the value in both forms and the kind picks one; the other is ignored. No
// range is checked here, and neither the linked names nor the hook are touched: that is
// param_set's part.
void store(const ParamDesc& p, int ival, double rval) {
    switch (p.kind) {
        case ParamKind::Real: *static_cast<double*>(p.variable) = rval; break;
        // The conversion wraps round instead of failing: an ival of -1 is stored as 0xffffffff.
        case ParamKind::Colour: *static_cast<uint32_t*>(p.variable) = static_cast<uint32_t>(ival); break;
        default: *static_cast<int32_t*>(p.variable) = ival; break;
    }
}

// Prints the full name from the table, whatever abbreviation was typed. The text goes through
// message_printf, so silencing, capture and redirection apply to a listing as to other output.
void print_parameter(const ParamDesc& p) {
    switch (p.kind) {
        case ParamKind::Integer:
            message_printf("%s = %d\n", p.name, *static_cast<int32_t*>(p.variable));
            break;
        case ParamKind::Flag:
            // Any value but 0 counts as true, so a flag holding 5 prints "true".
            message_printf("%s = %s\n", p.name, *static_cast<int32_t*>(p.variable) ? "true" : "false");
            break;
        case ParamKind::Real:
            // Six decimals are shown, so the text can be less exact than the value: 0.66666666
            // prints as 0.666667.
            message_printf("%s = %f\n", p.name, *static_cast<double*>(p.variable));
            break;
        case ParamKind::Colour:
            // Leading zeros are dropped: a colour of 0x000044 prints as 0x44.
            message_printf("%s = 0x%x\n", p.name, *static_cast<uint32_t*>(p.variable));
            break;
    }
}

// Reads the current value, then runs an assignment as an ordinary command line, so that it goes
// the same way as one the user types. A flag at 0 gives "name = t", one at 1 gives "name = f".
void toggle_parameter(const char* word) {
    double current = 0.0;
    // The quiet mode keeps the old value off the screen, though its line still reaches the record
    // file. It passes an empty second word and therefore cannot come back to this function.
    param_get(word, -1, &current);
    // The assignment reads "t" as 1 and "f" as 0, which flips a flag and
    // makes a real 1.0 or 0.0.
    char line[kWordSize + 8];
    // The word may lie in the shared token arrays, which the nested line overwrites, so it is
    // copied into the local buffer first. Four characters and the terminating zero are added to
    // it, which the eight spare bytes cover.
    snprintf(line, sizeof line, "%s = %c", word, nint(current) == 0 ? 't' : 'f');
    execute_line(line);
}

}  // namespace

// Writes every entry straight into params, the three unlisted ones included, without going through
// param_set. The linked names are therefore not applied: cradius gets its own 0.1 although cyl-rad
// gets 0.9. Settings such as silent, verbose and the iteration count go back too.
void param_set_defaults() {
    for (const ParamDesc& p : kParams) {
        double d = p.default_value;
        // The detour through int64_t keeps the conversion defined for a colour above the int
        // range. For a Real entry the integer is only a cut-off by-product (0.35 gives 0) that
        // store ignores.
        store(p, static_cast<int>(static_cast<int64_t>(d)), d);
    }
    // One call for the whole reset, after the last value is in place, so the hook never sees a
    // half-reset table.
    if (parameter_hooks.changed) parameter_hooks.changed(nullptr);
}

// Sets one parameter by full name or abbreviation. The order matters: the value is stored first,
// then the linked variables follow, and the hook is called last, when all of them agree.
void param_set(const char* word, int ival, double rval) {
    const ParamDesc* p = select_parameter(word);
    if (!p) {
        // The leading "!" makes this an error that is shown even when repeated, and one that ends
        // the program while duc is set. Nothing is stored and the hook is not called.
        complainf("!Unknown parameter: %s", word);
        return;
    }
    store(*p, ival, rval);
    // Linked names: these variables are only ever set together by name.
    if (p->variable == &params.bead_radius || p->variable == &params.bradius) {
        // The link works both ways: setting either of the two names to 0.2 leaves both variables
        // at 0.2.
        params.bead_radius = params.bradius = rval;
    } else if (p->variable == &params.cyl_rad) {
        // The link works one way only. "cyl-rad = 0.5" brings cradius and sradius to 0.5 as well,
        // but a later "cradius = 0.1" changes cradius alone.
        params.cradius = params.sradius = rval;
    } else if (p->variable == &params.label_mode) {
        params.dirty = 1;
    }
    if (abbrev_match(word, "twist")) params.itw = 0;
    // Only the variable selected by name is reported, not those that changed with it. A hook that
    // depends on sradius has to react to the address of cyl_rad as well.
    if (parameter_hooks.changed) parameter_hooks.changed(p->variable);
}

// Finds the name as param_set would, so it also knows the three unlisted parameters. It prints
// nothing, value may be null, and an unknown name leaves the value untouched.
bool param_known(const char* word, double* value) {
    const ParamDesc* p = select_parameter(word);
    if (p && value) *value = value_of(*p);
    return p != nullptr;
}

// Mode 0 prints the whole listing and ignores the word, mode 1 prints each listed name the word
// matches, and mode -1 does the same silently and also hands back a value. The return is the
// number of printed entries, 0 after a toggle or when nothing matched. Unlike the setter it does
// not stop at the first match: "grm" begins grmode, grmajor and grminor and counts 3.
int param_query(const char* word, const char* second, int mode, double* out) {
    // Four characters are enough, so "togg" and "toggle" both work; second may be null. A toggle
    // returns before the mode is looked at and leaves out unwritten.
    if (second && strncmp(second, "togg", 4) == 0) {
        toggle_parameter(word);
        return 0;
    }
    const bool quiet = mode == -1;
    int saved_silent = params.silent;
    if (quiet) {
        // Read before silencing, so that `silent` reports its own value.
        const ParamDesc* p = select_parameter(word);
        // The value is that of the single parameter the setter would choose, even if several lines
        // are printed below. An unknown name and an unlisted parameter both give 0.0, so a caller
        // that must tell them from a real zero needs param_known.
        if (out) *out = p && is_listed(p) ? value_of(*p) : 0.0;
        params.silent = 1;  // the record file still receives the lines
    }
    int count = 0;
    // Stops before the unlisted tail, so HVA, HVB and HVC are neither printed nor counted.
    for (int i = 0; i < kListedCount; i++) {
        if (mode != 0 && !abbrev_match(word, kParams[i].name)) continue;
        count++;
        print_parameter(kParams[i]);
    }
    // Puts back the value found on entry rather than 0, so that a quiet query made while output
    // was already silenced does not switch it on again.
    if (quiet) params.silent = saved_silent;
    return count;
}

// The empty second word rules out a toggle, which makes this a pure query.
int param_get(const char* word, int mode, double* out) { return param_query(word, "", mode, out); }

// Turns the text of an option into both number forms, since the kind is only known once param_set
// has looked up the name.
void param_set_from_option(const char* name, const char* value) {
    int ival = 0;
    double rval = 0.0;
    parse_value(value, &ival, &rval);
    param_set(name, ival, rval);
    // Tested after the assignment, so an option that sets verbose to 0 is itself no longer
    // announced.
    if (params.verbose) message_printf("\nSetting %s to %s\n", name, value);
}

// Without arguments lists everything, with one argument shows the matching parameters, and with a
// second word beginning "togg" toggles the first.
static void param_command(COMMAND_ARGS) {
    double unused = 0.0;
    if (nargs == 0) {
        // The layout is a lasting switch of the console, so it has to be turned off again once the
        // listing is out.
        set_column_layout(true);
        param_query("", "", 0, &unused);
        set_column_layout(false);
        return;
    }
    // The second word is read only when it was given; otherwise an empty string stands in and no
    // toggle can happen. A toggle runs a nested line that may overwrite words, so nothing may read
    // them after this call.
    param_query(words[1], nargs >= 2 ? words[2] : "", 1, &unused);
}

// Takes no notice of its arguments: the whole table is reset, whatever follows the command name.
static void param_init_command(COMMAND_ARGS) { param_set_defaults(); }

// Both handlers are static, so this registration is what makes them reachable from a command line.
// The names between the commas are alternatives for the same handler.
void register_param_commands() {
    register_command("param,parameters,par", param_command);
    register_command("init,initialize", param_init_command);
}
