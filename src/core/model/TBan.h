#pragma once
// The classes of a task (TBan, known by serial number: 3班) and notes (备注 columns carried
// from the imported list to the result).

#include "model/Forward.h"
#include "model/OwningList.h"
#include "model/TStudentList.h"

#include <QString>

namespace fb {

class TBan {
public:
    TBan(TInst *inst, TBans *collection) : m_inst(inst), m_collection(collection) {}
    TBan(const TBan &) = delete;
    TBan &operator=(const TBan &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TBans *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    int SN1() const noexcept { return m_index + 1; }
    // "3班"
    QString Name() const;
    // The students settled here, in the order they arrived (non-owning).
    const TStudentList &Students() const noexcept { return m_students; }
    int NOS() const noexcept { return m_students.Count(); }

    // Appends the student and tells the evaluation book; does not recompute the evaluation.
    void MoveStudentIn(TStudent *inStudent);
    // Removes the student and tells the book; throws when the student is not here.
    void MoveStudentOut(TStudent *outStudent);

private:
    template <class>
    friend class OwningList;
    friend class TStudent;
    friend class TInst;

    TInst *m_inst;
    TBans *m_collection;
    int m_index = -1;
    TStudentList m_students;
};

// The task's classes in numbering order; owns them.
class TBans final : public OwningList<TBan> {
public:
    explicit TBans(TInst *inst) : m_inst(inst) {}
    ~TBans() { ClearItems(); }

    TInst *Inst() const noexcept { return m_inst; }
    TBan *AddItem();
    void RemoveItem(TBan *item) { takeOwned(item); }
    void ClearItems() { clearOwned(); }
    // Smallest number of students over the classes; throws on an empty list.
    int MinNOSOfBan() const;
    // Appends, in class order, every class holding exactly `specificNOS` students.
    void GetSpecificNOSBans(int specificNOS, std::vector<TBan *> &bans) const;

protected:
    const char *listName() const override { return "TBans"; }

private:
    TInst *m_inst;
};

class TNote {
public:
    TNote(TInst *inst, TNotes *collection, const QString &name)
        : m_inst(inst), m_collection(collection), m_name(name) {}

    TInst *Inst() const noexcept { return m_inst; }
    TNotes *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    const QString &Name() const noexcept { return m_name; }
    // Longest text of this note over the task's students, at least 2.
    int GetMaxLengthOfValues() const;

private:
    template <class>
    friend class OwningList;

    TInst *m_inst;
    TNotes *m_collection;
    int m_index = -1;
    QString m_name;
};

// The task's note columns; owns them.
class TNotes final : public OwningList<TNote> {
public:
    explicit TNotes(TInst *inst) : m_inst(inst) {}
    ~TNotes() { ClearItems(); }

    TInst *Inst() const noexcept { return m_inst; }
    // Appends a note; every student gets an empty text for it.
    TNote *NewItem(const QString &name);
    // Deletes its text from every student, then frees it.
    void RemoveItem(TNote *item);
    void ClearItems();

protected:
    const char *listName() const override { return "TNotes"; }

private:
    TInst *m_inst;
};

} // namespace fb
