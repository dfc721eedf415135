#pragma once
// Access to the parts (files) of an .xlsx package. Internal header.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

struct zip;  // libzip's archive (zip_t)

namespace fb::workbook {

class XlsxPartSource {
public:
    enum class Status { Ok, Missing, Failed, Encrypted, TooLarge };
    virtual ~XlsxPartSource() = default;
    // Reads the part named `name` (no leading '/', e.g. "xl/workbook.xml"; case-insensitive).
    // On Failed, *detail says why; TooLarge: the part unpacks to more than kMaxPartBytes.
    virtual Status read(const QString &name, QByteArray *data, QString *detail) = 0;
};

// Parts held in a zip archive in memory (libzip). Keeps its own copy of the bytes.
class ZipPartSource final : public XlsxPartSource {
public:
    ~ZipPartSource() override;
    // nullptr and *detail set when `bytes` is not a readable zip archive.
    static std::unique_ptr<ZipPartSource> open(QByteArray bytes, QString *detail);
    Status read(const QString &name, QByteArray *data, QString *detail) override;

private:
    ZipPartSource() = default;
    QByteArray m_bytes;
    ::zip *m_archive = nullptr;
};

// Parts given directly by name (tests and fuzzing of the XML level).
class MapPartSource final : public XlsxPartSource {
public:
    explicit MapPartSource(QHash<QString, QByteArray> parts);
    Status read(const QString &name, QByteArray *data, QString *detail) override;

private:
    QHash<QString, QByteArray> m_parts;  // keys lower-case
};

// The part a relationship target points to: `target` relative to the directory `baseDir`
// of the source part ("xl"), or absolute ("/xl/worksheets/sheet1.xml"). Resolves "." and
// "..", percent escapes and backslashes; the result has no leading '/'.
QString resolvePartName(const QString &baseDir, const QString &target);

} // namespace fb::workbook
