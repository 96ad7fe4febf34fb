// The animation module's registrar; so far it registers only `draw`, which
// chooses the draw function of the geometry sink.
#pragma once

void register_animate_commands();   // draw
