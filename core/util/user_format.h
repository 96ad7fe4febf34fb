// Formats whose text comes from the user (frame commands, series names,
// energy formats). Only the one conversion the caller intends, plus "%%", is
// accepted; anything else is refused so a user format can never read
// arguments that were not passed or write past its result.
#pragma once

#include <optional>
#include <string>

enum class UserConversion { Integer, Real, Text, Character };

// The formatted text, or nothing after reporting the refusal through
// complain. At most one conversion is allowed; it may carry flags, a width
// and (for reals and texts) a precision.
std::optional<std::string> format_user_int(const std::string& format, long value);
std::optional<std::string> format_user_real(const std::string& format, double value);
std::optional<std::string> format_user_text(const std::string& format, const std::string& value);
// The character conversion %c of the value's low byte.
std::optional<std::string> format_user_char(const std::string& format, int value);

// Checks the format alone; returns the error message ("" when it is good).
std::string check_user_format(const std::string& format, UserConversion conversion);
// The same check for a format that must hold exactly one conversion, with
// one of the given letters (and "%%" anywhere).
std::string check_user_format_one(const std::string& format, const char* letters);
