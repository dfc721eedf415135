#pragma once
// Keep-together groups (同班组): students who must share a class, such as twins or a child
// with a companion. A run never separates them: it places each group as one block and moves
// it only as a block (engine/KeepTogether.h). Unlike the exclusion groups they carry no
// evaluation item and no flag on the students; the engine reads the member lists.

#include "model/Forward.h"
#include "model/OwningList.h"
#include "model/TSan.h"

#include <memory>

namespace fb {

// The members of one keep-together group: the same task-ordered list as an exclusion group's.
using TJuInfo = TSanInfo;

class TJu {
public:
    TJu(TInst *inst, TJus *collection, const TJuInfo &modelInfo)
        : m_inst(inst), m_collection(collection), m_info(TJuInfo::CreateCopyOf(modelInfo))
    {
    }
    TJu(const TJu &) = delete;
    TJu &operator=(const TJu &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TJus *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    int SN1() const noexcept { return m_index + 1; }
    const TJuInfo &JuInfo() const noexcept { return *m_info; }
    const TStudentList &Members() const noexcept { return m_info->Members(); }
    int NOA() const noexcept { return m_info->Count(); }
    void DoChange(const TJuInfo &model) { m_info->DoChange(model); }

private:
    template <class>
    friend class OwningList;

    TInst *m_inst;
    TJus *m_collection;
    int m_index = -1;
    std::unique_ptr<TJuInfo> m_info;
};

// The task's keep-together groups, in the order the user gave them; owns them.
class TJus final : public OwningList<TJu> {
public:
    explicit TJus(TInst *inst) : m_inst(inst) {}
    ~TJus() { clearOwned(); }

    TInst *Inst() const noexcept { return m_inst; }
    // A group of a copy of `info`, appended (−1) or inserted at `insertIndex`.
    TJu *Add(const TJuInfo &info, int insertIndex = -1)
    {
        return insertOwned(insertIndex, std::make_unique<TJu>(m_inst, this, info));
    }
    void Remove(TJu *item) { takeOwned(item); }
    void ClearItems() { clearOwned(); }
    // The groups `student` belongs to, in list order.
    std::vector<const TJu *> GroupsOf(const TStudent *student) const
    {
        std::vector<const TJu *> out;
        for (const auto &ju : *this) {
            if (ju->JuInfo().Contains(student))
                out.push_back(ju.get());
        }
        return out;
    }

protected:
    const char *listName() const override { return "TJus"; }

private:
    TInst *m_inst;
};

} // namespace fb
