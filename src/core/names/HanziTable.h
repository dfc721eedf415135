#pragma once
// The built-in character reading table: for each of the 413 toneless syllables, in
// alphabetical order ignoring case, the characters read that way. Generated from Unihan by
// scripts/gen_readings.py into data/names/HanziReadings.inc and compiled in, so nothing is
// read or parsed at run time.

#include <span>

namespace fb {

struct HanziTableRow {
    const char16_t *syllable;   // written form: initial in capitals, ü as v ("ZHang", "Lv", "ng")
    const char16_t *characters; // the characters read that way, each once, one UTF-16 unit each
};

// The rows of the built-in table; static storage, valid for the whole run.
std::span<const HanziTableRow> hanziTable();

} // namespace fb
