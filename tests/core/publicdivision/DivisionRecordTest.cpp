/*
 * A small task is divided for real and turned into a JSON record, which is then read back and
 * compared. Each test starts from its own fresh division, so edits in one cannot reach another.
 * The record goes through bytes on its way to the reader, and the checks compare it with the
 * version, the task fingerprint and the result of a later run.
 */
#include "publicdivision/DivisionRecord.h"
#include "publicdivision/PublicRun.h"
#include "publicdivision/RecordCheck.h"

#include "common/Progress.h"
#include "model/TInst.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace fb::publicdivision {
namespace {

const QString kVersion = QStringLiteral("9.9.9");

struct Divided {
    std::unique_ptr<TInst> inst;
    PublicRunOutcome outcome;
    QJsonObject record;
};

// Version, draw and time stamp are fixed, so a record does not depend on the clock or the local
// time zone. Both optional results are dereferenced unchecked, so the draw text must parse and the
// run must succeed.
Divided divided()
{
    Divided d;
    d.inst = test::variedTask(2, 60, 3, pvs计数);
    NullProgress progress;
    CancelToken cancel;
    d.outcome = *runPublicDivision(*d.inst, *parseDrawNumbers(QStringLiteral("5,9")), kVersion, progress, cancel);
    d.record = buildDivisionRecord(*d.inst, d.outcome.division, {{QStringLiteral("classes"), 3}}, kVersion,
                                   QDateTime::fromSecsSinceEpoch(1800000000, QTimeZone::utc()));
    return d;
}

TEST(DivisionRecord, HoldsTheDrawTheClassesAndTheBalance)
{
    const Divided d = divided();
    auto read = readRecord(recordBytes(d.record));
    ASSERT_TRUE(read) << read.message().toStdString();
    EXPECT_EQ(recordDraw(*read).joined(), QStringLiteral("5,9"));
    EXPECT_EQ(read->value("fingerprints").toObject().value("result").toString(),
              QString::fromLatin1(d.outcome.division.result.toHex()));
    const auto members = recordClassMembers(*read);
    ASSERT_EQ(members.size(), 3u);
    // The sum over the 3 classes catches a lost student, but not one lost while another is listed
    // twice.
    std::size_t total = 0;
    for (const auto &m : members)
        total += m.size();
    EXPECT_EQ(total, 60u);
    EXPECT_FALSE(read->value("balance").toObject().value("rows").toArray().isEmpty());
    EXPECT_FALSE(read->value("balance").toObject().value("serpentine").toArray().isEmpty());
    EXPECT_EQ(read->value("draw").toObject().value("class_order").toArray().size(), 3);
}

TEST(DivisionRecord, AnEditedRecordIsDamaged)
{
    const Divided d = divided();
    QJsonObject edited = QJsonDocument::fromJson(recordBytes(d.record)).object();
    QJsonObject draw = edited.value("draw").toObject();
    // Only 5,9 becomes 5,8. The text is still valid JSON with the same fields, so the refusal has
    // to come from the contents.
    draw.insert("numbers", QJsonArray{5, 8});
    edited.insert("draw", draw);
    auto read = readRecord(QJsonDocument(edited).toJson());
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.message().startsWith(QStringLiteral("记录已损坏")));
    // Text that does not parse and JSON of a foreign format are refused as well; their messages
    // are left open here.
    EXPECT_FALSE(readRecord("{not json"));
    EXPECT_FALSE(readRecord("{\"format\":\"x\"}"));
}

TEST(RecordCheck, NamesTheFirstDifference)
{
    const Divided d = divided();
    const TaskFingerprint same = d.outcome.division.fingerprint;
    EXPECT_EQ(checkBeforeDivision(d.record, kVersion, same), CheckOutcome::Same);
    EXPECT_EQ(checkResult(d.record, d.outcome.division.result), CheckOutcome::Same);
    EXPECT_EQ(checkBeforeDivision(d.record, QStringLiteral("1.0.0"), same), CheckOutcome::OtherVersion);
    // Each copy differs from the record in one part only, and its task hash stays equal, so the
    // check has to compare the parts to name the cause. Flipping the lowest bit changes the byte
    // whatever its value; the cast is needed because ^ yields an int.
    TaskFingerprint list = same;
    list.list[0] = char(list.list[0] ^ 1);
    EXPECT_EQ(checkBeforeDivision(d.record, kVersion, list), CheckOutcome::ListChanged);
    TaskFingerprint settings = same;
    settings.settings[0] = char(settings.settings[0] ^ 1);
    EXPECT_EQ(checkBeforeDivision(d.record, kVersion, settings), CheckOutcome::SettingsChanged);
    EXPECT_EQ(checkResult(d.record, QByteArray(32, '\0')), CheckOutcome::ResultDiffers);
    EXPECT_EQ(checkOutcomeText(CheckOutcome::Same), QStringLiteral("结果一致"));
}

} // namespace
} // namespace fb::publicdivision
