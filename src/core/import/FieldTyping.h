#pragma once
// The typing of a worksheet's columns before an import: for every column (in sheet order) its
// title, the kind of field it becomes and the field's name. The rule book proposes them; the
// user corrects them (the field-typing dialog edits through setKind / setName); validate()
// says whether an import may go ahead.

#include "common/Result.h"
#include "model/Enums.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace fb {

class TFNMRuleBook;

struct TypingColumn {
    QString XLSColumnName;                   // the title in the sheet
    std::optional<TStudentFieldKind> Kind;   // none while not chosen
    QString StudentFieldName;                // the name the field will have

    // The kind's word ("分值" …), empty while none.
    QString StudentFieldKindAsString() const;
    friend bool operator==(const TypingColumn &, const TypingColumn &) = default;
};

class FieldTyping {
public:
    // One column per title: the first enabled matching rule's kind, named by the kind's word
    // for 姓名/预设标识/录取班级/预设班级 and as the rule says otherwise; 备注 named like the
    // title when no rule matches.
    void propose(const QStringList &titles, const TFNMRuleBook &ruleBook);
    void clear() { m_columns.clear(); }

    int count() const noexcept { return int(m_columns.size()); }
    const TypingColumn &at(int index) const { return m_columns.at(std::size_t(index)); }
    const std::vector<TypingColumn> &columns() const noexcept { return m_columns; }

    // The dialog's change of a kind: leaving 姓名/预设标识/录取班级/预设班级 for no kind or
    // another kind renames the column to its title (to nothing when the title is itself a
    // kind word); choosing one of those four names it by the kind's word; otherwise the
    // name stays.
    void setKind(int index, std::optional<TStudentFieldKind> kind);
    // The dialog's edit of a name: refused with "当前字段名禁止编辑！" for the four kinds
    // named by their word, with "字段名称非法！" for a kind word or 读音.
    Status setName(int index, const QString &name);

    // The kinds a column may be given in the typing dialog, with the empty entry last.
    static QStringList pickListWords();

    // Checks the typing in this order; the first failure is returned with its message:
    // 1 every column has a kind a column can have (姓名, 预设标识, 预设班级, 分值, 分类, 备注,
    //   同班组, 互斥组)
    //   "请确定所有导入的字段类型！";
    // 2 every column outside 姓名/预设标识/录取班级/预设班级 has a name with something
    //   besides blanks "请确定所有导入字段正确命名！";
    // 3 those names, blanks removed and Latin case ignored, differ, and 预设标识 and 预设班级
    //   are each imported at most once "请确定字段不重名！";
    // 4 no name contains 序号 "序号由系统根据行号自动生成，导入列禁止命名为“序号”！";
    // 5 exactly one 姓名 column "请确定姓名字段！";
    // 6 a 预设标识 column comes with a 预设班级 column
    //   "导入\"预设标识\"时必须同时导入\"预设班级\"！";
    // 7 of the names containing 总分, none belongs to a column that is not a mark, and at most
    //   one to a mark "必须是分值字段才能指定为总分!" and/or "只能有1个分值字段被指定为总分!"
    //   (one per line);
    // 8 no name is that of a field the task makes itself (姓名, 读音, 预设标识, 录取班级,
    //   预设班级) "字段名称非法！".
    Status validate() const;

private:
    std::vector<TypingColumn> m_columns;
};

} // namespace fb
