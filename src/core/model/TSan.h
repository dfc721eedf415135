#pragma once
// Exclusion groups (互斥分散): students who should land in different classes. A group's
// membership is mirrored on every student of the task as a flag (TStudent::Sans), and each
// group has an evaluation item that spreads its members over the classes.

#include "engine/Restlessness.h"
#include "model/Forward.h"
#include "model/OwningList.h"
#include "model/TStudentList.h"

#include <QString>

#include <memory>

namespace fb {

class TSansPlan;

// The members of one group, always in task order (ascending student index). Non-owning.
class TSanInfo {
public:
    TSanInfo() = default;
    static std::unique_ptr<TSanInfo> CreateCopyOf(const TSanInfo &another);

    const TStudentList &Members() const noexcept { return m_members; }
    int Count() const noexcept { return m_members.Count(); }
    bool Contains(const TStudent *student) const;
    // Inserts before the first member with a higher student index; returns the position.
    // A student already listed is not added twice (its position is returned).
    int Add(TStudent *student);
    bool CheckIsEqualToAnother(const TSanInfo &another) const;
    void DoChange(const TSanInfo &model);
    // Members joined by ",": each its 1-based student number, followed by the name when `withName`.
    QString GetAsString(bool withName) const;

private:
    TStudentList m_members;
};

class TSan {
public:
    TSan(TInst *inst, TSans *collection, const TSanInfo &modelInfo);
    TSan(const TSan &) = delete;
    TSan &operator=(const TSan &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TSans *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    const TSanInfo &SanInfo() const noexcept { return *m_info; }
    const TStudentList &Members() const noexcept { return m_info->Members(); }
    int NOA() const noexcept { return m_info->Count(); }
    // NOA / number of students; 0 for a task without students.
    double NOAPercapita() const noexcept { return m_noaPercapita; }
    double SD() const noexcept { return m_sd; }
    // The group's evaluation item (owned by the book).
    TEVSan *EV() const noexcept { return m_ev; }

    // Clears the flags of the old members, takes the model's members, sets their flags.
    void DoChange(const TSanInfo &modelSanInfo);

    // Restlessness of a member / a non-member.
    double CalcRestlessWhenAgree() const;
    double CalcRestlessWhenNotAgree() const { return 0.0; }
    TSanRSDict GetRSDict() const;

private:
    template <class>
    friend class OwningList;
    friend class TEVBook;

    void calcShare();

    TInst *m_inst;
    TSans *m_collection;
    int m_index = -1;
    std::unique_ptr<TSanInfo> m_info;
    double m_noaPercapita = 0.0;
    double m_sd = 0.0;
    TEVSan *m_ev = nullptr;
};

// The task's exclusion groups; owns them.
class TSans final : public OwningList<TSan> {
public:
    explicit TSans(TInst *inst) : m_inst(inst) {}
    ~TSans() { ClearItems(); }

    TInst *Inst() const noexcept { return m_inst; }
    // A group of a copy of `sanInfo`, appended (−1) or inserted at `insertIndex`; every
    // student gets its flag, the book its item.
    TSan *Add(const TSanInfo &sanInfo, int insertIndex = -1);
    // Removes the group's item, then every student's flag, then the group.
    void Remove(TSan *item);
    void ClearItems();
    // Exchanges the groups at two positions, with every student's flags.
    void Exchange(int a, int b);
    std::vector<TSanRSDict> GetRSDicts() const;
    // Makes the groups equal to `plan` (engine/TSansPlan.h); the new groups are appended to
    // `newSans`, in plan order. The caller then calls plan.DoAfterApply.
    void ApplyPlan(const TSansPlan &plan, std::vector<TSan *> &newSans);

protected:
    const char *listName() const override { return "TSans"; }

private:
    TInst *m_inst;
};

} // namespace fb
