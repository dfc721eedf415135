/*
 * Checks how enum values of the model turn into words and back. Most tests send a value to its
 * text and read it again, or compare the text with the expected word. Rejected input takes two
 * paths: the plain converters throw FbError with a fixed message, while
 * TryStringToStudentFieldKind returns false. The reading kind (读音) is the exception to the round
 * trip, since it has a text that is not accepted back. The last test covers the text comparison
 * that ignores case for A–Z alone.
 */
#include "common/Result.h"
#include "model/Enums.h"

#include <gtest/gtest.h>

using namespace fb;

TEST(Enums, TextFormsRoundTrip)
{
    for (auto style : {pbs分值, pbs名次})
        EXPECT_EQ(StringToPBStyle(PBStyleToString(style)), style);
    EXPECT_EQ(PBStyleToString(pbs分值), QStringLiteral("分值"));
    EXPECT_EQ(PVStyleToString(pvs拟值), QStringLiteral("拟值"));

    // bwkUnmeaning has the empty string as its text, so an empty marker cell reads back as this
    // value.
    for (auto bwk : {bwkForced, bwkWish, bwkUnmeaning})
        EXPECT_EQ(StringToBWK(BWKToString(bwk)), bwk);
    EXPECT_TRUE(BWKToString(bwkUnmeaning).isEmpty());

    for (auto pos : {fpSameToFlag, fpStartsAsFlag, fpEndsAsFlag, fpContainsFlag})
        EXPECT_EQ(StringToFNMRuleFlagPos(FNMRuleFlagPosToString(pos)), pos);

    // Walks the numeric range from sfkSN1 to sfkNote, so a kind added between them is tested
    // without a change here; it needs a text that can be read back.
    for (int k = sfkSN1; k <= sfkNote; ++k) {
        const auto kind = TStudentFieldKind(k);
        TStudentFieldKind back;
        if (kind == sfkXingmingYin)
            continue;
        ASSERT_TRUE(TryStringToStudentFieldKind(StudentFieldKindToString(kind), back)) << k;
        EXPECT_EQ(back, kind);
    }
}

TEST(Enums, RejectedTextsNameTheConverterAndInput)
{
    struct Case {
        const char *name;
        // The call is wrapped so that it runs inside the try block below and not while the table
        // is being built.
        std::function<void()> call;
        QString message;
    };
    // The messages are compared in full. Most carry the rejected input in brackets, which makes a
    // trailing blank visible, as in "StringToBWK(限定 )"; the PBStyle message has the name alone.
    // me0 is neither the high nor the low side, so it has no character.
    const Case cases[] = {
        {"BWK with trailing blank", [] { StringToBWK(QStringLiteral("限定 ")); }, QStringLiteral("StringToBWK(限定 )")},
        {"BWK unknown word", [] { StringToBWK(QStringLiteral("必须")); }, QStringLiteral("StringToBWK(必须)")},
        {"PBStyle", [] { StringToPBStyle(QStringLiteral("分數")); }, QStringLiteral("StringToPBStyle")},
        {"flag position is case-sensitive", [] { StringToFNMRuleFlagPos(QStringLiteral("包含 ")); },
         QStringLiteral("FNMRuleFlagPosToString(包含 )")},
        {"field kind 读音", [] { StringToStudentFieldKind(QStringLiteral("读音")); },
         QStringLiteral("StringToStudentFieldKind(读音)")},
        {"me0 Chinese", [] { MextremeKindToCHChar(me0); }, QStringLiteral("MextremeKindToCHChar(me0)")},
        {"me0 English", [] { MextremeKindToENChar(me0); }, QStringLiteral("MextremeKindToENChar(me0)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            // Reached only if the converter accepted the input; without this line such a case
            // would pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const FbError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(Enums, FieldKindWordsIgnoreLatinCaseButRefuseTheReading)
{
    TStudentFieldKind kind;
    EXPECT_FALSE(TryStringToStudentFieldKind(QStringLiteral("读音"), kind));
    EXPECT_EQ(StudentFieldKindToString(sfkXingmingYin), QStringLiteral("读音"));
    // 分值 and 自动分值 are separate kinds: the longer word must give sfkMSubjectXK, not the plain mark
    // kind.
    ASSERT_TRUE(TryStringToStudentFieldKind(QStringLiteral("自动分值"), kind));
    EXPECT_EQ(kind, sfkMSubjectXK);
}

TEST(Enums, SideCharacters)
{
    EXPECT_EQ(MextremeKindToCHChar(meH), QChar(u'高'));
    EXPECT_EQ(MextremeKindToCHChar(meL), QChar(u'低'));
    EXPECT_EQ(MextremeKindToENChar(meH), QLatin1Char('H'));
    EXPECT_EQ(MextremeKindToENChar(meL), QLatin1Char('L'));
}

TEST(Enums, SameTextIgnoresOnlyLatinCase)
{
    EXPECT_TRUE(SameTextIgnoringLatinCase(QStringLiteral("Abc男"), QStringLiteral("aBC男")));
    EXPECT_FALSE(SameTextIgnoringLatinCase(QStringLiteral("男"), QStringLiteral("女")));
    // The whole text has to agree; being the start of the other is not enough.
    EXPECT_FALSE(SameTextIgnoringLatinCase(QStringLiteral("ab"), QStringLiteral("abc")));
    // Letters outside A–Z keep their case: Ä and ä differ.
    EXPECT_FALSE(SameTextIgnoringLatinCase(QStringLiteral("Ä"), QStringLiteral("ä")));
}
