// Stand-in for the parameter table: the handful of parameters the command
// spine reads, settable by exact name.
#include "core/parameters.h"

#include <cstring>

#include "core/messages.h"

ParameterBlock params;

namespace {
struct Entry { const char* name; int32_t* i; double* d; };
Entry entries[] = {
    {"Debug", &params.Debug, nullptr},   {"verbose", &params.verbose, nullptr},
    {"silent", &params.silent, nullptr}, {"duc", &params.duc, nullptr},
    {"panic", &params.panic, nullptr},   {"par0", nullptr, &params.par0},
    {"Drawing", &params.Drawing, nullptr}, {"dirty", &params.dirty, nullptr},
    {"locdirty", &params.locdirty, nullptr}, {"scmode", &params.scmode, nullptr},
    {"ccmode", &params.ccmode, nullptr}, {"fov", nullptr, &params.fov},
    {"v-dist", nullptr, &params.v_dist}, {"trx", nullptr, &params.trx},
    {"try", nullptr, &params.try_},     {"trz", nullptr, &params.trz},
};
Entry* find(const char* word) {
    for (auto& e : entries)
        if (strcmp(e.name, word) == 0) return &e;
    return nullptr;
}
}  // namespace

void param_set_defaults() { params = ParameterBlock(); }

void param_set(const char* word, int ival, double rval) {
    Entry* e = find(word);
    if (!e) {
        complainf("!Unknown parameter: %s", word);
        return;
    }
    if (e->i) *e->i = ival; else *e->d = rval;
}

int param_query(const char* word, const char*, int, double* out) {
    Entry* e = find(word);
    *out = e ? (e->i ? *e->i : *e->d) : 0.0;
    return e ? 1 : 0;
}

int param_get(const char* word, int mode, double* out) { return param_query(word, "", mode, out); }
