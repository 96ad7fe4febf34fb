#include "dynamics/placeholders.h"

double current_energy() { return 0.0; }
bool bfacf_check() { return false; }
