/*
 * Vets a printf format supplied at run time and then formats one value with it. The public
 * functions pick the allowed conversion letters and pass the format to scan, which walks it once
 * and records where the conversion stands. The formatting ones go through render, which hands the
 * string to snprintf only after scan has accepted it, so that order must stay. A refusal is
 * reported through complain and comes back as nullopt, while the check functions return the
 * message to their caller.
 */
#include "core/util/user_format.h"

#include <cstdio>
#include <cctype>
#include <cstring>

#include "core/messages.h"

namespace {

// While start is npos no conversion has been found, and end and letter mean nothing.
struct Conversion {
    size_t start = std::string::npos;   // position of its '%'
    size_t end = 0;                     // one past its conversion letter
    char letter = 0;
};

const char* letters_for(UserConversion c) {
    switch (c) {
        case UserConversion::Integer: return "diouxX";
        case UserConversion::Real: return "fFeEgGaA";
        case UserConversion::Text: return "s";
        case UserConversion::Character: return "c";
    }
    // A value outside the enumeration allows no letters, so a format with a conversion is refused.
    return "";
}

// Finds the one allowed conversion; returns an error text or "".
std::string scan(const std::string& format, const char* allowed, Conversion* found) {
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] != '%') continue;
        size_t j = i + 1;
        // In "%%" the second sign is skipped too, so that it cannot be taken for the start of a
        // conversion.
        if (j < format.size() && format[j] == '%') {
            i = j;
            continue;
        }
        while (j < format.size() && strchr("-+ #0", format[j])) j++;
        while (j < format.size() && isdigit(static_cast<unsigned char>(format[j]))) j++;
        if (j < format.size() && format[j] == '.') {
            j++;
            while (j < format.size() && isdigit(static_cast<unsigned char>(format[j]))) j++;
        }
        if (j >= format.size()) return "format `" + format + "' ends inside a conversion";
        char letter = format[j];
        // A `*' or a length modifier lands here as the letter and is refused: "%*d" would read an
        // argument that is not passed, and "%ld" stops at the `l'.
        if (!strchr(allowed, letter))
            return "format `" + format + "' has a conversion `%" + letter +
                   "' that is not allowed here";
        if (found->start != std::string::npos)
            return "format `" + format + "' has more than one conversion";
        found->start = i;
        found->end = j + 1;
        found->letter = letter;
        i = j;
    }
    return std::string();
}

template <class T>
std::optional<std::string> render(const std::string& format, UserConversion kind, T value,
                                  const char* length_modifier) {
    Conversion c;
    std::string error = scan(format, letters_for(kind), &c);
    if (!error.empty()) {
        complain("!" + error);
        return std::nullopt;
    }
    std::string spec = format;
    // The modifier goes just before the letter: "%5d" has end 3, so "l" goes in at 2 and gives
    // "%5ld".
    if (c.start != std::string::npos && length_modifier[0])
        spec.insert(c.end - 1, length_modifier);
    // The first pass writes nothing and returns the length needed. Without a conversion the 0 is
    // an argument that the format never reads.
    int n = c.start == std::string::npos ? snprintf(nullptr, 0, spec.c_str(), 0)
                                         : snprintf(nullptr, 0, spec.c_str(), value);
    if (n < 0) {
        complain("!format `" + format + "' cannot be used");
        return std::nullopt;
    }
    // The size excludes the terminator; snprintf is given one byte more and puts it where the
    // string keeps its own.
    std::string out(static_cast<size_t>(n), '\0');
    if (c.start == std::string::npos)
        snprintf(out.data(), out.size() + 1, spec.c_str(), 0);
    else
        snprintf(out.data(), out.size() + 1, spec.c_str(), value);
    return out;
}

}  // namespace

std::string check_user_format(const std::string& format, UserConversion conversion) {
    Conversion c;
    return scan(format, letters_for(conversion), &c);
}

std::string check_user_format_one(const std::string& format, const char* letters) {
    Conversion c;
    std::string error = scan(format, letters, &c);
    if (error.empty() && c.start == std::string::npos)
        error = "format `" + format + "' has no conversion";
    return error;
}

// The value is a long, so the letter needs the "l" that scan does not let the user write.
std::optional<std::string> format_user_int(const std::string& format, long value) {
    return render(format, UserConversion::Integer, value, "l");
}

std::optional<std::string> format_user_real(const std::string& format, double value) {
    return render(format, UserConversion::Real, value, "");
}

std::optional<std::string> format_user_text(const std::string& format, const std::string& value) {
    return render(format, UserConversion::Text, value.c_str(), "");
}

std::optional<std::string> format_user_char(const std::string& format, int value) {
    return render(format, UserConversion::Character, value, "");
}
