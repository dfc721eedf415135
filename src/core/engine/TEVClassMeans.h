#pragma once
// The class-mean items: the key is the standard deviation over the classes of a per-student
// value's class means. Every counted student changes its class's mean (a count moves), so
// every move of a counted student can change the key.
//
//     TEV班均序列 (class means of a value per student)
//       └ SubjectClassMeans (the value comes from a mark subject's mark items)
//           ├ TEVMaverage — the marks themselves: equal class averages
//           └ TEVMspread — the squared standardised distance from the average: equally wide mixes

#include "engine/TEVItem.h"

namespace fb {

class TEV班均序列 : public TEVItem {
public:
    std::vector<double> Settled各班积值Array() const { return valuesAsDouble(); }
    // The class means the key is taken over. A class with no counted student takes the
    // stand-in (see classMeanStandIn), never a division by zero.
    std::vector<double> Settled各班均值Array() const;
    double SDOfSettled各班均值Array() const noexcept { return m_sdOfMeans; }
    double ADOfSettled各班均值Array() const noexcept { return m_adOfMeans; }

    // SD of the class means (also stored in SDOfSettled各班均值Array).
    double GetKeyValue() override;

    // Largest minus smallest class mean / class sum (0 without classes).
    double GetMaxDValueOfSettled各班均值Array();
    double GetMaxDValueOfSettled各班积值Array() const;
    // Stores and returns the mean absolute deviation of the class means.
    double GetADOfSettled各班均值Array();

    bool isClassMeans() const noexcept override { return true; }
    bool changesKey(const EVContribution &c) const noexcept override { return c.involved; }
    void applyIn(int ban, const EVContribution &c) override;
    void applyOut(int ban, const EVContribution &c) override;
    // Both counted: the class counts stay and each class's sum changes by the difference. The
    // figures are exact integers, so this equals the four single steps.
    void applyExchange(const EVContribution &ca, int banA, const EVContribution &cb, int banB) override;

protected:
    TEV班均序列(TInst *inst, Kind kind) : TEVItem(inst, kind) {}
    // The mean a class without any counted student is taken to have.
    virtual double classMeanStandIn() const = 0;
    void recountEntries() override;

private:
    // The class's entry from its sum and count.
    EVUnits meanOf(int ban) const;

    double m_sdOfMeans = 0.0;
    double m_adOfMeans = 0.0;
};

// A class-mean item of one mark subject: a student with a mark item in the subject is
// counted, one without is not involved.
class SubjectClassMeans : public TEV班均序列 {
public:
    TMSubject *MSubject() const noexcept { return m_mSubject; }

    int GetNOSInvolved() const override;
    EVContribution contributionOf(const TStudent &student) const final;

protected:
    SubjectClassMeans(TInst *inst, Kind kind, TMSubject *mSubject)
        : TEV班均序列(inst, kind), m_mSubject(mSubject)
    {
    }
    // The contribution of a student with this mark item in the subject.
    virtual EVContribution contributionOfMark(const TMarkItem &item) const = 0;

    TMSubject *m_mSubject;
};

// Class means of a mark subject.
class TEVMaverage final : public SubjectClassMeans {
public:
    TEVMaverage(TInst *inst, TMSubject *mSubject) : SubjectClassMeans(inst, Kind::Maverage, mSubject) {}

    double GetPC0E() const override;
    double GetCK() const override;

protected:
    // A mark of 0 is counted in its class but adds nothing to the class sum.
    EVContribution contributionOfMark(const TMarkItem &item) const override;
    // A class holding no student with a mark in the subject counts as meeting the subject
    // average: it neither helps nor hurts the balance until such a student arrives.
    double classMeanStandIn() const override;
};

// How evenly a mark subject's marks spread within each class: the class means of the
// squared standardised distance from the subject average ((mark − average) / SD)², whose
// class mean is the class's own variance around the average in units of the subject's. Equal
// class means of it give classes of equally wide mixes; standardising makes one tolerance fit
// every subject.
class TEVMspread final : public SubjectClassMeans {
public:
    TEVMspread(TInst *inst, TMSubject *mSubject) : SubjectClassMeans(inst, Kind::Mspread, mSubject) {}

    double GetPC0E() const override;
    double GetCK() const override;

protected:
    EVContribution contributionOfMark(const TMarkItem &item) const override;
    // A class without a marked student counts as having the subject's own spread (1).
    double classMeanStandIn() const override;
};

} // namespace fb
