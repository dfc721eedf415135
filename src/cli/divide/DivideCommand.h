#pragma once
// `quenorfb divide`: the whole road of one task without windows — recognise the columns,
// check the records, build the task, register it in the store, divide, print the class
// summary and export the result workbook.

#include "common/Result.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace fb {
class CancelToken;
class FieldTyping;
}

namespace fb::cli {

class DivideHook;

// Exit codes of the command.
enum ExitCode : int {
    kExitOk = 0,
    kExitBadInput = 1,   // unreadable workbook, columns not recognised, records failing the checks
    kExitUsage = 2,      // wrong arguments
    kExitStore = 3,      // the store or the account
    kExitExport = 4,     // the result workbook could not be written
    kExitCancelled = 130 // Ctrl-C: the best division so far was kept and written
};

struct DivideOptions {
    QString workbook;
    QString sheet;        // 1-based number or name; empty: the first sheet
    int classes = 0;
    QString brief;        // empty: file name and sheet
    std::optional<quint32> seed;
    bool best = false;
    std::optional<double> bestSeconds; // --best SECONDS: the best mode's budget (else the engine's)
    bool homonyms = false;
    QString out;          // empty: "<brief>_分班结果.xls" in the current folder
    bool json = false;
    QString db;
    QString user;
    QString templatePath; // empty: RETTMP among the program's data files
    QStringList columns;  // "TITLE=KIND[:NAME]": a column re-typed or renamed
    bool help = false;    // --help: print the usage and nothing else
    // A district list: the column naming each student's school, and the workbook with the
    // class count of every school (else `classes` for each); `out` is then a folder.
    QString by;
    QString classesFrom;
    // Schools divided at once with --by, else the best mode's threads; 0: one per core.
    int threads = 0;
    DivideHook *hook = nullptr; // the public division's (DivideHook.h); not owned
};

// Parses the arguments after "divide" (QCommandLineParser); the message says what is wrong.
std::optional<DivideOptions> parseDivideArguments(const QStringList &arguments, QString &error);

// The result workbook for --out, checked before any work is done: no extension gets .xls
// (as the window does), another extension than .xls/.xlsx, a folder that does not exist or
// cannot be written, a folder itself, and the student list itself are refused. An existing
// result is replaced (atomically, by the export). The message says what is wrong.
Result<QString> resolveOutputPath(const QString &out, const QString &workbook);

// Runs the command; `cancel` is set from the Ctrl-C handler. Progress goes to standard
// error, the summary to `out`, problems to `err`.
int runDivide(const DivideOptions &options, const CancelToken &cancel, QTextStream &out, QTextStream &err);

QString divideUsage();

// Applies --column specs ("TITLE=KIND[:NAME]") to the proposed typing, after typing a 序号
// column as a note unless a spec names it; `notices` says what was done unasked.
Status applyColumnOptions(FieldTyping &typing, const QStringList &specs, QStringList &notices);


} // namespace fb::cli
