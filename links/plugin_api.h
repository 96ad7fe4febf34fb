/* What a plug-in library and the program exchange. A plug-in is a shared
   library whose entry points are exported under these plain C names:

     named plug-ins ("lib" NAME ".so", found on the execute search path):
       int init(int zero, const char* greeting, YwRegisterCallback, YwLookup);
       it registers the name of one callback of its own, void NAME(const char*),
       which `plugin call NAME TEXT` invokes;
     the step plug-in "libupdate.so" (found by the system's library search):
       void update(YwPluginArena*); void copy(YwPluginArena*); void paste(YwPluginArena*);
     the generator "libgenHH.so" (on the execute search path):
       unsigned char genHH(int n, double* positions, double (*uniform)(void),
                           double** positions_address);
       it writes n closed-curve points (x, y, z each) into positions and
       returns non-zero on success.

   The lookup function hands out the program's services by name; a name it
   does not know gives a null function. */
#ifndef YARNWORK_PLUGIN_API_H
#define YARNWORK_PLUGIN_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The live knot as the step plug-in sees it. */
typedef struct YwPluginArena {
    int32_t reserved;      /* always 0 */
    int32_t bead_count;    /* when the program last set it */
    double* positions;     /* x, y, z of every bead, in bead order */
} YwPluginArena;

typedef void (*YwFunction)(void);
typedef void (*YwRegisterCallback)(const char* name);
typedef YwFunction (*YwLookup)(const char* name);

typedef int (*YwInit)(int zero, const char* greeting, YwRegisterCallback, YwLookup);
typedef void (*YwCallback)(const char* text);
typedef void (*YwArenaEntry)(YwPluginArena* arena);
typedef unsigned char (*YwGenerator)(int n, double* positions, double (*uniform)(void),
                                     double** positions_address);

/* The services, by the names the lookup function knows them. */
typedef int (*YwRandInteger)(int lo, int hi);              /* "rand_integer" */
typedef double (*YwRandUniform)(void);                     /* "rand_uniform" */
typedef void (*YwVectorOut)(double out[3]);                /* "random_unit_vector", "zero_vector" */
typedef void (*YwMultVector)(double out[3], const double in[3], double s);   /* "mult_vector" */
typedef void (*YwAddVector)(double out[3], const double a[3], const double b[3]);   /* "add_vector" */
typedef double* (*YwStartComponent)(int n);                /* "start_component" */
typedef int (*YwFinishComponent)(void);                    /* "finish_component" */
typedef int (*YwSendCommand)(const char* line);            /* "send_command" */

#ifdef __cplusplus
}
#endif

#endif
