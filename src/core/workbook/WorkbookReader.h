#pragma once
// Reading workbooks: .xlsx, .xls and .csv files.
//
// Namespace fb::workbook (library fb_workbook) holds no QuenorFB logic and links only Qt Core
// and the workbook libraries, so any program may use it. Typical use:
//
//     fb::workbook::WorkbookReader reader;
//     if (!reader.open(path))
//         return showError(reader.errorString());       // names the file and the problem
//     const QStringList names = reader.sheetNames();     // tab order
//     std::optional<fb::workbook::SheetContent> sheet = reader.readSheet(0);
//     if (!sheet)
//         return showError(reader.errorString());
//     const QStringList titles = sheet->columnTitles();  // row 1 up to the first empty cell
//     QString text = sheet->text(1, 0);                  // cell A2 as the spreadsheet shows it
//
// Cell texts are what a spreadsheet shows in the General format (see Cell.h, GeneralFormat.h):
// numbers without thousands separators or binary noise, dates as yyyy-MM-dd, booleans as
// TRUE/FALSE, formula errors as their codes ("#DIV/0!"), formulas as their saved results,
// blanks as empty text, in .xlsx and .xls alike. CSV fields keep their text exactly as
// written. A workbook that would expand beyond the bounds of workbook/Limits.h is refused
// with "工作簿过大" and the limit.

#include "workbook/FileFormat.h"
#include "workbook/SheetContent.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace fb::workbook {

class FormatReader;

class WorkbookReader {
public:
    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(WorkbookReader &&) noexcept;
    WorkbookReader &operator=(WorkbookReader &&) noexcept;

    // Opens the workbook at `path` and reads its sheet list. The format is taken from the
    // content (zip -> .xlsx, compound document -> .xls), so a mis-named workbook still opens;
    // text content is read as CSV when the name ends in .csv or .txt. Returns false and sets
    // errorString() when the file is missing, unreadable, empty, corrupt, password-protected
    // or not a workbook. Closes any workbook opened before.
    bool open(const QString &path);
    // The same for bytes in memory (.xlsx or .csv only; Unknown detects as open() does).
    // `name` stands for the file in messages and gives the CSV sheet its name.
    bool openData(const QByteArray &data, FileFormat format, const QString &name);
    void close();

    bool isOpen() const noexcept { return m_reader != nullptr; }
    const QString &fileName() const noexcept { return m_path; }
    FileFormat format() const noexcept { return m_format; }
    // For CSV: the encoding that was detected and used ("UTF-8", "UTF-8 (BOM)", "GB18030",
    // "GB18030 (BOM)", "UTF-16LE", "UTF-16BE"); empty for the other formats.
    const QString &encoding() const noexcept { return m_encoding; }

    // Worksheet names in tab order (hidden sheets included, chart sheets not). A CSV file
    // has one sheet named after the file.
    const QStringList &sheetNames() const noexcept { return m_sheetNames; }
    int sheetCount() const noexcept { return static_cast<int>(m_sheetNames.size()); }
    // Sheet `index` (0-based) is hidden in the tabs; false when there is no such sheet.
    bool isSheetHidden(int index) const;
    // The first sheet not hidden in the tabs (0-based): the one a spreadsheet shows a teacher
    // first when nothing else is chosen. 0 when every sheet is hidden, -1 when none is open.
    int firstVisibleSheet() const;
    // Index of the sheet with that name (exact match first, then ignoring case); -1 if none.
    int indexOfSheet(const QString &name) const;

    // Reads sheet `index` (0-based, tab order). std::nullopt and errorString() set when the
    // index is out of range, no workbook is open, or the sheet is corrupt.
    std::optional<SheetContent> readSheet(int index);
    // Reads the sheet named `name` (see indexOfSheet()).
    std::optional<SheetContent> readSheet(const QString &name);

    // The last failure, in words for the user: which file and what is wrong.
    const QString &errorString() const noexcept { return m_error; }

private:
    bool fail(QString message);
    // Takes `reader` as the open workbook when it loaded, else fails with `error`.
    bool adopt(std::unique_ptr<FormatReader> reader, bool loaded, const QString &error);
    bool openXlsxBytes(QByteArray data);
    bool openCsvBytes(const QByteArray &data, const QString &sheetName);

    std::unique_ptr<FormatReader> m_reader;
    QString m_path;
    FileFormat m_format = FileFormat::Unknown;
    QString m_encoding;
    QStringList m_sheetNames;
    QString m_error;
};

} // namespace fb::workbook
