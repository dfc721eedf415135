#pragma once
// What freexl does not tell: a quick pass over the BIFF8 records of an .xls file for each
// worksheet's declared size and its boolean and error cells. Internal header.

#include "workbook/Cell.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace fb::workbook {

struct BiffSheetFacts {
    qint64 declaredCells = 0;  // rows × columns of the sheet's DIMENSIONS record
    bool hidden = false;       // hidden or very hidden in the tabs
    // (row, column) → a Boolean, Error or Uncalculated cell (constants and formula results
    // alike). A formula is taken as uncalculated when its saved result is an empty text that
    // no part of it could give (no text constant, no function that returns text or a
    // referenced value): what writers that never calculate store.
    QHash<std::pair<int, int>, Cell> typedCells;
    // (row, column) of number cells whose format shows percentages.
    QSet<std::pair<int, int>> percentCells;
};

// The stream `name` ("Workbook") of a compound document; std::nullopt when the document or
// its chains are malformed or the stream is missing.
std::optional<QByteArray> readCompoundStream(const QByteArray &document, const QString &name);

// Facts per worksheet name, from a BIFF8 workbook stream. Empty for older BIFF versions or
// a stream it cannot follow: freexl still reads those, without the extra facts.
QHash<QString, BiffSheetFacts> scanBiffSheets(const QByteArray &workbookStream);

} // namespace fb::workbook
