#pragma once
// The columns of a task's student table: the six fixed fields (序号, 姓名, 读音, 预设标识,
// 录取班级, 预设班级) and one per mark subject, division subject and note.

#include "model/Enums.h"
#include "model/Forward.h"
#include "model/OwningList.h"

#include <QString>

#include <variant>

namespace fb {

// What a field shows: nothing of its own for the six fixed kinds, else the mark subject
// (sfkMSubjectDK, sfkMSubjectXK), division subject (sfkDSubject) or note (sfkNote). Non-owning.
using TStudentFieldLink = std::variant<std::monostate, TMSubject *, TDSubject *, TNote *>;

class TStudentFieldInfo {
public:
    // Throws fb::FbError when the link does not fit the kind.
    TStudentFieldInfo(TInst *inst, TStudentFieldInfos *collection, TStudentFieldKind kind, TStudentFieldLink linkedObject);

    TInst *Inst() const noexcept { return m_inst; }
    TStudentFieldInfos *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    TStudentFieldKind StudentFieldKind() const noexcept { return m_kind; }
    const TStudentFieldLink &LinkedObject() const noexcept { return m_linked; }
    // Typed views; nullptr when the kind does not link that type.
    TMSubject *LinkedObjectAsMSubject() const;
    TDSubject *LinkedObjectAsDSubject() const;
    TNote *LinkedObjectAsNote() const;
    // The fixed kinds' own word, else the linked object's name.
    QString Name() const;

private:
    template <class>
    friend class OwningList;

    TInst *m_inst;
    TStudentFieldInfos *m_collection;
    int m_index = -1;
    TStudentFieldKind m_kind;
    TStudentFieldLink m_linked;
};

// The task's columns; owns them. The six shortcuts point at the fixed fields once added.
class TStudentFieldInfos final : public OwningList<TStudentFieldInfo> {
public:
    explicit TStudentFieldInfos(TInst *inst) : m_inst(inst) {}
    ~TStudentFieldInfos() { ClearItems(); }

    TInst *Inst() const noexcept { return m_inst; }
    TStudentFieldInfo *SN1Item() const noexcept { return m_sn1; }
    TStudentFieldInfo *XingmingItem() const noexcept { return m_xingming; }
    TStudentFieldInfo *XingmingYinItem() const noexcept { return m_xingmingYin; }
    TStudentFieldInfo *BWKItem() const noexcept { return m_bwk; }
    TStudentFieldInfo *SettledBanItem() const noexcept { return m_settledBan; }
    TStudentFieldInfo *WantBanItem() const noexcept { return m_wantBan; }

    TStudentFieldInfo *AddItem(TStudentFieldKind kind, TStudentFieldLink linkedObject = {});
    TStudentFieldInfo *InsertItem(int index, TStudentFieldKind kind, TStudentFieldLink linkedObject = {});
    // Removes and frees the field; a shortcut pointing at it is cleared.
    void RemoveItem(TStudentFieldInfo *item);
    // Removes every field and resets the shortcuts.
    void ClearItems();

    // The first field whose Name equals `itemName`, ignoring the case of Latin letters.
    bool FindItemByName(const QString &itemName, TStudentFieldInfo *&item) const;
    // Throws "TStudentFieldInfos.GetItemByName(<name>)" when none.
    TStudentFieldInfo *GetItemByName(const QString &itemName) const;
    // Index of the first mark-subject field; −1 when there is none.
    int Get最前MSubject的位置() const;
    // The first mark-subject field whose name contains 总分.
    bool TryGet总分FieldInfo(TStudentFieldInfo *&info) const;

protected:
    const char *listName() const override { return "TStudentFieldInfos"; }

private:
    void setShortcut(TStudentFieldInfo *info);

    TInst *m_inst;
    TStudentFieldInfo *m_sn1 = nullptr;
    TStudentFieldInfo *m_xingming = nullptr;
    TStudentFieldInfo *m_xingmingYin = nullptr;
    TStudentFieldInfo *m_bwk = nullptr;
    TStudentFieldInfo *m_settledBan = nullptr;
    TStudentFieldInfo *m_wantBan = nullptr;
};

} // namespace fb
