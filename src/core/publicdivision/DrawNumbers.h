#pragma once
// The numbers drawn on the spot (lottery balls, dice), as the supervisors read them out.

#include "common/Result.h"

#include <QString>

#include <vector>

namespace fb::publicdivision {

struct DrawNumbers {
    std::vector<quint32> numbers;
    bool bySystem = false;  // drawn by the program's system random source, not on the spot

    // "12,7,33": each number in decimal without leading zeros, joined by ",".
    QString joined() const;
};

// Whole numbers from 0 to 4294967295 separated by commas (also "，"), blanks or "、";
// at least one. The message says which part is not a number.
Result<DrawNumbers> parseDrawNumbers(const QString &text);

// `count` numbers from 0 to 999 from the system's random source (QRandomGenerator::system()),
// for a division without numbers drawn by hand; they are printed and recorded like any others.
DrawNumbers systemDrawNumbers(int count = 4);

} // namespace fb::publicdivision
