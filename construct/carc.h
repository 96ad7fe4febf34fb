// carc, the constructor of entangling experiments (YW-cons-carc, built
// beside the program). It is started with the base name, the run counter,
// the check number kCarcCheckNumber and the words `entangling` composes:
//   K           a segmentation index, 1 or more (the last one given counts);
//   nvalid N    the number of arcs (1 when not given; K may not exceed it);
//   tmax T      also cut every edge longer than T;
//   buttons R   draw the arcs with cylinder radius R;
//   centre      centre the knot afterwards.
// It answers with the command lines that cut the current knot into N arcs,
// the first of which starts at edge K - 1: the beads are renumbered so that
// bead K - 1 comes first, then "cut pieces N" (or "cut 0" for one arc).
// A request with a wrong check number, an unknown word or a bad value gets
// one first line that says why instead of the "% Yarnwork" header, so
// nothing of it runs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The constructor as a program: ARGS are the words after the program name.
// Writes the protocol lines to OUT; returns the exit status.
int carc_main(const std::vector<std::string>& args, FILE* out);
