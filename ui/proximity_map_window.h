// The proximity map's window; its registrar fills the map's window slots.
#pragma once

void register_proximity_map_window();
