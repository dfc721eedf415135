#pragma once
// Mark subjects (分值 columns such as 语文 or 总分). An entered subject (mskDK) takes its
// marks from the imported records; a computed one (mskXK) is the weighted sum of other
// subjects (the automatic total). Each subject owns its mark items and its two side
// objects (high and low) that hold the extreme-mark parameters.

#include "common/Result.h"
#include "model/Enums.h"
#include "model/Forward.h"
#include "model/OwningList.h"
#include "model/TMarkItem.h"
#include "model/TStudentList.h"

#include <QString>

#include <memory>
#include <vector>

namespace fb {

struct TXKMSubjectCalcTerm {
    TMSubject *GeneMSubject = nullptr;  // non-owning
    double Coefficient = 1.0;           // > 0
    bool operator==(const TXKMSubjectCalcTerm &) const = default;
};
using TXKMSubjectCalcTerms = std::vector<TXKMSubjectCalcTerm>;

class TMSubject {
public:
    // Entered subject. Use TMSubjects::NewItem, which also extends the students and the book.
    TMSubject(TInst *inst, TMSubjects *collection, const QString &name);
    // Computed subject over `terms` (each gene an earlier subject of the same task).
    TMSubject(TInst *inst, TMSubjects *collection, const QString &name, const TXKMSubjectCalcTerms &terms);
    ~TMSubject();
    TMSubject(const TMSubject &) = delete;
    TMSubject &operator=(const TMSubject &) = delete;

    TInst *Inst() const noexcept { return m_inst; }
    TMSubjects *Collection() const noexcept { return m_collection; }
    int Index() const noexcept { return m_index; }
    TMSubjectKind MSubjectKind() const noexcept { return m_kind; }
    const TXKMSubjectCalcTerms &XKCalcTerms() const noexcept { return m_terms; }
    const std::vector<TMSubject *> &XKsDirectBasedMe() const noexcept { return m_xksBasedOnMe; }
    const QString &Name() const noexcept { return m_name; }

    double MarkSUM() const noexcept { return m_markSum; }
    double MarkSd() const noexcept { return m_markSd; }
    // Mean mark of Students; 0 while no student has a mark.
    double Maverage() const noexcept { return m_maverage; }

    TMextremeSide *MextremeSide(TMextremeKind kind) const;
    TMarkItems *MarkItems() const noexcept { return m_markItems.get(); }
    const TStudentList &Students() const noexcept { return m_students; }
    int NOS() const noexcept { return m_students.Count(); }
    // Ideal number of marked students per class; 0 before the task has classes.
    double 单班理想涉评人数() const;
    bool IsZK() const;
    bool MarkValueAllowEdit() const noexcept { return m_kind == mskDK; }
    // The subject's record in the task's evaluation book.
    TEVMSubject *EV() const;

    void SetXKCalcTerms(const TXKMSubjectCalcTerms &value);
    static bool CompareXKCalcTerms(const TXKMSubjectCalcTerms &calcTerms1, const TXKMSubjectCalcTerms &calcTerms2,
                                   TAIntegers &newGeneTermIndexesIn2, TAIntegers &deletedGeneTermIndexesIn1,
                                   TAIntegers &coefficientUpdatedTermIndexesIn1,
                                   TAIntegers &coefficientUpdatedTermIndexesIn2);
    static bool FindGeneInXKMSubjectCalcTerms(const TXKMSubjectCalcTerms &terms, const TMSubject *mSubject,
                                              int &termIndex);

    // Fills every student's mark of this computed subject from its terms; empty when any
    // gene mark is empty. Fails when a sum leaves the range a mark may have.
    Status CalcXKMarks();
    void BuildMarkItems();
    void CalcMark全体加总及平均();
    void CalcMarkSd();
    std::vector<double> GetADoublesOfMark() const;

private:
    template <class>
    friend class OwningList;
    friend class TStudents;
    friend class TMSubjects;

    void createSides();

    TInst *m_inst;
    TMSubjects *m_collection;
    int m_index = -1;
    TMSubjectKind m_kind;
    TXKMSubjectCalcTerms m_terms;
    std::vector<TMSubject *> m_xksBasedOnMe;
    QString m_name;
    double m_markSum = 0.0;
    double m_markSd = 0.0;
    double m_maverage = 0.0;
    TArrayMextremeHLSides<std::unique_ptr<TMextremeSide>> m_sides;
    std::unique_ptr<TMarkItems> m_markItems;
    TStudentList m_students;
};

// The task's mark subjects; owns them.
class TMSubjects final : public OwningList<TMSubject> {
public:
    explicit TMSubjects(TInst *inst) : m_inst(inst) {}
    ~TMSubjects() { ClearItems(); }

    TInst *Inst() const noexcept { return m_inst; }

    // Entered subject when `terms` is empty, computed otherwise. Every student gets an
    // empty mark entry and the evaluation book the subject's entry. Throws fb::FbError for a
    // term whose gene is not a subject of this task or whose coefficient is not positive.
    TMSubject *NewItem(const QString &name, const TXKMSubjectCalcTerms &terms = {});
    void RemoveItem(TMSubject *item);
    void ClearItems();

    // Restlessness figures of every subject's mark items, by subject index.
    std::vector<TMarkRSDict> GetMarkRSDicts() const;
    // The subject named `name` (exact), or nullptr.
    TMSubject *FindByName(const QString &name) const;

protected:
    const char *listName() const override { return "TMSubjects"; }

private:
    TInst *m_inst;
};

// Largest magnitude a mark may have: beyond it a mark is certainly an input error, and the
// evaluation's exact figures (2⁻²⁰ of a mark per unit) stay far from overflowing.
inline constexpr double kMaxAbsMark = 1e6;

} // namespace fb
