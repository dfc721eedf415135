#pragma once
// Where tests find their fixtures, what permissions a file got, and how tests run the
// independent Python readers.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace fb::test {

// tests/data/<relative>
QString testDataPath(const QString &relative);
// data/<relative> (generated tables, templates, samples)
QString dataPath(const QString &relative);

struct ProcessOutput {
    int exitCode = -1;
    QString out;
    QString err;
};
// The permission bits of a file or folder (0644…), −1 when it does not exist.
int permissionsOf(const QString &path);

// Runs Debian's /usr/bin/python3 (which sees python3-openpyxl, -xlrd, -xlwt) with the
// given arguments; waits at most `timeoutMs`.
ProcessOutput runSystemPython(const QStringList &arguments, int timeoutMs = 60000);

// What an independent reader (openpyxl for .xlsx, xlrd for .xls) sees in a workbook:
//   {"sheets": [names in tab order], "active": index,
//    "content": {sheet: {"cells": {"A1": {"value", "bold", "size", "format", "font"}},
//                        "merges": ["A1:B2", ...], "widths": {"A": w}, "frozenRows": n}}}
// An empty object (and a warning with the reader's error) when the reader fails.
QJsonObject independentWorkbookDump(const QString &path);

} // namespace fb::test
