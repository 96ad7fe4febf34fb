// The reaction-pathway tree of the Sorvane tools in the view window
// (interaction mode 20): the nodes' labels in boxes, the edges from each
// node to its children, dragging to pan, and an edge under the pointer that
// a click turns into a Sorvane problem (A/B its upper node, Z/V its lower).
#pragma once

void reaction_tree_reshape(int width, int height);
void reaction_tree_display();
void reaction_tree_mouse(int button, int state, int x, int y);
void reaction_tree_motion(int x, int y);
void reaction_tree_passive(int x, int y);

// Installs the mode-20 handlers.
void register_reaction_tree_view();
