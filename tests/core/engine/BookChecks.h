#pragma once
// Checks shared by the plan tests: does the evaluation book match the model after a plan
// was applied?

#include "engine/TEVBook.h"
#include "engine/TEVItem.h"
#include "engine/TMextremeSide.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <gtest/gtest.h>

#include <vector>

namespace fb::test {

// The book holds exactly one item for every segment with students and none for one
// without, for every group one, and the subject records list the segments' items in side order.
inline void expectBookStructureMatchesModel(const TInst &inst)
{
    int segmentsWithStudents = 0;
    for (const auto &subject : *inst.MSubjects()) {
        for (TMextremeKind side : kMextremeSides) {
            std::vector<TEVMexpara *> expected;
            for (const auto &m : *subject->MextremeSide(side)->Mexparas()) {
                SCOPED_TRACE(m->Title().toStdString());
                EXPECT_EQ(m->EV() != nullptr, m->NOA() > 0);
                if (m->EV()) {
                    EXPECT_EQ(m->EV()->Mexpara(), m.get());
                    expected.push_back(m->EV());
                    ++segmentsWithStudents;
                }
            }
            EXPECT_EQ(inst.EVBook()->MSubject(subject->Index())->MextremeHLSides[side], expected);
        }
    }
    int groups = 0;
    for (const auto &san : *inst.Sans()) {
        ASSERT_NE(san->EV(), nullptr);
        EXPECT_EQ(san->EV()->San(), san.get());
        ++groups;
    }
    int mexparaItems = 0, sanItems = 0;
    for (const auto &item : inst.EVBook()->Items()) {
        mexparaItems += item->kind() == TEVItem::Kind::Mexpara ? 1 : 0;
        sanItems += item->kind() == TEVItem::Kind::San ? 1 : 0;
    }
    EXPECT_EQ(mexparaItems, segmentsWithStudents);
    EXPECT_EQ(sanItems, groups);
}

// Every student's group flags, in group order, say whether it is a member.
inline void expectFlagsMatchMembers(const TInst &inst)
{
    for (const auto &s : *inst.Students()) {
        ASSERT_EQ(int(s->Sans().size()), inst.Sans()->Count());
        for (const auto &san : *inst.Sans())
            EXPECT_EQ(s->Sans()[std::size_t(san->Index())].Agree, san->SanInfo().Contains(s.get()))
                << "student " << s->SN1() << " group " << san->Index();
    }
}

struct ItemFigures {
    int settled;
    std::vector<int> counts;
    std::vector<double> values;  // accumulations of counting items
    double evaluation;
    bool operator==(const ItemFigures &) const = default;
};

inline std::vector<ItemFigures> figuresOf(const TInst &inst)
{
    std::vector<ItemFigures> out;
    for (const auto &item : inst.EVBook()->Items()) {
        const auto *counting = dynamic_cast<const TEV班积序列 *>(item.get());
        out.push_back({item->Settled涉评人数(), item->Settled各班涉评人数Array(),
                       counting ? counting->Settled各班积数Array() : std::vector<double>{}, item->Evaluation()});
    }
    return out;
}

// The book's figures equal those of settling the current division afresh. Leaves the book
// recounted (the same figures when the check passes).
inline void expectFiguresMatchPlacement(TInst &inst)
{
    const std::vector<ItemFigures> now = figuresOf(inst);
    const double evaluation = inst.EVBook()->Evaluation();
    TEVBook &book = *inst.EVBook();
    book.Reset();
    for (const auto &s : *inst.Students()) {
        if (s->SettledBan())
            book.DoOnSettleStudentToBan(*s, s->SettledBan()->Index());
    }
    book.CalcEvaluation();
    const std::vector<ItemFigures> fresh = figuresOf(inst);
    ASSERT_EQ(now.size(), fresh.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        EXPECT_EQ(now[i].settled, fresh[i].settled);
        EXPECT_EQ(now[i].counts, fresh[i].counts);
        EXPECT_EQ(now[i].values, fresh[i].values);
        EXPECT_EQ(now[i].evaluation, fresh[i].evaluation);
    }
    EXPECT_EQ(evaluation, book.Evaluation());
}

} // namespace fb::test
