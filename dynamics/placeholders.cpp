#include "dynamics/placeholders.h"

bool bfacf_check() { return false; }
