/*
 * Compiles the generated rows in as one constant array and exposes it as a span.
 */
#include "names/HanziTable.h"

namespace fb {

namespace {
// The included text supplies the initialisers, so the array's length follows the number of rows.
constexpr HanziTableRow kRows[] = {
#include "HanziReadings.inc"
};
} // namespace

std::span<const HanziTableRow> hanziTable()
{
    return kRows;
}

} // namespace fb
