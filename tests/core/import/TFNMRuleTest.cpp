// Field-name recognition rules: matching, proposals, editing the book, plain rows, and the
// default rule set on the titles schools write.

#include "import/TFNMRule.h"

#include <gtest/gtest.h>

using namespace fb;

namespace {

// The case tables hold plain char16_t literals, which become QString when a case runs. fromUtf16
// reads up to the terminating zero, so u"" gives an empty string.
QString q(const char16_t *s) { return QString::fromUtf16(s); }

} // namespace

// Goes through the four positions with matching and failing titles. Latin letters match in either
// case ("ab" starts "ABc"), but blanks count: 姓名 does not equal "姓名 " with a trailing blank. The
// direction matters too: 语文 starts 语文成绩, while 语文成绩 cannot start the shorter 语文. An empty flag
// under fpSameToFlag matches an empty title and nothing longer.
TEST(TFNMRule, matchesByPosition)
{
    const struct {
        TFNMRuleFlagPos pos;
        const char16_t *flag;
        const char16_t *title;
        bool matches;
    } cases[] = {
        {fpSameToFlag, u"XM", u"xm", true},
        {fpSameToFlag, u"姓名", u"姓名", true},
        {fpSameToFlag, u"姓名", u"姓名 ", false},
        {fpSameToFlag, u"", u"", true},
        {fpSameToFlag, u"", u"姓名", false},
        {fpStartsAsFlag, u"语文", u"语文成绩", true},
        {fpStartsAsFlag, u"语文成绩", u"语文", false},
        {fpStartsAsFlag, u"ab", u"ABc", true},
        {fpEndsAsFlag, u"成绩", u"语文成绩", true},
        {fpEndsAsFlag, u"成绩", u"成绩单", false},
        {fpEndsAsFlag, u"score", u"MathSCORE", true},
        {fpContainsFlag, u"分", u"总分", true},
        {fpContainsFlag, u"语文", u"数学", false},
        {fpContainsFlag, u"ab", u"xAbx", true},
    };
    TFNMRuleBook book;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(FNMRuleFlagPosToString(c.pos), q(c.flag), q(c.title)).toStdString());
        TFNMRule *rule = book.InsertNewRule(0, q(c.flag), c.pos, sfkNote, false);
        // The rule has not been enabled here, so the match itself does not depend on the enabled
        // state; skipping disabled rules is left to the book's searches.
        EXPECT_EQ(rule->CheckWaitStrIs敏感(q(c.title)), c.matches);
        // Empties the book again, so the insertion at 0 in the next case meets no leftover rule.
        book.RemoveExistRule(rule);
    }
}

TEST(TFNMRule, describesItself)
{
    TFNMRuleBook book;
    TFNMRule *rule = book.InsertNewRule(0, q(u"语文"), fpContainsFlag, sfkMSubjectDK, false);
    // The sentence is put together from the position word (包含), the flag in quotes and the kind
    // word (分值), the same words the stored rows use.
    EXPECT_EQ(rule->Description(), q(u"如果列名包含'语文',则默认映射为分值字段"));
    // An inserted rule starts disabled, and the title names the state the rule is in: 禁用 until
    // MakeRuleEnabled, 启用 afterwards.
    EXPECT_EQ(rule->TitleOfEnabled(), q(u"禁用"));
    book.MakeRuleEnabled(rule);
    EXPECT_EQ(rule->TitleOfEnabled(), q(u"启用"));
}

// A proposal is the kind of the deciding rule plus a field name made from the title. If the rule
// says so, the flag is cut out of the name: 语文成绩 less 成绩 gives 语文, and MathScore less "score"
// gives Math. When two rules match, the lower index wins even over a closer match: for 语文 the rule
// "contains 语" at 0 beats "equals 语文" at 1, so the kind is 分类.
TEST(TFNMRuleBook, proposesKindAndName)
{
    const struct {
        const char *what;
        // A row reads ItemIndex, flag, position word, kind word, whether the flag is cut from the
        // name, and enabled. The text form parsed further down has its columns in the same order.
        QList<FNMRuleRow> rules;
        const char16_t *title;
        bool found;
        TStudentFieldKind kind;
        const char16_t *name;  // for kinds outside XBWB
    } cases[] = {
        {"a disabled rule is skipped",
         {{0, q(u"总分"), q(u"包含"), q(u"分值"), false, false}, {1, q(u"分"), q(u"包含"), q(u"分值"), false, true}},
         u"总分", true, sfkMSubjectDK, u"总分"},
        {"the flag is removed",
         {{0, q(u"成绩"), q(u"结尾为"), q(u"分值"), true, true}}, u"语文成绩", true, sfkMSubjectDK, u"语文"},
        {"a title that is only the flag leaves no name",
         {{0, q(u"成绩"), q(u"结尾为"), q(u"分值"), true, true}}, u"成绩", true, sfkMSubjectDK, u""},
        {"the flag is removed ignoring case",
         {{0, q(u"score"), q(u"包含"), q(u"分值"), true, true}}, u"MathScore", true, sfkMSubjectDK, u"Math"},
        {"the name is the title when the flag stays",
         {{0, q(u"性别"), q(u"等于"), q(u"分类"), false, true}}, u"性别", true, sfkDSubject, u"性别"},
        {"an XBWB kind gives no name",
         {{0, q(u"XM"), q(u"等于"), q(u"姓名"), true, true}}, u"xm", true, sfkXingming, u"untouched"},
        {"the first matching rule decides",
         {{0, q(u"语"), q(u"包含"), q(u"分类"), false, true}, {1, q(u"语文"), q(u"等于"), q(u"分值"), false, true}},
         u"语文", true, sfkDSubject, u"语文"},
        {"no rule matches", {{0, q(u"姓名"), q(u"等于"), q(u"姓名"), false, true}}, u"家庭住址", false, sfkNote, u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TFNMRuleBook book;
        ASSERT_TRUE(book.loadFromRows(c.rules));
        TStudentFieldKind kind = sfkNote;
        // The marker value shows whether the name was written: for an XBWB kind it must still be
        // there after the call.
        QString name = QStringLiteral("untouched");
        ASSERT_EQ(book.TryGetMappingResult(q(c.title), kind, name), c.found);
        // Without a match there is no proposal to compare, so kind and name are left unchecked.
        if (!c.found)
            continue;
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(name, q(c.name));
    }
}

// Both rules match 总分, and the last argument decides which is found: false also considers the
// disabled rule at 0, true passes over it to the enabled one at 1.
TEST(TFNMRuleBook, findsDisabledRulesOnlyWhenAsked)
{
    TFNMRuleBook book;
    ASSERT_TRUE(book.loadFromRows({{0, q(u"总分"), q(u"包含"), q(u"分值"), false, false},
                                   {1, q(u"分"), q(u"包含"), q(u"分值"), false, true}}));
    TFNMRule *rule = nullptr;
    ASSERT_TRUE(book.FindFirstRuleByWaitString(q(u"总分"), rule, false));
    EXPECT_EQ(rule->Index(), 0);
    ASSERT_TRUE(book.FindFirstRuleByWaitString(q(u"总分"), rule, true));
    EXPECT_EQ(rule->Index(), 1);
    // rule still points at the second rule from the search above, so this compares the book's own
    // objects and not copies with equal contents.
    EXPECT_EQ(book.EnabledRules(), std::vector<TFNMRule *>{rule});
}

TEST(TFNMRuleBook, editsKeepOrderAndEnabledSet)
{
    TFNMRuleBook book;
    TFNMRule *a = book.InsertNewRule(0, QStringLiteral("a"), fpSameToFlag, sfkNote, false);
    TFNMRule *c = book.InsertNewRule(1, QStringLiteral("c"), fpSameToFlag, sfkNote, false);
    // Inserting at 1, where c stands, pushes c to 2, which gives the order a, b, c.
    TFNMRule *b = book.InsertNewRule(1, QStringLiteral("b"), fpSameToFlag, sfkNote, false);
    // Joins the flags in book order, so one short string shows the position of every rule after an
    // edit.
    auto order = [&book] {
        QString s;
        for (const auto &r : book)
            s += r->Flag();
        return s;
    };
    EXPECT_EQ(order(), QStringLiteral("abc"));
    EXPECT_TRUE(book.EnabledRules().empty());

    book.MakeRule优先级提升(a);  // first: nothing
    EXPECT_EQ(order(), QStringLiteral("abc"));
    book.MakeRule优先级降低(c);  // last: nothing
    EXPECT_EQ(order(), QStringLiteral("abc"));
    // Raising or lowering a rule swaps it with its neighbour: c goes up past b (acb), then a goes
    // down past c (cab).
    book.MakeRule优先级提升(c);
    EXPECT_EQ(order(), QStringLiteral("acb"));
    book.MakeRule优先级降低(a);
    EXPECT_EQ(order(), QStringLiteral("cab"));
    // MoveRule takes a target index, so b goes from the end straight to the front and the other
    // two keep their order behind it.
    book.MoveRule(b, 0);
    EXPECT_EQ(order(), QStringLiteral("bca"));
    // SN1 is the position counted from 1: b at index 0 has 1, a at index 2 has 3.
    EXPECT_EQ(b->SN1(), 1);
    EXPECT_EQ(a->SN1(), 3);

    book.MakeRuleEnabled(a);
    book.MakeRuleEnabled(c);
    book.MakeRuleDisabled(c);
    EXPECT_EQ(book.EnabledRules(), std::vector<TFNMRule *>{a});

    // An update changes flag, position and kind within the same rule object, so the pointer a
    // stays usable, the place in the order is kept and the rule stays enabled.
    book.UpdateExistRule(a, QStringLiteral("语文"), fpContainsFlag, sfkMSubjectDK, true);
    EXPECT_EQ(a->Description(), q(u"如果列名包含'语文',则默认映射为分值字段"));
    EXPECT_TRUE(a->Enabled());

    book.RemoveExistRule(c);
    // Taking c out of "b, c, 语文" closes the gap, so a moves from index 2 to 1.
    EXPECT_EQ(order(), QStringLiteral("b语文"));
    EXPECT_EQ(a->Index(), 1);

    TFNMRuleBook other;
    // a belongs to book; a book throws when asked to remove a rule that is not its own.
    EXPECT_THROW(other.RemoveExistRule(a), FbError);
}

TEST(TFNMRuleBook, rowsRoundTrip)
{
    TFNMRuleBook book;
    // Given out of order: the book orders by ItemIndex.
    ASSERT_TRUE(book.loadFromRows({{2, q(u"成绩"), q(u"结尾为"), q(u"分值"), true, true},
                                   {0, q(u"姓名"), q(u"等于"), q(u"姓名"), true, true},
                                   {1, q(u"性别"), q(u"包含"), q(u"分类"), false, false}}));
    // The rows come back in index order 0, 1, 2, although they were given as 2, 0, 1.
    const QList<FNMRuleRow> rows = book.toRows();
    ASSERT_EQ(rows.size(), 3);
    // An XBWB rule's name never comes from its flag: stored false.
    EXPECT_EQ(rows[0], (FNMRuleRow{0, q(u"姓名"), q(u"等于"), q(u"姓名"), false, true}));
    EXPECT_EQ(rows[1], (FNMRuleRow{1, q(u"性别"), q(u"包含"), q(u"分类"), false, false}));
    EXPECT_EQ(rows[2], (FNMRuleRow{2, q(u"成绩"), q(u"结尾为"), q(u"分值"), true, true}));

    // The second trip starts from the stored rows, not from the input: the 姓名 row went in with
    // true and came out with false, so only the stored form can be expected to come back
    // unchanged.
    TFNMRuleBook again;
    ASSERT_TRUE(again.loadFromRows(rows));
    EXPECT_EQ(again.toRows(), rows);
}

// Loading is all or nothing. The words must fit exactly: 等于 with a trailing blank is not trimmed,
// and 成绩 is no kind word.
TEST(TFNMRuleBook, refusesUnknownWordsAndKeepsItsRules)
{
    const struct {
        FNMRuleRow row;
        const char16_t *message;
    } cases[] = {
        {{0, q(u"x"), q(u"等于 "), q(u"分值"), false, true}, u"字段识别规则第2条: 条件“等于 ”无法识别"},
        {{0, q(u"x"), q(u"等于"), q(u"成绩"), false, true}, u"字段识别规则第2条: 字段类型“成绩”无法识别"},
    };
    for (const auto &c : cases) {
        TFNMRuleBook book;
        ASSERT_TRUE(book.loadFromRows({{0, q(u"姓名"), q(u"等于"), q(u"姓名"), false, true}}));
        // A good row stands before the bad one, so a load that kept rows as it went would leave a
        // trace. The message says 第2条 for the bad row's place counted from 1, not for its
        // ItemIndex, which is 0.
        const Status loaded = book.loadFromRows({{0, q(u"a"), q(u"包含"), q(u"备注"), false, true}, c.row});
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.message(), q(c.message));
        // The rule from the first load is still there and the good row "a" was not added.
        ASSERT_EQ(book.Count(), 1);
        EXPECT_EQ(book.at(0)->Flag(), q(u"姓名"));
    }
}

TEST(TFNMRuleBook, parsesTheTextForm)
{
    const QByteArray header = "ItemIndex\tFlag\tFlagPos\tDefaultFieldKind\tNoFlagWhenNotXBWB\tEnabled\n";
    // One text covers the accepted variations: a line ending in \r\n, a blank line that is
    // skipped, and flags written as 1/0 or as true/false.
    Result<QList<FNMRuleRow>> ok =
        parseFNMRulesTsv(header + QString(q(u"0\t成绩\t结尾为\t分值\t1\t0\r\n\n1\tXM\t等于\t姓名\ttrue\tfalse\n")).toUtf8(),
                         QStringLiteral("r.tsv"));
    ASSERT_TRUE(ok) << ok.message().toStdString();
    ASSERT_EQ(ok->size(), 2);
    EXPECT_EQ(ok->at(0), (FNMRuleRow{0, q(u"成绩"), q(u"结尾为"), q(u"分值"), true, false}));
    EXPECT_EQ(ok->at(1), (FNMRuleRow{1, q(u"XM"), q(u"等于"), q(u"姓名"), true, false}));

    const struct {
        QByteArray text;
        const char16_t *message;
    } bad[] = {
        {"", u"r.tsv: 缺少表头"},
        {"Flag\tItemIndex\n", u"r.tsv 第1行: 表头应为 ItemIndex Flag FlagPos DefaultFieldKind NoFlagWhenNotXBWB Enabled"},
        {header + "0\tx\n", u"r.tsv 第2行: 应有6列, 实有2列"},
        {header + "a\tx\ty\tz\t1\t1\n", u"r.tsv 第2行: ItemIndex“a”不是整数"},
        {header + "0\tx\ty\tz\tyes\t1\n", u"r.tsv 第2行: NoFlagWhenNotXBWB“yes”应为1或0"},
        {header + "0\tx\ty\tz\t1\t2\n", u"r.tsv 第2行: Enabled“2”应为1或0"},
    };
    for (const auto &c : bad) {
        Result<QList<FNMRuleRow>> rows = parseFNMRulesTsv(c.text, QStringLiteral("r.tsv"));
        ASSERT_FALSE(rows);
        EXPECT_EQ(rows.message(), q(c.message));
    }
}

// The default set on the titles schools write.
TEST(TFNMRuleBook, defaultRulesRecogniseCommonTitles)
{
    TFNMRuleBook book;
    const Status loaded = book.loadFromRows(TFNMRuleBook::defaultRows());
    ASSERT_TRUE(loaded) << loaded.message().toStdString();
    const struct {
        const char16_t *title;
        const char16_t *kind;  // empty: no rule matches (a note named like the title)
        const char16_t *name;
    } cases[] = {
        {u"姓名", u"姓名", u""},
        {u"学生姓名", u"姓名", u""},
        {u"预设标识", u"预设标识", u""},
        {u"预设班级", u"预设班级", u""},
        {u"指定班级", u"预设班级", u""},
        {u"考号", u"备注", u"考号"},
        {u"学号", u"备注", u"学号"},
        {u"准考证号", u"备注", u"准考证号"},
        {u"身份证号码", u"备注", u"身份证号码"},
        {u"原学校", u"备注", u"原学校"},
        {u"毕业学校", u"备注", u"毕业学校"},
        {u"毕业小学", u"备注", u"毕业小学"},
        {u"联系电话", u"备注", u"联系电话"},
        {u"家庭地址", u"备注", u"家庭地址"},
        {u"性别", u"分类", u"性别"},
        {u"住宿", u"分类", u"住宿"},
        {u"是否住宿", u"分类", u"住宿"},
        {u"住校生", u"分类", u"住校生"},
        {u"民族", u"分类", u"民族"},
        {u"总分", u"分值", u"总分"},
        {u"中考总分", u"分值", u"中考总分"},
        {u"语文", u"分值", u"语文"},
        {u"语文成绩", u"分值", u"语文"},
        {u"数学分数", u"分值", u"数学"},
        {u"数学(总)", u"分值", u"数学(总)"},
        {u"英语听力", u"分值", u"英语听力"},
        {u"道德与法治", u"分值", u"道德与法治"},
        {u"物理", u"分值", u"物理"},
        {u"化学", u"分值", u"化学"},
        {u"历史", u"分值", u"历史"},
        {u"备注", u"", u""},
        {u"原班级", u"", u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(q(c.title).toStdString());
        TStudentFieldKind kind = sfkNote;
        QString name;
        const bool found = book.TryGetMappingResult(q(c.title), kind, name);
        ASSERT_EQ(found, !q(c.kind).isEmpty());
        if (!found)
            continue;
        EXPECT_EQ(StudentFieldKindToString(kind), q(c.kind));
        // XBWB kinds take no name from the title, so the empty names in their rows are not
        // compared.
        if (!IsXBWBKind(kind)) {
            EXPECT_EQ(name, q(c.name));
        }
    }
}
