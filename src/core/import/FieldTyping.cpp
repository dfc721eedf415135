/*
 * Turns sheet titles into typed and named columns, applies the user's corrections to them, and
 * decides whether the result can be imported. A column's kind and name are kept in step: for the
 * kinds IsXBWBKind accepts, the name is the kind's own word and cannot be edited, while for the
 * others it is text that setName checks lightly and validate checks in full. propose replaces the
 * whole list, so corrections made before it are lost. validate changes nothing, and the order of
 * its steps decides which message a user with several mistakes sees first.
 */
#include "import/FieldTyping.h"

#include "import/ImportText.h"
#include "import/TFNMRule.h"

namespace fb {

namespace {

// A kind added here also needs a look at NewTaskBuilder::buildFieldList, whose default branch adds
// a field without using the column's name.
bool isColumnKind(TStudentFieldKind kind)
{
    switch (kind) {
    case sfkXingming:
    case sfkBWK:
    case sfkWantBan:
    case sfkMSubjectDK:
    case sfkDSubject:
    case sfkNote:
    case sfk同班组:
    case sfk互斥组:
        return true;
    default:
        return false;
    }
}

// Within validate only sfkMSubjectDK can still match, because step 1 has already refused a column
// of kind sfkMSubjectXK.
bool isMarkKind(TStudentFieldKind kind)
{
    return kind == sfkMSubjectDK || kind == sfkMSubjectXK;
}

// Any of the field kind words (读音 included). The group words 同班组 and 互斥组 are good
// names: their columns are kept as notes, often under that very title.
bool isKindWord(const QString &text)
{
    TStudentFieldKind kind;
    return (TryStringToStudentFieldKind(text, kind) && kind != sfk同班组 && kind != sfk互斥组)
        || text == StudentFieldKindToString(sfkXingmingYin);
}

// A column without a kind counts as not named by a word, so its name stays editable.
bool namedByWord(const std::optional<TStudentFieldKind> &kind)
{
    return kind && IsXBWBKind(*kind);
}

} // namespace

QString TypingColumn::StudentFieldKindAsString() const
{
    return Kind ? StudentFieldKindToString(*Kind) : QString();
}

void FieldTyping::propose(const QStringList &titles, const TFNMRuleBook &ruleBook)
{
    m_columns.clear();
    m_columns.reserve(std::size_t(titles.size()));
    for (const QString &title : titles) {
        TypingColumn column{title, std::nullopt, QString()};
        TStudentFieldKind kind = sfkNote;
        QString name;
        if (ruleBook.TryGetMappingResult(title, kind, name)) {
            column.Kind = kind;
            // The rule's own name is dropped for these kinds, because setKind and setName take it
            // that such a column bears the kind's word.
            column.StudentFieldName = IsXBWBKind(kind) ? StudentFieldKindToString(kind) : name;
        } else {
            column.Kind = sfkNote;
            column.StudentFieldName = title;
        }
        m_columns.push_back(column);
    }
}

void FieldTyping::setKind(int index, std::optional<TStudentFieldKind> kind)
{
    // at throws for an index outside the list; a negative one becomes a huge unsigned number and
    // throws too.
    TypingColumn &column = m_columns.at(std::size_t(index));
    const std::optional<TStudentFieldKind> old = column.Kind;
    if (old == kind)
        return;
    column.Kind = kind;
    // A column titled 语文 that was typed 姓名 gets the name 语文 back when it becomes 分值; one titled 姓名
    // gets an empty name, which validate refuses until the user enters another. A change between
    // two kinds named by their word goes to the branch below.
    if (namedByWord(old) && !namedByWord(kind))
        column.StudentFieldName = isKindWord(column.XLSColumnName) ? QString() : column.XLSColumnName;
    else if (namedByWord(kind))
        column.StudentFieldName = StudentFieldKindToString(*kind);
}

Status FieldTyping::setName(int index, const QString &name)
{
    TypingColumn &column = m_columns.at(std::size_t(index));
    if (namedByWord(column.Kind))
        return Status::error(QStringLiteral("当前字段名禁止编辑！"));
    if (isKindWord(name))
        return Status::error(QStringLiteral("字段名称非法！"));
    column.StudentFieldName = name;
    return Status::ok();
}

QStringList FieldTyping::pickListWords()
{
    // The empty entry stands for no kind, matching what StudentFieldKindAsString gives for an
    // unset one.
    return {StudentFieldKindToString(sfkXingming), StudentFieldKindToString(sfkWantBan),
            StudentFieldKindToString(sfkMSubjectDK), StudentFieldKindToString(sfkDSubject),
            StudentFieldKindToString(sfkNote), StudentFieldKindToString(sfk同班组),
            StudentFieldKindToString(sfk互斥组), QString()};
}

Status FieldTyping::validate() const
{
    // 1
    for (const TypingColumn &c : m_columns) {
        // This has to come first: the steps below dereference Kind without testing it.
        if (!c.Kind || !isColumnKind(*c.Kind))
            return Status::error(QStringLiteral("请确定所有导入的字段类型！"));
    }
    // 2
    QStringList names;  // blanks removed, of the columns named by the user
    for (const TypingColumn &c : m_columns) {
        if (IsXBWBKind(*c.Kind))
            continue;
        const QString name = removeBlanks(c.StudentFieldName);
        if (name.isEmpty())
            return Status::error(QStringLiteral("请确定所有导入字段正确命名！"));
        names.append(name);
    }
    // 3: two columns of one name, or two preset columns, would fill the same field.
    for (qsizetype i = 0; i < names.size(); ++i) {
        // “数学 A” and “数学a” clash: the blank is already gone, and the case of the Latin letter is
        // ignored.
        for (qsizetype j = i + 1; j < names.size(); ++j) {
            if (SameTextIgnoringLatinCase(names[i], names[j]))
                return Status::error(QStringLiteral("请确定字段不重名！"));
        }
    }
    // Columns named by their word are not in names, so their repeats are counted here. A second 姓名
    // column is left to step 5, which has its own message.
    int nBWK = 0;
    int nWantBan = 0;
    int nXingming = 0;
    for (const TypingColumn &c : m_columns) {
        nBWK += *c.Kind == sfkBWK ? 1 : 0;
        nWantBan += *c.Kind == sfkWantBan ? 1 : 0;
        nXingming += *c.Kind == sfkXingming ? 1 : 0;
    }
    if (nBWK > 1 || nWantBan > 1)
        return Status::error(QStringLiteral("请确定字段不重名！"));
    // 4
    for (const QString &name : names) {
        // A substring is enough, so “考试序号” is refused as well.
        if (name.contains(QStringLiteral("序号")))
            return Status::error(QStringLiteral("序号由系统根据行号自动生成，导入列禁止命名为“序号”！"));
    }
    // 5
    if (nXingming != 1)
        return Status::error(QStringLiteral("请确定姓名字段！"));
    // 6
    if (nBWK > 0 && nWantBan == 0)
        return Status::error(QStringLiteral("导入\"预设标识\"时必须同时导入\"预设班级\"！"));
    // 7
    bool nonMarkTotal = false;
    // Any name containing 总分 counts. With the marks “总分” and “语数总分” and a note “总分排名”, markTotals
    // is 2 and nonMarkTotal is true, so both messages are returned, one per line.
    int markTotals = 0;
    for (const TypingColumn &c : m_columns) {
        if (IsXBWBKind(*c.Kind) || !removeBlanks(c.StudentFieldName).contains(QStringLiteral("总分")))
            continue;
        if (isMarkKind(*c.Kind))
            ++markTotals;
        else
            nonMarkTotal = true;
    }
    QStringList totalProblems;
    if (nonMarkTotal)
        totalProblems << QStringLiteral("必须是分值字段才能指定为总分!");
    if (markTotals > 1)
        totalProblems << QStringLiteral("只能有1个分值字段被指定为总分!");
    if (!totalProblems.isEmpty())
        return Status::error(totalProblems.join(QLatin1Char('\n')));
    // 8
    for (const QString &name : names) {
        // names holds the texts without blanks, so “读 音” is caught here too.
        if (isReservedFieldName(name))
            return Status::error(QStringLiteral("字段名称非法！"));
    }
    return Status::ok();
}

} // namespace fb
