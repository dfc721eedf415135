#pragma once
// The bookkeeping shared by the editing plans of segments (TMexparasPlan) and groups
// (TSansPlan): an edited copy of one list of model objects that a dialog changes freely and
// then applies in one go.
//
// A plan holds its definitions (`Info`: TMexparaInfo or TSanInfo) in planned order and owns
// them. A definition is either continuing (存续) — the planned state of an existing model
// object (`Model`: TMexpara or TSan), paired with it in both directions — or new since the
// last apply. Deleting a continuing definition puts its model object on the delete list.
// After the list applied the plan, DoAfterApply pairs the new objects with the new
// definitions, so the same plan can be edited and applied again.
//
// Pointers handed out (Item, NewItems) stay valid until that definition is deleted or the
// plan is destroyed. Model pointers are non-owning; the plan never dereferences them, so a
// plan that outlives some of its objects stays safe to destroy.

#include "common/Result.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fb {

template <class Info, class Model>
class EditPlan {
public:
    EditPlan(const EditPlan &) = delete;
    EditPlan &operator=(const EditPlan &) = delete;

    int Count() const noexcept { return int(m_items.size()); }
    // Throws "<plan>.Item(i)" outside the plan.
    Info *Item(int index) const
    {
        if (index < 0 || index >= Count())
            throw FbError(QStringLiteral("%1.Item(%2)").arg(QString::fromUtf8(m_name)).arg(index));
        return m_items[std::size_t(index)].get();
    }
    const std::vector<std::unique_ptr<Info>> &Items() const noexcept { return m_items; }
    // The definitions added since the last apply, in the order they were added.
    const std::vector<Info *> &NewItems() const noexcept { return m_newItems; }
    // Existing objects to delete at the next apply.
    const std::vector<Model *> &DelItems() const noexcept { return m_delItems; }
    // Position of the definition in Items, −1 when it is not one of them.
    int IndexOfItem(const Info *info) const noexcept
    {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].get() == info)
                return int(i);
        }
        return -1;
    }

    // Appends a copy of `info` as a new definition and returns the copy.
    Info *AddItem(const Info &info)
    {
        m_items.push_back(std::make_unique<Info>(info));
        m_newItems.push_back(m_items.back().get());
        return m_items.back().get();
    }
    // Drops the definition: a new one simply goes, a continuing one takes its object onto
    // the delete list. Throws "<plan>.DelItem" for a definition not in the plan.
    void DelItem(Info *info)
    {
        const int index = IndexOfItem(info);
        if (index < 0)
            throw FbError(QStringLiteral("%1.DelItem").arg(QString::fromUtf8(m_name)));
        if (Model *model = continuingModel(info)) {
            m_delItems.push_back(model);
            m_infoOf.erase(model);
            m_modelOf.erase(info);
        } else {
            m_newItems.erase(std::find(m_newItems.begin(), m_newItems.end(), info));
        }
        m_items.erase(m_items.begin() + index);
    }
    // Moves the definition at `from` to position `to` (the others keep their order).
    // Throws "<plan>.MoveItem" for a position outside the plan.
    void MoveItem(int from, int to)
    {
        if (from < 0 || from >= Count() || to < 0 || to >= Count())
            throw FbError(QStringLiteral("%1.MoveItem").arg(QString::fromUtf8(m_name)));
        auto moved = std::move(m_items[std::size_t(from)]);
        m_items.erase(m_items.begin() + from);
        m_items.insert(m_items.begin() + to, std::move(moved));
    }

    // The existing object a definition continues, or nullptr for a new definition.
    Model *continuingModel(const Info *info) const
    {
        const auto it = m_modelOf.find(info);
        return it == m_modelOf.end() ? nullptr : it->second;
    }
    // The planned definition of an existing object, or nullptr when it is to be deleted or
    // not known to the plan.
    Info *continuingInfo(const Model *model) const
    {
        const auto it = m_infoOf.find(model);
        return it == m_infoOf.end() ? nullptr : it->second;
    }

    // Pairs the i-th new object with the i-th new definition in plan order — the order in
    // which the apply creates them, which differs from NewItems once a new definition was
    // moved before an earlier one — then empties NewItems and DelItems. Throws
    // "<plan>.DoAfterApply" when the counts differ.
    void DoAfterApply(const std::vector<Model *> &newModels)
    {
        if (newModels.size() != m_newItems.size())
            throw FbError(QStringLiteral("%1.DoAfterApply").arg(QString::fromUtf8(m_name)));
        std::size_t next = 0;
        for (const auto &item : m_items) {
            if (std::find(m_newItems.begin(), m_newItems.end(), item.get()) != m_newItems.end())
                pair(newModels[next++], item.get());
        }
        m_newItems.clear();
        m_delItems.clear();
    }

    // Whether the list holding `current` (its objects in order) can apply this plan: every
    // object to delete and every continued object is in the list, and every object of the
    // list is either deleted or continued. Compares pointers only.
    bool FitsList(const std::vector<const Model *> &current) const
    {
        // Deleted and continued objects are distinct by construction.
        const std::unordered_set<const Model *> present(current.begin(), current.end());
        std::size_t accounted = 0;
        for (const Model *m : m_delItems)
            accounted += present.count(m);
        for (const auto &entry : m_infoOf)
            accounted += present.count(entry.first);
        return accounted == m_delItems.size() + m_infoOf.size() && accounted == current.size();
    }

protected:
    // `name` names the plan in exception messages ("TSansPlan").
    explicit EditPlan(const char *name) : m_name(name) {}
    ~EditPlan() = default;

    // Adds a copy of an existing object's definition as a continuing definition.
    void loadOriginal(Model *model, const Info &info)
    {
        m_items.push_back(std::make_unique<Info>(info));
        pair(model, m_items.back().get());
    }

private:
    void pair(Model *model, Info *info)
    {
        m_infoOf[model] = info;
        m_modelOf[info] = model;
    }

    const char *m_name;
    std::vector<std::unique_ptr<Info>> m_items;
    std::vector<Info *> m_newItems;
    std::vector<Model *> m_delItems;
    std::unordered_map<const Model *, Info *> m_infoOf;  // 存续…_InfoAfter
    std::unordered_map<const Info *, Model *> m_modelOf;  // 存续InfoAfters_…
};

// Applies `plan` to `list` (TMexparas or TSans): deletes the objects of DelItems, then walks
// the plan in order — a continuing definition is handed to `change` (object, definition)
// and its object brought to that position, a new one is added there and appended to
// `added`. Throws FbError(`operation`) without changing anything when the plan does not
// fit the list (see EditPlan::FitsList).
template <class List, class Plan, class Model, class Change>
void applyEditPlan(List &list, const Plan &plan, std::vector<Model *> &added, const QString &operation,
                   Change &&change)
{
    std::vector<const Model *> current;
    for (const auto &item : list)
        current.push_back(item.get());
    if (!plan.FitsList(current))
        throw FbError(operation);
    for (Model *doomed : plan.DelItems())
        list.Remove(doomed);
    for (int i = 0; i < plan.Count(); ++i) {
        const auto *info = plan.Item(i);
        if (Model *model = plan.continuingModel(info)) {
            change(model, *info);
            const int at = list.indexOf(model);
            if (at != i)
                list.Exchange(i, at);
        } else {
            added.push_back(list.Add(*info, i));
        }
    }
}

} // namespace fb
