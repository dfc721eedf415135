/*
 * Proposes a field kind and name for a worksheet column title by trying an ordered list of rules,
 * and converts that list between its text, row and live forms. Position in the book is priority: a
 * lookup walks from index 0 and stops at the first match, so inserting, moving or swapping rules
 * changes results. Text passes through parseFNMRulesTsv, which checks layout, numbers and
 * booleans, then through loadFromRows, which checks the words and rebuilds the book; toRows goes
 * the other way. The book owns its rules, and methods that change an existing rule first confirm
 * that it belongs to this book.
 */
#include "import/TFNMRule.h"

#include <QStringList>

#include <algorithm>
#include <memory>

namespace fb {

QByteArray defaultFNMRulesTsv();  // generated from data/import/default-rules.tsv

bool IsXBWBKind(TStudentFieldKind kind)
{
    return kind == sfkXingming || kind == sfkBWK || kind == sfkSettledBan || kind == sfkWantBan;
}

// ---- TFNMRule -------------------------------------------------------------------------

TFNMRule::TFNMRule(TFNMRuleBook *ruleBook, const QString &flag, TFNMRuleFlagPos flagPos,
                   TStudentFieldKind defaultFieldKind, bool noFlagWhenNotXBWB)
    : m_ruleBook(ruleBook), m_flag(flag), m_flagPos(flagPos), m_defaultFieldKind(defaultFieldKind),
      m_noFlagWhenNotXBWB(noFlagWhenNotXBWB)
{
}

QString TFNMRule::TitleOfEnabled() const
{
    return m_enabled ? QStringLiteral("启用") : QStringLiteral("禁用");
}

QString TFNMRule::Description() const
{
    return QStringLiteral("如果列名") + FNMRuleFlagPosToString(m_flagPos) + QLatin1Char('\'') + m_flag
        + QStringLiteral("',则默认映射为") + StudentFieldKindToString(m_defaultFieldKind) + QStringLiteral("字段");
}

// Leaves the enabled flag and the position alone, so an edited rule keeps its state and priority.
void TFNMRule::SetValues(const QString &flag, TFNMRuleFlagPos flagPos, TStudentFieldKind defaultFieldKind,
                         bool noFlagWhenNotXBWB)
{
    m_flag = flag;
    m_flagPos = flagPos;
    m_defaultFieldKind = defaultFieldKind;
    m_noFlagWhenNotXBWB = noFlagWhenNotXBWB;
}

bool TFNMRule::CheckWaitStrIs敏感(const QString &waitStr) const
{
    // An empty flag is a prefix, suffix and substring of any non-empty title, so outside
    // fpSameToFlag such a rule matches them all and hides the rules after it.
    switch (m_flagPos) {
    case fpSameToFlag:
        return SameTextIgnoringLatinCase(waitStr, m_flag);
    case fpStartsAsFlag:
        return waitStr.startsWith(m_flag, Qt::CaseInsensitive);
    case fpEndsAsFlag:
        return waitStr.endsWith(m_flag, Qt::CaseInsensitive);
    case fpContainsFlag:
        return waitStr.toUpper().contains(m_flag.toUpper());
    }
    return false;
}

// ---- TFNMRuleBook ---------------------------------------------------------------------

std::vector<TFNMRule *> TFNMRuleBook::EnabledRules() const
{
    // The pointers are borrowed from the book and dangle once their rule is removed or the book is
    // cleared or reloaded.
    std::vector<TFNMRule *> out;
    for (const auto &rule : *this) {
        if (rule->m_enabled)
            out.push_back(rule.get());
    }
    return out;
}

bool TFNMRuleBook::FindFirstRuleByWaitString(const QString &waitStr, TFNMRule *&rule, bool onlyEnabled) const
{
    // With onlyEnabled false, a disabled rule can win over a later enabled one. `rule` is assigned
    // only on a match, so the caller must test the result before using it.
    for (const auto &candidate : *this) {
        if (onlyEnabled && !candidate->m_enabled)
            continue;
        if (candidate->CheckWaitStrIs敏感(waitStr)) {
            rule = candidate.get();
            return true;
        }
    }
    return false;
}

bool TFNMRuleBook::TryGetMappingResult(const QString &waitStr, TStudentFieldKind &defaultFieldKind,
                                       QString &defaultFieldNameWhenNotXBWB) const
{
    TFNMRule *rule = nullptr;
    if (!FindFirstRuleByWaitString(waitStr, rule, true))
        return false;
    defaultFieldKind = rule->DefaultFieldKind();
    // These kinds return true without writing the name, so a caller reusing one variable for
    // several titles still holds the previous value.
    if (IsXBWBKind(defaultFieldKind))
        return true;
    QString name = waitStr;
    // Removal ignores where the flag matched: for a starts-with rule with flag "ab", the title
    // "Abcab" loses both ends and becomes "c". A title equal to the flag gives an empty name.
    if (rule->NoFlagWhenNotXBWB() && !rule->Flag().isEmpty())
        name.remove(rule->Flag(), Qt::CaseInsensitive);
    defaultFieldNameWhenNotXBWB = name;
    return true;
}

TFNMRule *TFNMRuleBook::InsertNewRule(int itemIndex, const QString &flag, TFNMRuleFlagPos flagPos,
                                      TStudentFieldKind defaultFieldKind, bool noFlagWhenNotXBWB)
{
    // In a book of three rules, -1 becomes 0 and 9 becomes 3, which appends.
    itemIndex = std::clamp(itemIndex, 0, Count());
    return insertOwned(itemIndex, std::make_unique<TFNMRule>(this, flag, flagPos, defaultFieldKind, noFlagWhenNotXBWB));
}

void TFNMRuleBook::UpdateExistRule(TFNMRule *rule, const QString &flag, TFNMRuleFlagPos flagPos,
                                   TStudentFieldKind defaultFieldKind, bool noFlagWhenNotXBWB)
{
    checkOwn(rule, "UpdateExistRule");
    rule->SetValues(flag, flagPos, defaultFieldKind, noFlagWhenNotXBWB);
}

void TFNMRuleBook::RemoveExistRule(TFNMRule *rule)
{
    // The owner returned by takeOwned is discarded, which destroys the rule; the caller's pointer
    // is dangling afterwards.
    checkOwn(rule, "RemoveExistRule");
    takeOwned(rule);
}

void TFNMRuleBook::MakeRuleEnabled(TFNMRule *rule)
{
    checkOwn(rule, "MakeRuleEnabled");
    rule->m_enabled = true;
}

void TFNMRuleBook::MakeRuleDisabled(TFNMRule *rule)
{
    checkOwn(rule, "MakeRuleDisabled");
    rule->m_enabled = false;
}

void TFNMRuleBook::MakeRule优先级提升(TFNMRule *rule)
{
    checkOwn(rule, "MakeRule优先级提升");
    if (rule->m_index > 0)
        swapOwned(rule->m_index - 1, rule->m_index);
}

void TFNMRuleBook::MakeRule优先级降低(TFNMRule *rule)
{
    checkOwn(rule, "MakeRule优先级降低");
    if (rule->m_index < Count() - 1)
        swapOwned(rule->m_index, rule->m_index + 1);
}

void TFNMRuleBook::MoveRule(TFNMRule *rule, int toIndex)
{
    checkOwn(rule, "MoveRule");
    // The ownership check has already proved that the book holds a rule, so the upper bound is at
    // least 0, as std::clamp requires.
    toIndex = std::clamp(toIndex, 0, Count() - 1);
    // Taking the rule out first makes toIndex its final position: moving A to 2 in A B C D leaves
    // B C D, then gives B C A D. The object itself survives, so pointers to it and its enabled
    // flag stay valid.
    std::unique_ptr<TFNMRule> owned = takeOwned(rule);
    insertOwned(toIndex, std::move(owned));
}

void TFNMRuleBook::ClearItems()
{
    while (!isEmpty())
        takeOwned(last());
}

void TFNMRuleBook::checkOwn(const TFNMRule *rule, const char *operation) const
{
    // Throws before the calling operation has changed anything. The name is decoded as UTF-8
    // because some operation names contain Chinese characters.
    if (indexOf(rule) < 0)
        throw FbError(QStringLiteral("TFNMRuleBook.%1").arg(QString::fromUtf8(operation)));
}

Status TFNMRuleBook::loadFromRows(const QList<FNMRuleRow> &rows)
{
    // A row with its words already converted. `row` points into the caller's list, which must stay
    // unchanged until the rules are built.
    struct Parsed {
        int itemIndex;
        TFNMRuleFlagPos pos;
        TStudentFieldKind kind;
        const FNMRuleRow *row;
    };
    std::vector<Parsed> parsed;
    parsed.reserve(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const FNMRuleRow &row = rows[i];
        // The position and kind here are placeholders; both are overwritten below or the load
        // fails.
        Parsed p{row.ItemIndex, fpSameToFlag, sfkNote, &row};
        try {
            p.pos = StringToFNMRuleFlagPos(row.FlagPos);
        } catch (const FbError &) {
            return Status::error(QStringLiteral("字段识别规则第%1条: 条件“%2”无法识别").arg(i + 1).arg(row.FlagPos));
        }
        if (!TryStringToStudentFieldKind(row.DefaultFieldKind, p.kind))
            return Status::error(
                QStringLiteral("字段识别规则第%1条: 字段类型“%2”无法识别").arg(i + 1).arg(row.DefaultFieldKind));
        parsed.push_back(p);
    }
    // ItemIndex serves purely as a sort key, so gaps and duplicates vanish: rows numbered 7, 3, 3
    // end up at indexes 2, 0, 1.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const Parsed &a, const Parsed &b) { return a.itemIndex < b.itemIndex; });
    // All error returns lie above this line; clearing any earlier would lose the old rules when a
    // row is bad.
    ClearItems();
    for (const Parsed &p : parsed) {
        TFNMRule *rule = InsertNewRule(Count(), p.row->Flag, p.pos, p.kind, p.row->NoFlagWhenNotXBWB);
        // InsertNewRule creates rules disabled, so the stored state has to be applied afterwards.
        rule->m_enabled = p.row->Enabled;
    }
    return Status::ok();
}

QList<FNMRuleRow> TFNMRuleBook::toRows() const
{
    QList<FNMRuleRow> rows;
    rows.reserve(Count());
    for (const auto &rule : *this) {
        FNMRuleRow row;
        row.ItemIndex = rule->Index();
        row.Flag = rule->Flag();
        row.FlagPos = FNMRuleFlagPosToString(rule->FlagPos());
        row.DefaultFieldKind = StudentFieldKindToString(rule->DefaultFieldKind());
        row.NoFlagWhenNotXBWB = !IsXBWBKind(rule->DefaultFieldKind()) && rule->NoFlagWhenNotXBWB();
        row.Enabled = rule->Enabled();
        rows.append(row);
    }
    return rows;
}

QList<FNMRuleRow> TFNMRuleBook::defaultRows()
{
    // A parse error here means the built-in text is malformed, so it is thrown instead of
    // returned. The words for position and kind are not checked at this point.
    Result<QList<FNMRuleRow>> rows = parseFNMRulesTsv(defaultFNMRulesTsv(), QStringLiteral("default-rules.tsv"));
    if (!rows)
        throw FbError(QStringLiteral("TFNMRuleBook.defaultRows: ") + rows.message());
    return rows.value();
}

// ---- the text form ----------------------------------------------------------------------

namespace {

// The order must agree with the fixed field positions read in parseFNMRulesTsv; the list also
// supplies the expected column count.
const QStringList &tsvHeader()
{
    static const QStringList header{QStringLiteral("ItemIndex"), QStringLiteral("Flag"),
                                    QStringLiteral("FlagPos"), QStringLiteral("DefaultFieldKind"),
                                    QStringLiteral("NoFlagWhenNotXBWB"), QStringLiteral("Enabled")};
    return header;
}

// Ignores case and surrounding spaces, so " TRUE " is true. Other text, including an empty field,
// returns false and leaves `value` untouched.
bool parseBool(const QString &text, bool &value)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true")) {
        value = true;
        return true;
    }
    if (t == QLatin1String("0") || t == QLatin1String("false")) {
        value = false;
        return true;
    }
    return false;
}

} // namespace

// Stops at the first error and returns no partial list.
Result<QList<FNMRuleRow>> parseFNMRulesTsv(const QByteArray &text, const QString &sourceName)
{
    auto fail = [&sourceName](int line, const QString &what) {
        return Result<QList<FNMRuleRow>>::error(QStringLiteral("%1 第%2行: %3").arg(sourceName).arg(line).arg(what));
    };
    QByteArray bytes = text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString decoded = QString::fromUtf8(bytes);
    // fromUtf8 substitutes this character for invalid bytes, so its presence signals bad input; a
    // text that really contains it is refused too.
    if (decoded.contains(QChar::ReplacementCharacter))
        return Result<QList<FNMRuleRow>>::error(QStringLiteral("%1: 不是UTF-8文本").arg(sourceName));

    QList<FNMRuleRow> rows;
    const QStringList lines = decoded.split(QLatin1Char('\n'));
    bool headerSeen = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Splitting on the line feed leaves the carriage return of Windows line ends, which would
        // make the last header field differ from "Enabled".
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Counts skipped blank lines too, so messages give the line's true position in the text.
        const int lineNo = int(i) + 1;
        // A line of nothing but tabs is also blank after trimming and is skipped instead of
        // failing the column count.
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!headerSeen) {
            // The comparison is exact in order, case and spacing.
            if (fields != tsvHeader())
                return fail(lineNo, QStringLiteral("表头应为 ") + tsvHeader().join(QLatin1Char(' ')));
            headerSeen = true;
            continue;
        }
        // Splitting keeps empty fields, so a rule with an empty flag still has six columns.
        if (fields.size() != tsvHeader().size())
            return fail(lineNo, QStringLiteral("应有%1列, 实有%2列").arg(tsvHeader().size()).arg(fields.size()));
        FNMRuleRow row;
        bool ok = false;
        row.ItemIndex = fields[0].trimmed().toInt(&ok);
        if (!ok)
            return fail(lineNo, QStringLiteral("ItemIndex“%1”不是整数").arg(fields[0]));
        // The flag is kept untrimmed because its spaces take part in matching, while the
        // neighbouring words are trimmed.
        row.Flag = fields[1];
        row.FlagPos = fields[2].trimmed();
        row.DefaultFieldKind = fields[3].trimmed();
        if (!parseBool(fields[4], row.NoFlagWhenNotXBWB))
            return fail(lineNo, QStringLiteral("NoFlagWhenNotXBWB“%1”应为1或0").arg(fields[4]));
        if (!parseBool(fields[5], row.Enabled))
            return fail(lineNo, QStringLiteral("Enabled“%1”应为1或0").arg(fields[5]));
        rows.append(row);
    }
    // A blank text fails here, whereas a header with no rules below it succeeds with an empty
    // list.
    if (!headerSeen)
        return Result<QList<FNMRuleRow>>::error(QStringLiteral("%1: 缺少表头").arg(sourceName));
    return rows;
}

} // namespace fb
