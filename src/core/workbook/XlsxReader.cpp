/*
 * Turns the parts of an .xlsx package into worksheet names and cell contents, using pugixml for
 * the XML. load() goes first: it finds the workbook part, notes the date system, lists the
 * worksheets in tab order and fills the shared string and style tables by appending to members, so
 * it is meant for one call per reader. readSheet() then parses one worksheet per call and uses
 * those tables to turn raw values into typed cells. Parts pass through loadXmlPart(), which bounds
 * and checks the bytes before building a document; a failure returns false with a message in
 * *error.
 */
#include "workbook/XlsxReader.h"

#include "workbook/Limits.h"
#include "workbook/Messages.h"

#include <QHash>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fb::workbook {

namespace {

// Excel's grid limits, 1-based: the last row is 1048576 and the last column is XFD, 24*676 + 6*26
// + 4 = 16384. Zero-based indexes therefore stop one below these values.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Tags may carry a namespace prefix ("x:c"); compare local names only.
const char *localName(const char *name)
{
    // Only the first colon splits the name; a name without one is returned whole. The result
    // points into the given string and lives as long as it does.
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// The node type is tested first because text, comments and processing instructions are siblings of
// elements in the tree and must not match by name.
bool isElement(const pugi::xml_node &node, const char *local)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), local) == 0;
}

// Gives a null node when nothing matches. pugixml accepts calls on null nodes, so lookups can be
// nested and then read as empty: a missing <sheets> simply yields no <sheet>.
pugi::xml_node firstChild(const pugi::xml_node &parent, const char *local)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (isElement(child, local))
            return child;
    }
    return {};
}

// The relationship id of <sheet r:id="rId1"/>: whatever prefix the relationships namespace has.
QString relationshipId(const pugi::xml_node &node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        // The colon is required so that a plain "id" attribute, which belongs to no namespace, is
        // not mistaken for the relationship id.
        if (std::strchr(name, ':') && std::strcmp(localName(name), "id") == 0)
            return QString::fromUtf8(a.value());
    }
    return {};
}

// A surrogate without its partner is no character: other readers refuse the workbook it
// would be written to. It becomes U+FFFD.
QString replaceLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A complete pair is stepped over as a unit; otherwise its low half would be looked at
        // alone on the next turn and replaced.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// Characters XML cannot carry are written as _xHHHH_ ("_x000D_"); "_x005F_" escapes '_'.
QString decodeEscapes(QString text)
{
    // Most text has no escapes and is returned as it is. It came from fromUtf8(), which does not
    // produce lone surrogates, so only decoded text needs the surrogate pass.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, i to i + 6, hence the bound. Decoding goes on after
        // the closing '_', so decoded output is not scanned again: "_x005F_x000D_" gives '_'
        // followed by the literal "x000D_", that is the text "_x000D_".
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            // Four characters that are not a hexadecimal number leave the '_' as ordinary text,
            // and the scan moves on by one.
            if (ok) {
                out.append(QChar(static_cast<char16_t>(code)));
                i += 6;
                continue;
            }
        }
        out.append(text[i]);
    }
    // Surrogates are checked only once the whole text is decoded, since each half of a pair can
    // have its own escape: "_xD83D__xDE00_" is one valid character.
    return replaceLoneSurrogates(out);
}

// Text of a string item (<si> or <is>): plain <t>, or the <t> of every rich-text run <r>.
// Phonetic runs (<rPh>) are guide text above the characters, not part of the value.
QString stringItemText(const pugi::xml_node &item)
{
    QString text;
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (isElement(child, "t")) {
            text += QString::fromUtf8(child.child_value());
        } else if (isElement(child, "r")) {
            const pugi::xml_node t = firstChild(child, "t");
            if (t)
                text += QString::fromUtf8(t.child_value());
        }
    }
    // Decoding runs on the joined text, so a surrogate pair whose halves sit in neighbouring runs
    // stays together.
    return decodeEscapes(text);
}

// Reads a whole decimal string in 1..max. Empty text, a leading '+', spaces, trailing characters
// and values too big for int all fail, and *value is then left alone.
bool parsePositive(const char *text, int max, int *value)
{
    const char *end = text + std::strlen(text);
    int v = 0;
    const auto res = std::from_chars(text, end, v);
    if (res.ec != std::errc() || res.ptr != end || v < 1 || v > max)
        return false;
    *value = v;
    return true;
}

// "AB12" -> row 11, column 27 (0-based).
bool parseCellReference(const char *ref, int *row, int *column)
{
    int col = 0;
    const char *p = ref;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        // Base 26 without a zero digit: for "AB", A gives 1, then 1*26 + 2 = 28, which is column
        // 27 once made 0-based. Setting bit 0x20 folds upper case to lower case.
        col = col * 26 + ((*p | 0x20) - 'a' + 1);
        // Checked per letter, so a long run of letters is refused before col can overflow.
        if (col > kMaxColumns)
            return false;
        ++p;
    }
    int r = 0;
    // Needs at least one letter and then nothing but the row number, so "12", "AB" and "$A$1"
    // fail. The outputs are written only on success.
    if (col == 0 || !parsePositive(p, kMaxRows, &r))
        return false;
    *row = r - 1;
    *column = col - 1;
    return true;
}

// Uses std::from_chars so that the decimal separator does not depend on the locale. from_chars
// takes neither leading whitespace nor '+', so both are stripped here, along with trailing
// whitespace.
bool parseXmlNumber(const char *text, double *value)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    if (*text == '+')
        ++text;
    const char *end = text + std::strlen(text);
    while (end > text && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    const auto res = std::from_chars(text, end, *value, std::chars_format::general);
    // The whole text must be used up, and the finite test is needed because from_chars also
    // accepts "inf" and "nan".
    return res.ec == std::errc() && res.ptr == end && end != text && std::isfinite(*value);
}

// A workbook's XML never declares a document type: Office refuses a part that does, and a
// declared entity would be read as its literal name. The same goes for a reference to an
// entity XML does not define. Comments, processing instructions and CDATA may hold anything.
bool findDeclaredEntities(const QByteArray &data, const QString &part, QString *detail)
{
    // The names include the semicolon, so "&amp" without one, or a longer name such as
    // "&amplitude;", does not count as predefined.
    static const QByteArrayView predefined[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    const qsizetype n = data.size();
    const char *p = data.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '<' && i + 1 < n && (p[i + 1] == '!' || p[i + 1] == '?')) {
            const QByteArrayView rest(p + i, n - i);
            const char *close = nullptr;
            if (rest.startsWith("<!--"))
                close = "-->";
            else if (rest.startsWith("<![CDATA["))
                close = "]]>";
            else if (p[i + 1] == '?')
                close = "?>";
            // What is left after comments, CDATA and processing instructions is some other "<!"
            // construct, which is refused whatever its keyword.
            if (!close) {
                *detail = QStringLiteral("%1 含有文档类型或实体声明（<!DOCTYPE、<!ENTITY），Excel 工作簿中不会有")
                              .arg(part);
                return true;
            }
            const qsizetype end = data.indexOf(close, i + 2);
            // Returning false means nothing objectionable was found, so parseXml() goes on to the
            // parser.
            if (end < 0)
                return false;  // the parser names the unclosed construct
            // Jumps to the terminator so that '<' and '&' inside the construct are not examined;
            // they are plain characters there.
            i = end;
        } else if (p[i] == '&') {
            const QByteArrayView rest(p + i + 1, n - i - 1);
            bool known = false;
            for (QByteArrayView name : predefined)
                known = known || rest.startsWith(name);
            if (!known && rest.startsWith("#")) {
                // A character reference needs at least one digit and a closing semicolon. For
                // "&#x41;", rest is "#x41;": the digits start at 2, the loop stops at 4 on ';',
                // and it is accepted. "&#;" has no digits and is refused.
                qsizetype j = 1;
                const bool hex = j < rest.size() && rest[j] == 'x';
                j += hex ? 1 : 0;
                const qsizetype digits = j;
                while (j < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[j]))
                                           || (hex && std::isxdigit(static_cast<unsigned char>(rest[j])))))
                    ++j;
                known = j > digits && j < rest.size() && rest[j] == ';';
            }
            if (!known) {
                // The message quotes the reference up to its semicolon if that lies within 40
                // bytes, otherwise just the first 10 bytes, so a stray '&' does not pull a long
                // stretch of the part into it.
                const qsizetype semicolon = rest.first(std::min<qsizetype>(rest.size(), 40)).indexOf(';');
                *detail = QStringLiteral("%1 引用了未定义的实体“&%2”").arg(
                    part, QString::fromUtf8(rest.first(semicolon < 0 ? std::min<qsizetype>(rest.size(), 10) : semicolon + 1)));
                return true;
            }
        }
    }
    return false;
}

// Parses in place: pugixml rewrites the buffer and the document keeps pointers into it. The buffer
// must outlive doc and stay unmodified while doc is in use.
bool parseXml(QByteArray &data, pugi::xml_document &doc, const QString &part, QString *detail)
{
    if (findDeclaredEntities(data, part, detail))
        return false;
    // parse_ws_pcdata_single keeps whitespace-only text when it is the sole child of its element.
    // Without it <t> </t> would lose its space, while the indentation between elements is still
    // dropped.
    const pugi::xml_parse_result result = doc.load_buffer_inplace(
        data.data(), static_cast<size_t>(data.size()),
        pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        *detail = QStringLiteral("%1 的 XML 格式错误：%2（第 %3 字节）")
                      .arg(part, QString::fromUtf8(result.description()))
                      .arg(result.offset);
        return false;
    }
    return true;
}

struct Relationship {
    QString type;
    QString part;
};

// Relationship id -> (type, resolved part name). External targets are left out.
QHash<QString, Relationship> parseRelationships(const pugi::xml_document &doc, const QString &baseDir)
{
    QHash<QString, Relationship> rels;
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node rel = root.first_child(); rel; rel = rel.next_sibling()) {
        if (!isElement(rel, "Relationship"))
            continue;
        // An external target is an address outside the package, so it must not be resolved as a
        // part name.
        if (std::strcmp(rel.attribute("TargetMode").value(), "External") == 0)
            continue;
        // A repeated Id replaces the earlier entry.
        rels.insert(QString::fromUtf8(rel.attribute("Id").value()),
                    {QString::fromUtf8(rel.attribute("Type").value()),
                     resolvePartName(baseDir, QString::fromUtf8(rel.attribute("Target").value()))});
    }
    return rels;
}

QString directoryOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString relationshipsPartOf(const QString &part)
{
    const QString dir = directoryOf(part);
    const QString file = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) + QStringLiteral("_rels/") + file
           + QStringLiteral(".rels");
}

// Compares only the last segment of the type URI, so different namespace prefixes for the same
// type match. The slash makes the segment match whole: a type ending in "/chartsheet" is not a
// "worksheet".
bool typeIs(const QString &type, const char *suffix)
{
    return type.endsWith(QLatin1Char('/') + QLatin1String(suffix));
}

enum class PartResult { Ok, Missing, Failed };

// Reads and parses part `name`; `doc` points into `data`. On Failed, *error is the message.
PartResult loadXmlPart(XlsxPartSource &parts, const QString &path, const QString &name,
                       QByteArray &data, pugi::xml_document &doc, QString *error)
{
    QString detail;
    switch (parts.read(name, &data, &detail)) {
    case XlsxPartSource::Status::Ok:
        break;
    case XlsxPartSource::Status::Missing:
        // *error is not set here; the caller decides whether a missing part matters.
        return PartResult::Missing;
    case XlsxPartSource::Status::Encrypted:
        *error = msg::passwordProtected(path);
        return PartResult::Failed;
    case XlsxPartSource::Status::Failed:
        *error = msg::corrupt(path, detail);
        return PartResult::Failed;
    case XlsxPartSource::Status::TooLarge:
        *error = msg::tooLarge(path, QStringLiteral("部件 %1 解压后").arg(name),
                               QStringLiteral("%1 MB").arg(kMaxPartBytes / (1024 * 1024)));
        return PartResult::Failed;
    }
    // Each tag becomes a node of the parsed document: bound them before parsing.
    if (data.count('<') > kMaxPartTags) {
        *error = msg::tooLarge(path, QStringLiteral("部件 %1 的标记数").arg(name),
                               QStringLiteral("%1 个").arg(kMaxPartTags));
        // Frees the unpacked bytes at once, since they will not be parsed.
        data.clear();
        return PartResult::Failed;
    }
    if (!parseXml(data, doc, name, &detail)) {
        *error = msg::corrupt(path, detail);
        return PartResult::Failed;
    }
    return PartResult::Ok;
}

// The same for a part the workbook cannot do without: missing is corrupt, said by `missing`.
bool loadRequiredXmlPart(XlsxPartSource &parts, const QString &path, const QString &name,
                         QByteArray &data, pugi::xml_document &doc, const QString &missing,
                         QString *error)
{
    switch (loadXmlPart(parts, path, name, data, doc, error)) {
    case PartResult::Ok:
        return true;
    case PartResult::Missing:
        *error = msg::corrupt(path, missing);
        return false;
    // loadXmlPart() has already written the message, which must not be overwritten.
    case PartResult::Failed:
        break;
    }
    return false;
}

} // namespace

XlsxReader::XlsxReader(std::unique_ptr<XlsxPartSource> parts, QString path)
    : m_parts(std::move(parts)), m_path(std::move(path))
{
}

bool XlsxReader::load(QString *error)
{
    // The package relationships name the workbook part; xl/workbook.xml is the usual place.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    // The buffer is declared before the document that points into it, so it is destroyed after it.
    // The other buffer and document pairs here keep the same order.
    QByteArray packageRelsData;
    pugi::xml_document packageRels;
    switch (loadXmlPart(*m_parts, m_path, QStringLiteral("_rels/.rels"), packageRelsData, packageRels, error)) {
    case PartResult::Failed:
        return false;
    case PartResult::Missing:
        break;
    case PartResult::Ok:
        // Package relationships are relative to the package root, hence the empty base directory.
        for (const Relationship &rel : parseRelationships(packageRels, QString())) {
            if (typeIs(rel.type, "officeDocument"))
                workbookPart = rel.part;
        }
        break;
    }

    QByteArray workbookData;
    pugi::xml_document workbook;
    if (!loadRequiredXmlPart(*m_parts, m_path, workbookPart, workbookData, workbook,
                             QStringLiteral("缺少工作簿部件 %1").arg(workbookPart), error))
        return false;
    const pugi::xml_node root = workbook.document_element();
    if (!isElement(root, "workbook")) {
        *error = msg::corrupt(m_path, QStringLiteral("%1 不是工作簿").arg(workbookPart));
        return false;
    }
    const QByteArray date1904 = firstChild(root, "workbookPr").attribute("date1904").value();
    // XML Schema booleans may be written "1" or "true". A missing attribute reads as "" and means
    // the 1900 date system.
    m_date1904 = date1904 == "1" || date1904 == "true";

    const QString relsPart = relationshipsPartOf(workbookPart);
    QByteArray relsData;
    pugi::xml_document relsDoc;
    if (!loadRequiredXmlPart(*m_parts, m_path, relsPart, relsData, relsDoc,
                             QStringLiteral("缺少 %1").arg(relsPart), error))
        return false;
    const QHash<QString, Relationship> rels = parseRelationships(relsDoc, directoryOf(workbookPart));

    // Tab order is the order of <sheet> elements; chart and dialog sheets are not worksheets.
    for (pugi::xml_node sheet = firstChild(firstChild(root, "sheets"), "sheet"); sheet;
         sheet = sheet.next_sibling()) {
        if (!isElement(sheet, "sheet"))
            continue;
        const QString name = QString::fromUtf8(sheet.attribute("name").value());
        const QString id = relationshipId(sheet);
        const auto rel = rels.constFind(id);
        // Each <sheet> must have a relationship, even one that is later left out for not being a
        // worksheet, because its type is known only through the relationship.
        if (rel == rels.cend()) {
            *error = msg::corrupt(m_path, QStringLiteral("工作表“%1”没有对应的部件").arg(name));
            return false;
        }
        // No state means visible; any value other than "visible" sets the flag.
        const QByteArray state = sheet.attribute("state").value();
        if (typeIs(rel->type, "worksheet"))
            m_sheets.push_back({name, rel->part, !state.isEmpty() && state != "visible"});
    }
    if (m_sheets.empty()) {
        *error = msg::noWorksheets(m_path);
        return false;
    }

    // The hash has no fixed order, and both loaders append to their tables. The flags let each run
    // at most once, as a second pass would add entries that cells never index.
    bool haveStrings = false;
    bool haveStyles = false;
    for (const Relationship &rel : rels) {
        if (!haveStrings && typeIs(rel.type, "sharedStrings")) {
            haveStrings = true;
            if (!loadSharedStrings(rel.part, error))
                return false;
        } else if (!haveStyles && typeIs(rel.type, "styles")) {
            haveStyles = true;
            if (!loadStyles(rel.part, error))
                return false;
        }
    }
    return true;
}

bool XlsxReader::loadSharedStrings(const QString &part, QString *error)
{
    QByteArray data;
    pugi::xml_document doc;
    const PartResult result = loadXmlPart(*m_parts, m_path, part, data, doc, error);
    // A missing part counts as success with an empty table; readSheet() then rejects any index
    // into it.
    if (result != PartResult::Ok)
        return result == PartResult::Missing;  // a cell that needs one fails with a clear message
    const pugi::xml_node sst = doc.document_element();
    qint64 characters = 0;
    for (pugi::xml_node si = sst.first_child(); si; si = si.next_sibling()) {
        if (!isElement(si, "si"))
            continue;
        if (qint64(m_sharedStrings.size()) >= kMaxSharedStrings) {
            *error = msg::tooLarge(m_path, QStringLiteral("共享字符串的条数"), QStringLiteral("%1 条").arg(kMaxSharedStrings));
            return false;
        }
        // Cells refer to strings by position, so an empty <si> is stored too; skipping it would
        // shift every later index.
        m_sharedStrings.push_back(stringItemText(si));
        characters += m_sharedStrings.back().size();
        // The total is in UTF-16 units and is checked after each item, so loading stops at the
        // first string that passes the limit.
        if (characters > kMaxSharedStringChars) {
            *error = msg::tooLarge(m_path, QStringLiteral("共享字符串的总长度"),
                                   QStringLiteral("%1 个字符").arg(kMaxSharedStringChars));
            return false;
        }
    }
    return true;
}

bool XlsxReader::loadStyles(const QString &part, QString *error)
{
    QByteArray data;
    pugi::xml_document doc;
    const PartResult result = loadXmlPart(*m_parts, m_path, part, data, doc, error);
    if (result != PartResult::Ok)
        return result == PartResult::Missing;  // without styles no cell is a date
    const pugi::xml_node styleSheet = doc.document_element();
    // Number formats declared in the workbook, by id. One without an id is stored under -1, so it
    // cannot be picked up by an <xf> whose missing id defaults to 0.
    QHash<int, QString> customCodes;
    for (pugi::xml_node fmt = firstChild(firstChild(styleSheet, "numFmts"), "numFmt"); fmt;
         fmt = fmt.next_sibling()) {
        if (isElement(fmt, "numFmt"))
            customCodes.insert(fmt.attribute("numFmtId").as_int(-1), QString::fromUtf8(fmt.attribute("formatCode").value()));
    }
    // A cell's "s" attribute is an index into cellXfs, so each <xf> adds exactly one entry to both
    // vectors, and their positions must stay in step.
    for (pugi::xml_node xf = firstChild(firstChild(styleSheet, "cellXfs"), "xf"); xf;
         xf = xf.next_sibling()) {
        if (!isElement(xf, "xf"))
            continue;
        const int id = xf.attribute("numFmtId").as_int(0);
        const auto custom = customCodes.constFind(id);
        // A declared code is looked up before the built-in table, so it wins even for an id that
        // also has a built-in meaning.
        if (custom != customCodes.cend()) {
            m_xfDateKinds.push_back(dateKindOfFormatCode(*custom));
            m_xfPercent.push_back(isPercentFormatCode(*custom));
        } else {
            m_xfDateKinds.push_back(dateKindOfBuiltinFormat(id));
            m_xfPercent.push_back(isPercentBuiltinFormat(id));
        }
    }
    return true;
}

QStringList XlsxReader::sheetNames() const
{
    QStringList names;
    for (const SheetRef &sheet : m_sheets)
        names.append(sheet.name);
    return names;
}

bool XlsxReader::readSheet(int index, SheetContent *out, QString *error)
{
    // The index is not checked: it must be a valid position in sheetNames(), after a successful
    // load().
    const SheetRef &sheet = m_sheets[static_cast<size_t>(index)];
    *out = SheetContent(sheet.name);
    QByteArray data;
    pugi::xml_document doc;
    if (!loadRequiredXmlPart(*m_parts, m_path, sheet.part, data, doc,
                             QStringLiteral("缺少工作表“%1”的部件 %2").arg(sheet.name, sheet.part), error))
        return false;
    const auto fail = [&](const QString &what) {
        *error = msg::corrupt(m_path, QStringLiteral("工作表“%1”：%2").arg(sheet.name, what));
        return false;
    };

    const pugi::xml_node sheetData = firstChild(doc.document_element(), "sheetData");
    qint64 cells = 0;
    // Rows and cells may omit "r" and then follow the previous one. After <row r="5"> (index 4)
    // nextRow is 5, so an unnumbered row is row 6.
    int nextRow = 0;
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
        if (!isElement(row, "row"))
            continue;
        int rowIndex = nextRow;
        if (const pugi::xml_attribute r = row.attribute("r")) {
            int number = 0;
            if (!parsePositive(r.value(), kMaxRows, &number))
                return fail(QStringLiteral("行号“%1”无效").arg(QString::fromUtf8(r.value())));
            rowIndex = number - 1;
        }
        int nextColumn = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!isElement(c, "c"))
                continue;
            int cellRow = rowIndex;
            int column = nextColumn;
            if (const pugi::xml_attribute r = c.attribute("r")) {
                // The cell's own reference overrides both the row and the running column. After
                // "C1" (column 2) a cell without "r" lands in column 3.
                if (!parseCellReference(r.value(), &cellRow, &column))
                    return fail(QStringLiteral("单元格引用“%1”无效").arg(QString::fromUtf8(r.value())));
            } else if (column >= kMaxColumns) {
                return fail(QStringLiteral("第 %1 行的单元格超过 %2 列").arg(rowIndex + 1).arg(kMaxColumns));
            }
            nextColumn = column + 1;
            // Each <c> counts, including styled blanks and repeated references, so the limit
            // bounds the work done and not just the cells with a value.
            if (++cells > kMaxSheetCells) {
                *error = msg::tooLarge(m_path, QStringLiteral("工作表“%1”的单元格数").arg(sheet.name),
                                       QStringLiteral("%1 个").arg(kMaxSheetCells));
                return false;
            }

            const pugi::xml_node v = firstChild(c, "v");
            const char *value = v.child_value();  // "" without <v>
            const char *type = c.attribute("t").value();
            const bool numeric = *type == '\0' || std::strcmp(type, "n") == 0;
            // Stays a default cell when no branch below assigns a value, and is still passed to
            // setCell().
            Cell cell;
            // A formula's result is its <v>; a text result may be empty (="" saves <v></v>),
            // no other result can.
            if (firstChild(c, "f") && (!v || (*value == '\0' && std::strcmp(type, "str") != 0))) {
                cell = {CellType::Uncalculated, QString(), 0};
            } else if (numeric) {
                double number = 0;
                if (*value == '\0') {
                    // styled but empty
                } else if (!parseXmlNumber(value, &number)) {
                    cell = Cell::fromText(QString::fromUtf8(value));
                } else {
                    const size_t xf = c.attribute("s").as_uint(0);
                    // A style index beyond the table, as when the styles part is missing, makes
                    // the number a plain one.
                    const DateKind kind = xf < m_xfDateKinds.size() ? m_xfDateKinds[xf] : DateKind::None;
                    const QString dateText = serialDateText(number, kind, m_date1904);
                    // Empty text means the number is not shown as a date, so it falls through to a
                    // plain number. A date from a 1904 workbook is stored shifted to the 1900
                    // system: 1904-01-01 is 0 there and 0 + 1462 = 1462 here.
                    if (!dateText.isEmpty())
                        cell = {CellType::Date, dateText, m_date1904 ? number + 1462 : number};
                    else
                        cell = {CellType::Number, generalNumberText(number), number,
                                xf < m_xfPercent.size() && m_xfPercent[xf]};
                }
            } else if (std::strcmp(type, "s") == 0) {
                if (*value != '\0') {
                    int sst = -1;
                    const char *end = value + std::strlen(value);
                    const auto res = std::from_chars(value, end, sst);
                    // The index must be a whole, non-negative number inside the table. The sign is
                    // tested before the cast, which would turn -1 into a huge value.
                    if (res.ec != std::errc() || res.ptr != end || sst < 0
                        || static_cast<size_t>(sst) >= m_sharedStrings.size())
                        return fail(QStringLiteral("单元格 %1 引用的共享字符串 %2 不存在")
                                        .arg(msg::cellName(cellRow, column), QString::fromUtf8(value)));
                    cell = Cell::fromText(m_sharedStrings[static_cast<size_t>(sst)]);
                }
            } else if (std::strcmp(type, "inlineStr") == 0) {
                const pugi::xml_node is = firstChild(c, "is");
                // Without <is> the text is taken from <v>, which needs the same escape decoding.
                cell = Cell::fromText(is ? stringItemText(is) : decodeEscapes(QString::fromUtf8(value)));
            } else if (std::strcmp(type, "str") == 0) {
                // An empty <v> gives an empty text cell, while no <v> at all leaves the cell
                // blank.
                if (v)
                    cell = Cell::fromText(decodeEscapes(QString::fromUtf8(value)));
            } else if (std::strcmp(type, "b") == 0) {
                if (*value != '\0') {
                    // Any other non-empty value counts as FALSE.
                    const bool truth = std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0;
                    cell = {CellType::Boolean, truth ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                            truth ? 1.0 : 0.0};
                }
            } else if (std::strcmp(type, "e") == 0) {
                if (*value != '\0')
                    cell = {CellType::Error, QString::fromUtf8(value), 0};
            } else if (std::strcmp(type, "d") == 0) {
                double serial = 0;
                const QString text = QString::fromUtf8(value);
                // The kind comes from the shape of the text: "2024-03-05" is a date,
                // "2024-03-05T06:00:00" has a colon too and is a date with time, and "06:00:00" is
                // a time alone.
                const bool hasDate = text.size() >= 10 && text[4] == u'-';
                const bool hasTime = text.contains(QLatin1Char(':'));
                const DateKind kind = hasDate ? (hasTime ? DateKind::DateTime : DateKind::Date) : DateKind::Time;
                // The serial here comes from the ISO text, so it is treated as 1900-based whatever
                // m_date1904 says: false is passed and no 1462 is added.
                const QString dateText = serialFromIsoText(text, &serial)
                                             ? serialDateText(serial, kind, false) : QString();
                if (!dateText.isEmpty()) {
                    cell = {CellType::Date, dateText, serial};
                } else if (!text.isEmpty()) {
                    // Text that does not convert to a date is kept as it stands instead of failing
                    // the sheet.
                    cell = Cell::fromText(text);
                }
            } else if (*value != '\0') {
                // A cell type not handled above keeps its raw value as text.
                cell = Cell::fromText(QString::fromUtf8(value));
            }
            out->setCell(cellRow, column, std::move(cell));
        }
        // Continues from the row element's own index, even if its cells' references named other
        // rows.
        nextRow = rowIndex + 1;
    }
    return true;
}

} // namespace fb::workbook
