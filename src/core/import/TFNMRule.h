#pragma once
// Field-name recognition rules: an ordered, user-editable list that proposes a field kind
// and a field name for every column title of an imported worksheet. A rule says "if a title
// equals / starts with / ends with / contains <flag>, take the column as a field of <kind>";
// the first enabled rule that matches, in list order, decides.
//
// The book is a per-user setting passed in by the caller. The storage layer keeps it in the
// table FNMRules and moves it through plain rows (FNMRuleRow, loadFromRows / toRows); a new
// account starts from defaultRows(), the compiled-in data/import/default-rules.tsv.

#include "common/Result.h"
#include "model/Enums.h"
#include "model/OwningList.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace fb {

class TFNMRuleBook;

// 姓名, 预设标识, 录取班级, 预设班级: columns of these kinds are always named by the kind's word.
bool IsXBWBKind(TStudentFieldKind kind);

// One rule as stored: the columns of FNMRules. FlagPos and DefaultFieldKind are the text
// forms ("包含", "分值" …).
struct FNMRuleRow {
    int ItemIndex = 0;
    QString Flag;
    QString FlagPos;
    QString DefaultFieldKind;
    bool NoFlagWhenNotXBWB = false;
    bool Enabled = true;

    friend bool operator==(const FNMRuleRow &, const FNMRuleRow &) = default;
};

class TFNMRule {
public:
    TFNMRule(TFNMRuleBook *ruleBook, const QString &flag, TFNMRuleFlagPos flagPos,
             TStudentFieldKind defaultFieldKind, bool noFlagWhenNotXBWB);

    TFNMRuleBook *RuleBook() const noexcept { return m_ruleBook; }
    int Index() const noexcept { return m_index; }
    int SN1() const noexcept { return m_index + 1; }
    const QString &Flag() const noexcept { return m_flag; }
    TFNMRuleFlagPos FlagPos() const noexcept { return m_flagPos; }
    TStudentFieldKind DefaultFieldKind() const noexcept { return m_defaultFieldKind; }
    // For kinds outside XBWB: the proposed name is the title with every occurrence of the
    // flag removed (else the title unchanged).
    bool NoFlagWhenNotXBWB() const noexcept { return m_noFlagWhenNotXBWB; }
    bool Enabled() const noexcept { return m_enabled; }
    // "启用" or "禁用".
    QString TitleOfEnabled() const;
    // E.g. 如果列名包含'语文',则默认映射为分值字段
    QString Description() const;

    void SetValues(const QString &flag, TFNMRuleFlagPos flagPos, TStudentFieldKind defaultFieldKind,
                   bool noFlagWhenNotXBWB);

    // Whether the column title matches: equal ignoring the case of Latin letters; or
    // starting with, ending with, containing the flag ignoring case.
    bool CheckWaitStrIs敏感(const QString &waitStr) const;

private:
    template <class>
    friend class OwningList;
    friend class TFNMRuleBook;

    TFNMRuleBook *m_ruleBook;  // non-owning
    int m_index = -1;
    QString m_flag;
    TFNMRuleFlagPos m_flagPos;
    TStudentFieldKind m_defaultFieldKind;
    bool m_noFlagWhenNotXBWB;
    bool m_enabled = false;
};

// The ordered rules; owns them. Index 0 is tried first.
class TFNMRuleBook final : public OwningList<TFNMRule> {
public:
    TFNMRuleBook() = default;
    ~TFNMRuleBook() = default;

    // The enabled rules, in book order.
    std::vector<TFNMRule *> EnabledRules() const;

    // The first rule in book order that matches `waitStr` (and is enabled, when onlyEnabled).
    bool FindFirstRuleByWaitString(const QString &waitStr, TFNMRule *&rule, bool onlyEnabled) const;
    // The proposal for a column title: false when no enabled rule matches. Otherwise the
    // kind, and for kinds outside XBWB the name (the title, less every occurrence of the flag
    // ignoring case when the rule says so); for XBWB kinds the name is left as it was.
    bool TryGetMappingResult(const QString &waitStr, TStudentFieldKind &defaultFieldKind,
                             QString &defaultFieldNameWhenNotXBWB) const;

    // A new rule at `itemIndex` (clamped to 0 … Count()), not enabled.
    TFNMRule *InsertNewRule(int itemIndex, const QString &flag, TFNMRuleFlagPos flagPos,
                            TStudentFieldKind defaultFieldKind, bool noFlagWhenNotXBWB);
    void UpdateExistRule(TFNMRule *rule, const QString &flag, TFNMRuleFlagPos flagPos,
                         TStudentFieldKind defaultFieldKind, bool noFlagWhenNotXBWB);
    // Removes and frees the rule. Throws fb::FbError when it is not one of this book's.
    void RemoveExistRule(TFNMRule *rule);
    void MakeRuleEnabled(TFNMRule *rule);
    void MakeRuleDisabled(TFNMRule *rule);
    // One place up (towards index 0) / down; nothing at the ends.
    void MakeRule优先级提升(TFNMRule *rule);
    void MakeRule优先级降低(TFNMRule *rule);
    // Moves the rule to `toIndex` (clamped), the others keeping their order (drag and drop).
    void MoveRule(TFNMRule *rule, int toIndex);
    void ClearItems();

    // Makes the book exactly `rows`, ordered by ItemIndex (rows with equal ItemIndex keep
    // their order). Fails, leaving the book unchanged, when a row's FlagPos or
    // DefaultFieldKind is not one of the words; the message names the row (1-based, in the
    // order given) and the text.
    Status loadFromRows(const QList<FNMRuleRow> &rows);
    // One row per rule in book order, ItemIndex = the rule's index; NoFlagWhenNotXBWB is
    // false for XBWB kinds, whose names never come from the flag.
    QList<FNMRuleRow> toRows() const;

    // The rule set a new account starts with (data/import/default-rules.tsv, compiled in).
    static QList<FNMRuleRow> defaultRows();

protected:
    const char *listName() const override { return "TFNMRuleBook"; }

private:
    void checkOwn(const TFNMRule *rule, const char *operation) const;
};

// The rows of a text in the format of data/import/default-rules.tsv (see its README):
// UTF-8, a header line "ItemIndex<TAB>Flag<TAB>FlagPos<TAB>DefaultFieldKind<TAB>
// NoFlagWhenNotXBWB<TAB>Enabled", then one rule per line; booleans 1/0 (true/false
// accepted); empty lines skipped. Fails with a message naming `sourceName` and the line.
// The words of FlagPos and DefaultFieldKind are checked by loadFromRows.
Result<QList<FNMRuleRow>> parseFNMRulesTsv(const QByteArray &text, const QString &sourceName);

} // namespace fb
