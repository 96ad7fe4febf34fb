// The Hausdorff distance between the bead sets of every pair of components.
#pragma once

void register_hausdorff_command();
