/*
 * Turns tab-separated seed text into typed rows and gives up at the first bad line, so a caller
 * gets either a complete list or one message. A path goes through readUtf8File and then to the
 * matching parser: rules are split here by splitTsv, while usual readings are split by the names
 * library and only converted here. The two check functions hold the rules for a row; the parsers
 * apply them to what they read, and the store's saves apply them to the lists they are given.
 */
#include "storage/SeedFiles.h"

#include "names/UsualReadings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <optional>

namespace fb::storage {

namespace {

struct TsvLine {
    // Counted from 1 over the physical lines, skipped ones included, so it matches what an editor
    // shows.
    int number;
    QStringList fields;
};

// The data lines after the header, or a message when the header is not `expected`.
Result<QList<TsvLine>> splitTsv(const QString &text, const QString &sourceName,
                                const QStringList &expected)
{
    QList<TsvLine> lines;
    bool headerSeen = false;
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString line = raw.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A byte order mark is not white space, so trimmed() would leave it in place and the first
        // header name would not equal the expected one.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int number = int(i) + 1;
        // Empty fields are kept, so a line ending in a tab has an empty last field; without that
        // tab it is one field short and fails the count below.
        QStringList fields = line.split(QLatin1Char('\t'));
        if (!headerSeen) {
            headerSeen = true;
            for (QString &f : fields)
                f = f.trimmed();
            if (fields != expected)
                return Result<QList<TsvLine>>::error(
                    QStringLiteral("%1:%2: the header must be \"%3\"")
                        .arg(sourceName).arg(number).arg(expected.join(QStringLiteral("\\t"))));
            continue;
        }
        if (fields.size() != expected.size())
            return Result<QList<TsvLine>>::error(
                QStringLiteral("%1:%2: %3 tab-separated fields expected, %4 found")
                    .arg(sourceName).arg(number).arg(expected.size()).arg(fields.size()));
        for (QString &f : fields)
            f = f.trimmed();
        lines.append({number, fields});
    }
    // Text holding nothing but comments and blank lines fails here, while a header without data
    // lines gives an empty list and no error.
    if (!headerSeen)
        return Result<QList<TsvLine>>::error(
            QStringLiteral("%1: no header line").arg(sourceName));
    return lines;
}

// An empty optional means the text was neither digit. Callers must test for that before unpacking,
// since a valid 0 also unpacks to false.
std::optional<bool> parseSwitch(const QString &text)
{
    if (text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

Result<QString> readUtf8File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Accepts ASCII letters alone, so an ü or a tone digit is refused. Empty text passes: a character
// may lack either reading.
bool isReadingText(const QString &text)
{
    if (text.size() > 10)
        return false;
    for (QChar c : text)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    return true;
}

} // namespace

Status checkRuleRows(const QList<FNMRuleRow> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const FNMRuleRow &r = rows.at(i);
        // parseRulesTsv cuts the message at the first ": ", so this prefix must end with that
        // separator and not contain it earlier.
        const QString where = QStringLiteral("第%1条规则: ").arg(i + 1);
        if (r.Flag.isEmpty())
            return Status::error(where + QStringLiteral("标志字符串为空"));
        if (!isFlagPosText(r.FlagPos))
            return Status::error(where + QStringLiteral("映射条件\"%1\"无效").arg(r.FlagPos));
        if (!isRuleFieldKindText(r.DefaultFieldKind))
            return Status::error(where + QStringLiteral("字段类型\"%1\"无效").arg(r.DefaultFieldKind));
    }
    return Status::ok();
}

Status checkUsualReadingRows(const QList<UsualReadingRow> &rows)
{
    QHash<QString, qsizetype> seen;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const UsualReadingRow &r = rows.at(i);
        const QString where = QStringLiteral("第%1行: ").arg(i + 1);
        // Counting code points lets a character outside the basic plane pass: it takes two QChars,
        // so HC.size() would be 2.
        if (r.HC.toUcs4().size() != 1)
            return Status::error(where + QStringLiteral("多音字\"%1\"必须是一个字").arg(r.HC));
        if (!isReadingText(r.作姓常用音) || !isReadingText(r.作名常用音))
            return Status::error(where + QStringLiteral("读音必须是不超过10个字母的拼音"));
        if (seen.contains(r.HC))
            return Status::error(where + QStringLiteral("多音字\"%1\"重复").arg(r.HC));
        seen.insert(r.HC, i);
    }
    return Status::ok();
}

Result<QList<FNMRuleRow>> parseRulesTsv(const QString &text, const QString &sourceName)
{
    auto lines = splitTsv(text, sourceName,
                          {QStringLiteral("ItemIndex"), QStringLiteral("Flag"), QStringLiteral("FlagPos"),
                           QStringLiteral("DefaultFieldKind"), QStringLiteral("NoFlagWhenNotXBWB"),
                           QStringLiteral("Enabled")});
    if (!lines)
        return lines.status();
    QList<FNMRuleRow> rules;
    for (const TsvLine &line : *lines) {
        const auto fail = [&](const QString &what) {
            return Result<QList<FNMRuleRow>>::error(
                QStringLiteral("%1:%2: %3").arg(sourceName).arg(line.number).arg(what));
        };
        bool numeric = false;
        const int itemIndex = line.fields.at(0).toInt(&numeric);
        // The index is checked and then dropped, as the list position stands for it. With two
        // rules already read, the next line must say 2; a gap, a repeat or a reordered line fails.
        if (!numeric || itemIndex != rules.size())
            return fail(QStringLiteral("ItemIndex must count the rules from 0 (expected %1)").arg(rules.size()));
        FNMRuleRow rule;
        rule.Flag = line.fields.at(1);
        rule.FlagPos = line.fields.at(2);
        rule.DefaultFieldKind = line.fields.at(3);
        const auto noFlag = parseSwitch(line.fields.at(4));
        const auto enabled = parseSwitch(line.fields.at(5));
        if (!noFlag || !enabled)
            return fail(QStringLiteral("NoFlagWhenNotXBWB and Enabled must be 1 or 0"));
        // The switch is cleared for the kinds isXBWBFieldKindText accepts. LoadRulesFromDB does
        // the same, so a rule reads alike from a file and from the store.
        rule.NoFlagWhenNotXBWB = *noFlag && !isXBWBFieldKindText(rule.DefaultFieldKind);
        rule.Enabled = *enabled;
        // A list of one always reports rule 1, so section() drops that prefix and fail() puts the
        // real line number in its place: "第1条规则: 标志字符串为空" becomes "default-rules.tsv:12: 标志字符串为空".
        if (Status ok = checkRuleRows({rule}); !ok)
            return fail(ok.message().section(QStringLiteral(": "), 1));
        rules.append(rule);
    }
    return rules;
}

Result<QList<UsualReadingRow>> parseUsualReadingsTsv(const QString &text, const QString &sourceName)
{
    // The fb:: is needed: name lookup would otherwise stop at this namespace's function of the
    // same name.
    auto records = fb::parseUsualReadingsTsv(text.toUtf8(), sourceName);
    if (!records)
        return records.status();
    QList<UsualReadingRow> rows;
    rows.reserve(records->size());
    for (const UsualReadingRecord &r : *records)
        rows.append({r.HC, r.作姓常用音, r.作名常用音});
    if (Status ok = checkUsualReadingRows(rows); !ok)
        return Result<QList<UsualReadingRow>>::error(sourceName + QStringLiteral(": ") + ok.message());
    return rows;
}

Result<QList<FNMRuleRow>> readRulesFile(const QString &path)
{
    auto text = readUtf8File(path);
    if (!text)
        return text.status();
    // Parse errors show the bare file name, whereas a failure to open the file shows the whole
    // path.
    return parseRulesTsv(*text, QFileInfo(path).fileName());
}

Result<QList<UsualReadingRow>> readUsualReadingsFile(const QString &path)
{
    auto text = readUtf8File(path);
    if (!text)
        return text.status();
    return parseUsualReadingsTsv(*text, QFileInfo(path).fileName());
}

} // namespace fb::storage
