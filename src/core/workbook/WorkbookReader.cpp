/*
 * Picks a format reader from a file's content, then answers sheet queries through that reader.
 * open() and openData() start with close(), settle on a format and load a FormatReader, which
 * adopt() keeps only if loading succeeded. Other outcomes of opening go through fail(), which
 * leaves neither a reader nor sheet names, so a non-null m_reader is the sign of an open workbook.
 * The name's suffix counts only after the zip and compound document signatures have failed to
 * match.
 */
#include "workbook/WorkbookReader.h"

#include "workbook/CsvReader.h"
#include "workbook/Messages.h"
#include "workbook/XlsReader.h"
#include "workbook/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace fb::workbook {

namespace {

const QByteArray kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

bool isZip(QByteArrayView head)
{
    // The second signature is the end-of-directory record, with which a zip without entries
    // begins.
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
}

// An encrypted .xlsx is a compound document holding these streams instead of a zip; their
// names sit in its directory as UTF-16.
bool isEncryptedPackage(QByteArrayView bytes)
{
    // fromRawData() wraps the literal without copying it, which works because literals last as
    // long as the program. The length is in bytes and leaves out the terminating zero: 14
    // characters give 28.
    static const QByteArray encryptionInfo = QByteArray::fromRawData(
        reinterpret_cast<const char *>(u"EncryptionInfo"), 14 * 2);
    static const QByteArray encryptedPackage = QByteArray::fromRawData(
        reinterpret_cast<const char *>(u"EncryptedPackage"), 16 * 2);
    return bytes.indexOf(encryptionInfo) >= 0 || bytes.indexOf(encryptedPackage) >= 0;
}

// The result is a view into the caller's buffer and must not outlive it. The mark goes first
// because blanks may follow it: EF BB BF 0D 0A 3C is cut to 3C.
QByteArrayView skipBomAndBlanks(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    while (!bytes.isEmpty() && (bytes.front() == ' ' || bytes.front() == '\t' || bytes.front() == '\r'
                                || bytes.front() == '\n'))
        bytes = bytes.sliced(1);
    return bytes;
}

// Web pages and XML spreadsheets saved under a workbook's name.
bool isMarkup(QByteArrayView bytes)
{
    return skipBomAndBlanks(bytes).startsWith("<");
}

// Text files have no control bytes other than tab, CR and LF (UTF-16 files carry a BOM).
bool looksLikeText(QByteArrayView bytes)
{
    // ASCII characters in UTF-16 contain zero bytes, which the loop below would reject, so a mark
    // has to settle the matter first.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    for (char c : bytes.first(std::min<qsizetype>(bytes.size(), 65536))) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control bytes
        // without this cast, so Chinese text in UTF-8 or GB18030 would be refused.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\r' && u != '\n')
            return false;
    }
    return true;
}

// UTF-16 text without a byte-order mark: the ASCII characters every CSV has (separators,
// digits, line ends) leave zero bytes, all on the same side of each pair. Returns the BOM
// that says which side, or nothing.
QByteArray utf16WithoutBom(QByteArrayView bytes)
{
    const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 65536) & ~qsizetype(1));
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head[i] == '\0')
            ++zeros[i % 2];
    }
    const qsizetype units = head.size() / 2;
    // With no units the thresholds below would compare 0 >= 0 and succeed, so that case must end
    // here. An odd length cannot be whole 16-bit units.
    if (units == 0 || bytes.size() % 2 != 0)
        return {};
    // At least one unit in ten needs a zero, with none on the other side. "A,1" and a line feed in
    // little-endian order are 41 00 2C 00 31 00 0A 00: zeros is {0, 4}, units is 4, and 40 >= 4
    // gives FF FE.
    if (zeros[0] == 0 && zeros[1] * 10 >= units)
        return QByteArray("\xFF\xFE", 2);
    if (zeros[1] == 0 && zeros[0] * 10 >= units)
        return QByteArray("\xFE\xFF", 2);
    return {};
}

} // namespace

// Defaulted here rather than in the header, which only declares FormatReader: unique_ptr needs the
// complete type to delete it.
WorkbookReader::WorkbookReader() = default;
WorkbookReader::~WorkbookReader() = default;
WorkbookReader::WorkbookReader(WorkbookReader &&) noexcept = default;
WorkbookReader &WorkbookReader::operator=(WorkbookReader &&) noexcept = default;

// m_error is left alone, so errorString() still returns the last failure after a close or a later
// successful open.
void WorkbookReader::close()
{
    m_reader.reset();
    m_path.clear();
    m_format = FileFormat::Unknown;
    m_encoding.clear();
    m_sheetNames.clear();
}

// Keeps m_path and m_format, so fileName() still names the file after a failed open. The constant
// false lets callers return the call itself.
bool WorkbookReader::fail(QString message)
{
    m_error = std::move(message);
    m_reader.reset();
    m_sheetNames.clear();
    return false;
}

bool WorkbookReader::adopt(std::unique_ptr<FormatReader> reader, bool loaded, const QString &error)
{
    if (!loaded)
        return fail(error);
    // The names must be fetched before the move, which leaves `reader` null.
    m_sheetNames = reader->sheetNames();
    m_reader = std::move(reader);
    return true;
}

bool WorkbookReader::open(const QString &path)
{
    close();
    m_path = path;
    const QFileInfo info(path);
    if (!info.exists())
        return fail(msg::fileNotFound(path));
    if (info.isDir())
        return fail(msg::isDirectory(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(msg::cannotOpen(path, file.error() == QFileDevice::PermissionsError
                                              ? QStringLiteral("没有读取权限，或文件正被其他程序占用")
                                              : file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(msg::cannotOpen(path, file.errorString()));
    file.close();
    if (bytes.isEmpty())
        return fail(msg::emptyFile(path));

    const QString suffix = info.suffix().toLower();
    if (isZip(bytes)) {
        m_format = FileFormat::Xlsx;
        return openXlsxBytes(bytes);
    }
    if (bytes.startsWith(kCompoundSignature)) {
        // Tested before m_format is set, so format() stays Unknown for an encrypted package.
        if (isEncryptedPackage(bytes))
            return fail(msg::passwordProtected(path));
        m_format = FileFormat::Xls;
        auto reader = std::make_unique<XlsReader>(path, bytes);
        QString error;
        // The result is stored first because C++ does not fix the order in which arguments are
        // evaluated: inside the adopt() call, `reader` could be moved from before load() ran.
        const bool loaded = reader->load(&error);
        return adopt(std::move(reader), loaded, error);
    }
    const bool workbookName = suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls")
                              || suffix == QLatin1String("xlsm");
    const bool textName = suffix == QLatin1String("csv") || suffix == QLatin1String("txt");
    // Must come before the text test, which markup passes too; otherwise a web page named .xls
    // would open as a CSV table.
    if (workbookName && isMarkup(bytes))
        return fail(msg::htmlNotWorkbook(path));
    // School systems often save comma- or tab-separated text under an .xls name.
    if ((textName || workbookName) && looksLikeText(bytes)) {
        m_format = FileFormat::Csv;
        return openCsvBytes(bytes, info.completeBaseName());
    }
    if (textName || workbookName) {
        if (const QByteArray bom = utf16WithoutBom(bytes); !bom.isEmpty()) {
            m_format = FileFormat::Csv;
            // The mark is put in front of the data so that CsvReader receives UTF-16 with its byte
            // order stated.
            return openCsvBytes(bom + bytes, info.completeBaseName());
        }
    }
    // NUL is no character of a text list in any 8-bit encoding (UTF-16 was tried above).
    if (textName)
        return fail(bytes.contains('\0') ? msg::csvBinary(path) : msg::csvUnknownEncoding(path));
    if (workbookName)
        return fail(msg::corrupt(path, QStringLiteral("文件内容不是 Excel 格式")));
    return fail(msg::notAWorkbook(path));
}

bool WorkbookReader::openData(const QByteArray &data, FileFormat format, const QString &name)
{
    close();
    m_path = name;
    if (data.isEmpty())
        return fail(msg::emptyFile(name));
    // Unlike open(), this takes everything that is not a zip as CSV, without testing whether it
    // looks like text.
    if (format == FileFormat::Unknown)
        format = isZip(data) ? FileFormat::Xlsx : FileFormat::Csv;
    m_format = format;
    switch (format) {
    case FileFormat::Xlsx:
        return openXlsxBytes(data);
    case FileFormat::Csv:
        return openCsvBytes(data, QFileInfo(name).completeBaseName());
    // Xls ends here as well, since XlsReader opens its file by path and bytes in memory have none.
    default:
        return fail(msg::notAWorkbook(name));
    }
}

bool WorkbookReader::openXlsxBytes(QByteArray data)
{
    QString detail;
    std::unique_ptr<ZipPartSource> parts = ZipPartSource::open(std::move(data), &detail);
    if (!parts)
        return fail(msg::corrupt(m_path, detail));
    auto reader = std::make_unique<XlsxReader>(std::move(parts), m_path);
    QString error;
    const bool loaded = reader->load(&error);
    return adopt(std::move(reader), loaded, error);
}

bool WorkbookReader::openCsvBytes(const QByteArray &data, const QString &sheetName)
{
    auto reader = std::make_unique<CsvReader>(m_path, sheetName);
    QString error;
    const bool loaded = reader->load(data, &error);
    // Has to be read before adopt() takes the reader away.
    m_encoding = reader->encoding();
    return adopt(std::move(reader), loaded, error);
}

int WorkbookReader::indexOfSheet(const QString &name) const
{
    // The exact pass runs over the whole list first: with the names "a" and "A", a search for "A"
    // gives 1, not 0.
    const int exact = static_cast<int>(m_sheetNames.indexOf(name));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < sheetCount(); ++i) {
        if (m_sheetNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int WorkbookReader::firstVisibleSheet() const
{
    if (!m_reader)
        return -1;
    for (int i = 0; i < sheetCount(); ++i) {
        if (!m_reader->sheetHidden(i))
            return i;
    }
    return 0;
}

bool WorkbookReader::isSheetHidden(int index) const
{
    // The range tests must precede sheetHidden(), because XlsReader looks the index up with at(),
    // which requires a valid one.
    return m_reader && index >= 0 && index < sheetCount() && m_reader->sheetHidden(index);
}

// Failures here set m_error directly instead of calling fail(), which would drop the reader. One
// bad index or corrupt sheet thus leaves the workbook open and its other sheets available.
std::optional<SheetContent> WorkbookReader::readSheet(int index)
{
    if (!m_reader) {
        m_error = msg::notOpen();
        return std::nullopt;
    }
    if (index < 0 || index >= sheetCount()) {
        m_error = msg::sheetIndexOutOfRange(m_path, index, sheetCount());
        return std::nullopt;
    }
    SheetContent content;
    QString error;
    if (!m_reader->readSheet(index, &content, &error)) {
        m_error = error;
        return std::nullopt;
    }
    return content;
}

std::optional<SheetContent> WorkbookReader::readSheet(const QString &name)
{
    const int index = indexOfSheet(name);
    // With no workbook open the index is -1 too; that case falls through so that the overload
    // below reports it as not open rather than as an unknown name.
    if (m_reader && index < 0) {
        m_error = msg::sheetNameNotFound(m_path, name);
        return std::nullopt;
    }
    return readSheet(index);
}

} // namespace fb::workbook
