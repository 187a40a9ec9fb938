/*
 * Translates between Key values and their script names through one table indexed by the enum
 * value, so both directions agree.
 */
#include "platform/core/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace tt {

namespace {

// Entries must keep the order of Key, since the position is the only link between them: a key
// added mid-enum without its name here shifts the later names.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kNames = {
    "none", "space", "escape", "return", "backspace", "tab", "left", "right", "up",  "down", "a",  "b",
    "c",    "d",     "e",      "f",      "g",         "h",   "i",    "j",     "k",   "l",    "m",  "n",
    "o",    "p",     "q",      "r",      "s",         "t",   "u",    "v",     "w",   "x",    "y",  "z",
    "0",    "1",     "2",      "3",      "4",         "5",   "6",    "7",     "8",   "9",    "f1", "f2",
    "f3",   "f4",    "f5",     "f6",     "f7",        "f8",  "f9",   "f10",   "f11", "f12",  "`"};

}  // namespace

std::string_view KeyName(Key k) {
    auto i = static_cast<size_t>(k);
    return i < kNames.size() ? kNames[i] : "none";
}

std::optional<Key> KeyFromName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Starts at 1, so "none" gives no key instead of Key::None.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (lower == kNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace tt
