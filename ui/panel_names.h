// The names of the control panels: MAIN is panel 0, CELTIC panel 23. The
// `panel`, `button` and `help` commands name panels by these words or by
// their numbers.
#pragma once

// A null word answers true and leaves the index alone; a word of digits
// answers true without setting it (the caller reads the number); any other
// word is matched, ignoring case, as a non-empty prefix of the names in
// their order, and the first match sets the index. Nothing matched: the
// index becomes 0, "!Unknown control panel `WORD'" is reported, and the
// answer is false.
bool control_panel_by_name(const char* word, int* index);

// A panel word of a command (a name or a number) as its index: false after
// reporting when the name is unknown or the number lies outside 0 to 31.
bool panel_index_of_word(const char* word, int* index);
// A page number of a command: false after reporting when it lies outside
// 0 to 31.
bool page_number_in_range(int page);
