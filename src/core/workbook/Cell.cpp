/*
 * Builds the shown text of percentages and the spreadsheet names of cells.
 */
#include "workbook/Cell.h"

#include "workbook/GeneralFormat.h"

namespace fb::workbook {

QString Cell::percentText() const
{
    return generalNumberText(number * 100) + QLatin1Char('%');
}

QString cellReference(int row, int column)
{
    QString letters;
    // There is no zero digit, hence c - 1: column 27 starts with c = 28, giving B, then c = 1,
    // giving A: "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace fb::workbook
