// Entangling experiments: the settings and trial statistics of runs of the
// carc constructor (YW-cons-carc, built beside the program), and the
// `entangling` command that reports them or composes a carc request from
// segmentation words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/registry.h"

// The first argument every carc request carries; carc answers nothing else.
constexpr int32_t kCarcCheckNumber = 31415926;

struct EntanglingState {
    std::string label;              // "Pinecliff" from the first use on; written by `dowker -pinfo`
    bool used = false;              // `entangling` has run at least once
    double tmax = 102.2;            // longest arc
    double thin = 0.2;              // the drawing radius handed to carc and to `cyl-rad`
    int32_t nvalid = 0;             // valid segmentations of the knot at hand
    int32_t trials = 0;             // `-nvalid` calls since `-init`
    int64_t nvalid_sum = 0;         // their numbers added up
    int32_t index = 0;              // the segmentation index last chosen
    std::string strength = "strong";
};
extern EntanglingState entangling;

// The words of the carc request that the construction words WORDS compose
// (the check number first), or false after reporting a word it refuses.
bool entangling_carc_words(const std::vector<std::string>& words, std::vector<std::string>& out);

// Registers `entangling` and lends its label to the DT code's -pinfo files.
void register_entangling_command();
