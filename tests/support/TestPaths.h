#pragma once
// Where tests find their fixtures, and how they run the independent Python readers.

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
// Runs Debian's /usr/bin/python3 (which sees python3-openpyxl, -xlrd, -xlwt) with the
// given arguments; waits at most `timeoutMs`.
ProcessOutput runSystemPython(const QStringList &arguments, int timeoutMs = 60000);

} // namespace fb::test
