// The named parameters: program-wide settings that users set by name.
//
// Field names are the parameter names with '-' written as '_' and a leading
// digit prefixed by 'p' (4dw -> p4dw). Code that knows a parameter reads and
// writes its field directly.
#pragma once

#include <cstdint>

struct ParameterBlock {
    int32_t Debug = 0;
    int32_t verbose = 1;
    int32_t silent = 0;
    int32_t duc = 0;
    int32_t panic = 102;
    double par0 = 0.0;
    int32_t nsegments = 12;
    int32_t ncurve = 3;
    int32_t lxnseg = 40;
    int32_t lxncurve = 10;
    int32_t chnseg = 7;
    int32_t chncur = 1;
    int32_t noclobber = 0;
    int32_t nbeads = 0;
    int32_t ncomps = 0;
    int32_t Drawing = 1;
    int32_t dirty = 1;
    int32_t locdirty = 1;
    int32_t scmode = 2;
    int32_t ccmode = 2;
    uint32_t background = 0x444444;   // packed colour, red in the lowest byte
    double trx = 0.0, try_ = 0.0, trz = 0.0;   // try_: `try` is a C++ keyword
    double fov = 60.0;
    double v_dist = 8.0;
};
extern ParameterBlock params;

void param_set_defaults();
void param_set(const char* word, int ival, double rval);
int param_query(const char* word, const char* second, int mode, double* out);
int param_get(const char* word, int mode, double* out);
