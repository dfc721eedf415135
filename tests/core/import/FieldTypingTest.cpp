// The typing of a sheet's columns: proposals, the typing dialog's kind and name edits, and
// the checks before an import.

#include "ImportTestSupport.h"
#include "import/FieldTyping.h"

using namespace fb;
using fb::test::q;

namespace {

using Kind = std::optional<TStudentFieldKind>;

// One column of a hand-made typing. The name counts for nothing when kind is empty or an XBWB
// kind, because typingOf() then leaves the name to propose() and setKind(); such cases carry u""
// unless they check the name afterwards.
struct Col {
    const char16_t *title;
    Kind kind;
    const char16_t *name;
};

// A typing made by hand: propose() on the titles with no rules, then the kinds and names set.
FieldTyping typingOf(std::initializer_list<Col> cols)
{
    QStringList titles;
    for (const Col &c : cols)
        titles << q(c.title);
    FieldTyping typing;
    // An empty rule book keeps rule matches out of the way, so a column starts with its title as
    // its name.
    TFNMRuleBook none;
    typing.propose(titles, none);
    int i = 0;
    for (const Col &c : cols) {
        typing.setKind(i, c.kind);
        // setName() refuses some names that a title may still bring in: 备注 and 读音 are refused as
        // edits, as refusesSomeNames shows. Skipping the call when the name already stands lets
        // the cases titled 备注 and 读音 reach validate().
        if (c.kind && !IsXBWBKind(*c.kind) && typing.at(i).StudentFieldName != q(c.name)) {
            EXPECT_TRUE(typing.setName(i, q(c.name)));
        }
        ++i;
    }
    return typing;
}

} // namespace

// The title example: 姓名 / 性别 / 语文 / 总分 under (equals 姓名 → 姓名), (equals 性别 → 分类),
// (contains 分 → 分值).
TEST(FieldTyping, proposesByTheRules)
{
    TFNMRuleBook book;
    ASSERT_TRUE(book.loadFromRows({{0, q(u"姓名"), q(u"等于"), q(u"姓名"), false, true},
                                   {1, q(u"性别"), q(u"等于"), q(u"分类"), false, true},
                                   {2, q(u"分"), q(u"包含"), q(u"分值"), false, true}}));
    FieldTyping typing;
    typing.propose({q(u"姓名"), q(u"性别"), q(u"语文"), q(u"总分")}, book);
    // 语文 matches none of the three rules and falls back to a note, while 总分 contains 分 and becomes
    // a mark. The names stay the titles: 性别 is typed as 分类 but keeps its own name.
    const std::vector<TypingColumn> expected{{q(u"姓名"), sfkXingming, q(u"姓名")},
                                             {q(u"性别"), sfkDSubject, q(u"性别")},
                                             {q(u"语文"), sfkNote, q(u"语文")},
                                             {q(u"总分"), sfkMSubjectDK, q(u"总分")}};
    EXPECT_EQ(typing.columns(), expected);
    EXPECT_EQ(typing.at(3).StudentFieldKindAsString(), q(u"分值"));
    EXPECT_TRUE(typing.validate());
}

TEST(FieldTyping, validatesInOrder)
{
    const Kind name = sfkXingming, mark = sfkMSubjectDK, cat = sfkDSubject, note = sfkNote, bwk = sfkBWK,
               want = sfkWantBan;
    // An empty message marks the case that must pass. Two name columns both end up named 姓名, yet
    // the answer must be the one about the name field, not the one about equal names that two
    // preset classes get. The two 总分 faults are the exception to one message per typing: they come
    // joined by a line break.
    const struct {
        const char *what;
        std::initializer_list<Col> cols;
        const char16_t *message;
    } cases[] = {
        {"sound", {{u"姓名", name, u""}, {u"语文", mark, u"语文"}, {u"性别", cat, u"性别"}, {u"备注", note, u"备注"}}, u""},
        {"a column without kind", {{u"姓名", name, u""}, {u"x", std::nullopt, u""}}, u"请确定所有导入的字段类型！"},
        {"a kind no column has", {{u"姓名", name, u""}, {u"录取", Kind(sfkSettledBan), u""}}, u"请确定所有导入的字段类型！"},
        {"a computed kind", {{u"姓名", name, u""}, {u"总分", Kind(sfkMSubjectXK), u"总分"}}, u"请确定所有导入的字段类型！"},
        {"a name of blanks", {{u"姓名", name, u""}, {u"语文", mark, u" \u3000 "}}, u"请确定所有导入字段正确命名！"},
        {"names equal without blanks", {{u"姓名", name, u""}, {u"a", mark, u"语文"}, {u"b", note, u"语 文"}}, u"请确定字段不重名！"},
        {"names equal but for Latin case", {{u"姓名", name, u""}, {u"a", note, u"QQ"}, {u"b", note, u"qq"}}, u"请确定字段不重名！"},
        {"two preset classes", {{u"姓名", name, u""}, {u"a", want, u""}, {u"b", want, u""}}, u"请确定字段不重名！"},
        {"序号", {{u"姓名", name, u""}, {u"序号", note, u"原序号"}}, u"序号由系统根据行号自动生成，导入列禁止命名为“序号”！"},
        {"no name", {{u"语文", mark, u"语文"}}, u"请确定姓名字段！"},
        {"two names", {{u"姓名", name, u""}, {u"学生姓名", name, u""}}, u"请确定姓名字段！"},
        {"marker without class", {{u"姓名", name, u""}, {u"预设标识", bwk, u""}}, u"导入\"预设标识\"时必须同时导入\"预设班级\"！"},
        {"a category named 总分", {{u"姓名", name, u""}, {u"总分", cat, u"总分"}}, u"必须是分值字段才能指定为总分!"},
        {"two mark totals", {{u"姓名", name, u""}, {u"a", mark, u"总分"}, {u"b", mark, u"中考总分"}}, u"只能有1个分值字段被指定为总分!"},
        {"both total faults",
         {{u"姓名", name, u""}, {u"a", mark, u"总分"}, {u"b", mark, u"中考总分"}, {u"c", note, u"总分说明"}},
         u"必须是分值字段才能指定为总分!\n只能有1个分值字段被指定为总分!"},
        {"a note named like the reading field", {{u"姓名", name, u""}, {u"读音", note, u"读音"}}, u"字段名称非法！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Status s = typingOf(c.cols).validate();
        // A typing is sound exactly when its expected message is empty.
        EXPECT_EQ(s.isOk(), q(c.message).isEmpty());
        EXPECT_EQ(s.message(), q(c.message));
    }
}

TEST(FieldTyping, renamesWhenTheKindChanges)
{
    // Each case starts from a typed column, changes its kind once and looks at the name that
    // results.
    const struct {
        const char16_t *title;
        Kind from;
        const char16_t *name;
        Kind to;
        const char16_t *renamed;
    } cases[] = {
        {u"学生姓名", sfkXingming, u"姓名", sfkMSubjectDK, u"学生姓名"},  // leaving XBWB: the title
        {u"姓名", sfkXingming, u"姓名", std::nullopt, u""},               // … unless it is a kind word
        {u"指定班级", sfkWantBan, u"预设班级", sfkXingming, u"姓名"},       // into XBWB: the word
        {u"x", sfkNote, u"x", sfkWantBan, u"预设班级"},
        {u"语文", sfkMSubjectDK, u"语文2", sfkDSubject, u"语文2"},        // otherwise it stays
        {u"语文", std::nullopt, u"语文", sfkNote, u"语文"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(q(c.title).toStdString());
        FieldTyping typing = typingOf({{c.title, c.from, c.name}});
        // The starting name has to be in place first. With 语文2 over the title 语文, the case shows
        // that an edited name survives the change from mark to category.
        ASSERT_EQ(typing.at(0).StudentFieldName, q(c.name));
        typing.setKind(0, c.to);
        EXPECT_EQ(typing.at(0).StudentFieldName, q(c.renamed));
        EXPECT_EQ(typing.at(0).Kind, c.to);
    }
}

TEST(FieldTyping, refusesSomeNames)
{
    // Column 0 has an XBWB kind, whose name is fixed; column 1 is a mark, whose name may be
    // edited.
    FieldTyping typing = typingOf({{u"姓名", sfkXingming, u""}, {u"语文", sfkMSubjectDK, u"语文"}});
    const struct {
        int column;
        const char16_t *name;
        const char16_t *message;
    } cases[] = {
        {0, u"名字", u"当前字段名禁止编辑！"},
        {1, u"分类", u"字段名称非法！"},
        {1, u"读音", u"字段名称非法！"},
        {1, u"备注", u"字段名称非法！"},
        {1, u"同班组", u""},  // a group column is kept as a note, often under this title
        {1, u"语文成绩", u""},
    };
    // The cases share one typing, so their order matters: 同班组 is accepted and then replaced by
    // 语文成绩, the name expected at the end. The refused edits must leave no trace.
    for (const auto &c : cases) {
        SCOPED_TRACE(q(c.name).toStdString());
        const Status s = typing.setName(c.column, q(c.name));
        EXPECT_EQ(s.message(), q(c.message));
    }
    EXPECT_EQ(typing.at(0).StudentFieldName, q(u"姓名"));
    EXPECT_EQ(typing.at(1).StudentFieldName, q(u"语文成绩"));
    // The comparison covers the order too, including the empty entry that ends the list.
    EXPECT_EQ(FieldTyping::pickListWords(),
              QStringList({q(u"姓名"), q(u"预设班级"), q(u"分值"), q(u"分类"), q(u"备注"), q(u"同班组"), q(u"互斥组"),
                           QString()}));
}
