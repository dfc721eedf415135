#pragma once
// A paper of a few kinds of blocks — titles, headings, lines of text, tables, signature lines,
// page breaks — laid out top to bottom on A4 pages, with the same footer on every page: a
// text at the left (a fingerprint) and "第 n 页 共 m 页" at the right. A table broken by a
// page repeats its header row; a cell too wide for its column is cut with "…" (tables are
// given their widths from their contents first, so that only happens on very wide rows).
//
// Chinese is printed in WenQuanYi Micro Hei (fonts-wqy-microhei), embedded in the PDF.
// Painting needs a QGuiApplication (an offscreen one does).

#include "common/Result.h"

#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;

namespace fb::print {

struct PrintBlock {
    enum class Kind { Title, Heading, Text, Table, Signatures, PageBreak };
    Kind kind = Kind::Text;
    QString text;                   // Title, Heading, Text (wrapped at words)
    QStringList headers;            // Table
    std::vector<QStringList> rows;  // Table
    QStringList signers;            // Signatures: who signs ("操作员", "监督员")
};

class PrintDocument {
public:
    explicit PrintDocument(QString footer = {}) : m_footer(std::move(footer)) {}

    PrintDocument &title(const QString &text);
    PrintDocument &heading(const QString &text);
    PrintDocument &text(const QString &text);
    PrintDocument &table(const QStringList &headers, std::vector<QStringList> rows);
    PrintDocument &signatures(const QStringList &signers);
    PrintDocument &pageBreak();

    const QString &footer() const { return m_footer; }
    const std::vector<PrintBlock> &blocks() const { return m_blocks; }

private:
    QString m_footer;
    std::vector<PrintBlock> m_blocks;
};

// Paints the document on `device` (a QPdfWriter, a QPrinter), which must not be painted on
// yet; returns the number of pages.
int paintDocument(const PrintDocument &document, QPagedPaintDevice &device);

// The document as the bytes of an A4 PDF titled `title`.
QByteArray pdfBytes(const PrintDocument &document, const QString &title);

// Writes the document as an A4 PDF titled `title`; the file is replaced only once the
// whole PDF is written. Fails naming the file when it cannot be written.
Status writePdf(const PrintDocument &document, const QString &path, const QString &title);

// The family the papers are printed in; loads the font file once if fontconfig does not
// know it. Empty when the font is not installed (Chinese would print as boxes).
QString printFontFamily();

} // namespace fb::print
