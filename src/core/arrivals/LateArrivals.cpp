/*
 * Places students who arrive after a division into the classes that already exist, without moving
 * anyone settled there. readNewcomerList imports a workbook as a small task of its own, and
 * newcomerRecords turns that task's students into text records laid out in the divided task's
 * column order. placeLateArrivals then decodes the divided task twice with those records appended:
 * one copy is run by the engine with the earlier students held, the other takes over the classes
 * found and becomes the result. The two copies share student indexes, which is why groups travel
 * between them as index lists and not as pointers.
 */
#include "arrivals/LateArrivals.h"

#include "common/Progress.h"
#include "engine/EVAttainable.h"
#include "engine/HomonymSans.h"
#include "engine/KeepTogether.h"
#include "engine/TEVBook.h"
#include "import/NewTaskBuilder.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TJu.h"
#include "model/TMSubject.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"
#include "import/FieldTyping.h"
#include "model/TaskSnapshot.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace fb {
namespace {

QString markText(double mark)
{
    // The C locale keeps the decimal point whatever the system language, and the shortest form
    // reads back as the same double: 92.5 becomes "92.5".
    return QLocale::c().toString(mark, 'g', QLocale::FloatingPointShortest);
}

int noteIndex(const TInst &task, const QString &name)
{
    // The first column of that name wins. Callers treat −1 differently: an error for a group
    // column, an empty value for a newcomer's note.
    for (int i = 0; i < task.Notes()->Count(); ++i)
        if (task.Notes()->at(i)->Name() == name)
            return i;
    return -1;
}

std::vector<int> classSizes(const TInst &task)
{
    std::vector<int> sizes;
    for (const auto &ban : *task.Bans())
        sizes.push_back(ban->Students().Count());
    return sizes;
}

int sizeGap(const std::vector<int> &sizes)
{
    // Without classes minmax_element returns the end iterator, which must not be dereferenced.
    // Sizes 40, 43, 41 give 3.
    if (sizes.empty())
        return 0;
    const auto [lo, hi] = std::minmax_element(sizes.begin(), sizes.end());
    return *hi - *lo;
}

// The members' indexes, for comparing groups of two tasks built from the same records.
QSet<int> indexesOf(const TStudentList &members)
{
    QSet<int> out;
    for (const TStudent *s : members)
        out.insert(s->Index());
    return out;
}

template <class Groups>
bool columnMakesGroups(const TInst &task, int note, const Groups &groups)
{
    // With no groups the loop at the end would have nothing to refute, and every column holding a
    // repeated value would count as their source.
    if (groups.Count() == 0)
        return false;
    // Sets of index sets make the comparison independent of member order. Groups {0,3} and {5,6}
    // match a column whose equal values join 0 with 3 and 5 with 6; if 7 shared the value of 5 and
    // 6, the set {5,6} would not be found and the column is refused.
    QSet<QSet<int>> byValue;
    for (const auto &[value, members] : groupsByNote(task, note))
        if (members.Count() > 1)
            byValue.insert(indexesOf(members.Members()));
    if (byValue.isEmpty())
        return false;
    for (const auto &g : groups)
        if (!byValue.contains(indexesOf(g->Members())))
            return false;
    return true;
}

// A group that holds a newcomer (index ≥ firstNewcomer).
bool holdsNewcomer(const TStudentList &members, int firstNewcomer)
{
    return std::any_of(members.begin(), members.end(), [&](const TStudent *s) { return s->Index() >= firstNewcomer; });
}

// The groups the newcomers bring, as member indexes: value groups of the group columns
// that hold a newcomer, and sound-alike sets that do. Computed once, on the placement task,
// and made the same way on the result.
struct NewGroups {
    // Positions in the student list, earlier students included, so a newcomer joining two siblings
    // gives all three indexes.
    std::vector<std::vector<int>> together;
    std::vector<std::vector<int>> apart;
};

std::vector<int> indexList(const TStudentList &members)
{
    std::vector<int> out;
    for (const TStudent *s : members)
        out.push_back(s->Index());
    return out;
}

// Collects the groups without leaving any in the task: column groups are only read, and
// sound-alike sets are added by the engine, copied out and removed again. applyNewGroups makes
// them afterwards, in this task and in the result alike.
Result<NewGroups> findNewGroups(TInst &task, int firstNewcomer, const QStringList &together, const QStringList &apart,
                                bool homonyms, QStringList &notices)
{
    NewGroups groups;
    const auto byColumn = [&](const QStringList &columns, std::vector<std::vector<int>> &out) -> Status {
        for (const QString &column : columns) {
            const int note = noteIndex(task, column);
            if (note < 0)
                return Status::error(QStringLiteral("任务中没有列“%1”").arg(column));
            // A value held by one student makes no group, and one shared by earlier students alone
            // is skipped because no newcomer changes it.
            for (const auto &[value, members] : groupsByNote(task, note))
                if (members.Count() > 1 && holdsNewcomer(members.Members(), firstNewcomer))
                    out.push_back(indexList(members.Members()));
        }
        return Status::ok();
    };
    if (Status s = byColumn(together, groups.together); !s)
        return s;
    if (Status s = byColumn(apart, groups.apart); !s)
        return s;
    if (homonyms && task.XingmingYinEnabled()) {
        // The sets up to this count are the task's own and must survive; the loop below relies on
        // applyHomonymSans appending its sets after them.
        const int before = task.Sans()->Count();
        auto added = applyHomonymSans(task);
        if (!added)
            return added.status();
        // Earlier students whose names were left out are not reported, since the notices concern
        // the newcomers.
        for (const HWCheckRejection &r : added->leftOut)
            if (r.studentIndex >= firstNewcomer)
                notices << QStringLiteral("新生 %1 的读音无法识别，未参与同名同音检查").arg(r.name);
        // Only the sets a newcomer is in are new; the others were the task's own choice.
        while (task.Sans()->Count() > before) {
            // Taking the last set each time keeps the positions of the earlier ones unchanged.
            // Sets with a newcomer are removed too, as applyNewGroups would otherwise add them a
            // second time.
            TSan *san = task.Sans()->at(task.Sans()->Count() - 1);
            if (holdsNewcomer(san->Members(), firstNewcomer))
                groups.apart.push_back(indexList(san->Members()));
            task.Sans()->Remove(san);
        }
    }
    return groups;
}

// Makes the groups in `task`: a keep-together set grows the earlier group it contains (a
// twin joining its siblings), else it is added; keep-apart sets are added.
std::pair<int, int> applyNewGroups(TInst &task, const NewGroups &groups)
{
    // Indexes are resolved against the given task, so each copy gets groups made of its own
    // student objects.
    const auto infoOf = [&](const std::vector<int> &members) {
        TSanInfo info;
        for (int m : members)
            info.Add(task.Students()->at(m));
        return info;
    };
    for (const auto &members : groups.together) {
        const TSanInfo info = infoOf(members);
        // An earlier group is grown when all its members are in the new set: {2,5} becomes
        // {2,5,40} for the set {2,5,40}. A group {2,6} is not contained in it and stays as it is.
        TJu *grown = nullptr;
        for (const auto &ju : *task.Jus())
            if (std::all_of(ju->Members().begin(), ju->Members().end(),
                            [&](const TStudent *s) { return info.Contains(s); }))
                grown = ju.get();
        if (grown)
            grown->DoChange(info);
        else
            task.Jus()->Add(info);
    }
    for (const auto &members : groups.apart)
        task.Sans()->Add(infoOf(members));
    // Counts the sets handled, whether an earlier group was grown or a new one added.
    return {int(groups.together.size()), int(groups.apart.size())};
}

// The newcomers' columns typed as the task's fields of the same name, so that a 特长 the
// task took as a category is one here too whatever the rule book would say.
void typeLikeTask(FieldTyping &typing, const TInst &task)
{
    for (int i = 0; i < typing.count(); ++i) {
        const QString title = typing.at(i).XLSColumnName.trimmed();
        // Stays empty when the task has no field of this title, and the column then keeps the kind
        // it already had. When several fields share the title the last match counts, so a note
        // goes before a division subject and that before a mark subject.
        std::optional<TStudentFieldKind> kind;
        for (const auto &s : *task.MSubjects())
            if (s->Name() == title && s->MSubjectKind() == mskDK)
                kind = sfkMSubjectDK;
        for (const auto &d : *task.DSubjects())
            if (d->Name() == title)
                kind = sfkDSubject;
        for (const auto &n : *task.Notes())
            if (n->Name() == title)
                kind = sfkNote;
        if (kind && typing.at(i).Kind != kind) {
            // The field also takes the trimmed title as its name, because newcomerRecords matches
            // fields by exact name.
            typing.setKind(i, kind);
            (void)typing.setName(i, title);
        }
    }
}

} // namespace

// Works from the groups the task really has, not from column names. The keep-together test comes
// first, so a column is listed on one side at most.
std::pair<QStringList, QStringList> groupColumnsOf(const TInst &task)
{
    std::pair<QStringList, QStringList> columns;
    for (int n = 0; n < task.Notes()->Count(); ++n) {
        if (columnMakesGroups(task, n, *task.Jus()))
            columns.first << task.Notes()->at(n)->Name();
        else if (columnMakesGroups(task, n, *task.Sans()))
            columns.second << task.Notes()->at(n)->Name();
    }
    return columns;
}

// Maps each column of the task to the newcomers' field of the same name first, then builds the
// records through these maps. The maps follow the task's column order, and so do the marks,
// divisions and notes of each record.
Result<std::vector<StudentRecord>> newcomerRecords(const TInst &task, const TInst &newcomers, QStringList &ignored)
{
    QStringList missing;
    std::vector<int> markFrom;  // per mark subject of `task`: the newcomers' subject, −1 computed
    for (const auto &subject : *task.MSubjects()) {
        int from = -1;
        // Only subjects of kind mskDK must be in the list. The others keep −1 and get an empty
        // mark in the record.
        if (subject->MSubjectKind() == mskDK) {
            for (const auto &n : *newcomers.MSubjects())
                if (n->Name() == subject->Name() && n->MSubjectKind() == mskDK)
                    from = n->Index();
            if (from < 0)
                missing << subject->Name();
        }
        markFrom.push_back(from);
    }
    std::vector<int> divisionFrom;
    for (const auto &subject : *task.DSubjects()) {
        int from = -1;
        for (const auto &n : *newcomers.DSubjects())
            if (n->Name() == subject->Name())
                from = n->Index();
        if (from < 0)
            missing << subject->Name();
        divisionFrom.push_back(from);
    }
    // A note column the newcomers lack stays empty for them: notes are not balanced.
    std::vector<int> noteFrom;
    for (const auto &note : *task.Notes())
        noteFrom.push_back(noteIndex(newcomers, note->Name()));
    // Reported after all columns were looked up, so that one message names everything the list
    // lacks.
    if (!missing.isEmpty())
        return Status::error(QStringLiteral("新生名单缺少任务中的列：%1").arg(missing.join(QStringLiteral("、"))));

    // Looks through all three kinds of field, so a column the task has under another kind is not
    // reported as unknown.
    const auto known = [&](const QString &name) {
        return std::any_of(task.MSubjects()->begin(), task.MSubjects()->end(),
                           [&](const auto &s) { return s->Name() == name; })
            || std::any_of(task.DSubjects()->begin(), task.DSubjects()->end(),
                           [&](const auto &s) { return s->Name() == name; })
            || noteIndex(task, name) >= 0;
    };
    ignored.clear();
    for (const auto &s : *newcomers.MSubjects())
        if (s->MSubjectKind() == mskDK && !known(s->Name()))
            ignored << s->Name();
    for (const auto &s : *newcomers.DSubjects())
        if (!known(s->Name()))
            ignored << s->Name();
    for (const auto &n : *newcomers.Notes())
        if (!known(n->Name()))
            ignored << n->Name();

    std::vector<StudentRecord> records;
    for (const auto &s : *newcomers.Students()) {
        StudentRecord r;
        r.bwk = BWKToString(s->BWK());
        // A wanted class of 0 or less means none and is written as empty text, not as "0".
        r.wantBan = s->WantBanSN1() > 0 ? QString::number(s->WantBanSN1()) : QString();
        r.xingming = s->Xingming();
        r.xingmingYin = s->XingmingYin();
        for (int from : markFrom) {
            const TStudentMSubject *mark = from >= 0 ? &s->MSubjects().at(std::size_t(from)) : nullptr;
            // A missing mark stays empty; writing 0 would turn it into a real mark.
            r.marks << (mark && !mark->MarkIsNull ? markText(mark->MarkValue) : QString());
        }
        // No test for −1 is needed here: a division subject without a match has already ended the
        // function with an error.
        for (int from : divisionFrom)
            r.divisions << s->DSubjects().at(std::size_t(from)).DivisionedItemAsString;
        for (int from : noteFrom)
            r.notes << (from >= 0 ? s->Notes().at(std::size_t(from)).Value : QString());
        records.push_back(std::move(r));
    }
    return records;
}

Result<NewcomerList> readNewcomerList(const TInst &task, const QString &workbook, const QString &sheet,
                                      const NewcomerImport &account, ProgressSink &progress,
                                      const CancelToken &cancel)
{
    // The imported task serves only this call; what is returned is records and notices.
    TInstManager manager;
    TInst *list = manager.NewInst(task.Settings());
    list->SetTrackCount(task.TrackCount());
    NewTaskBuilder builder(list, account.ruleBook, account.markWarning, account.ziYin);
    if (Status s = builder.selectFile(workbook); !s)
        return s;
    if (!sheet.isEmpty()) {
        const int index = sheetIndexOf(sheet, builder.sheetNames());
        // Sheet indexes start at 1, so anything lower means the sheet was not found, and the
        // message lists those the workbook has.
        if (index < 1)
            return Status::error(QStringLiteral("工作簿 %1 中没有工作表 %2（有：%3）")
                                     .arg(workbook, sheet, builder.sheetNames().join(QStringLiteral("、"))));
        if (Status s = builder.selectSheet(index); !s)
            return s;
    }
    // Has to come before importData, so that the rows are read with the task's kinds.
    typeLikeTask(builder.typing(), task);
    auto imported = builder.importData(progress, cancel);
    if (!imported)
        return imported.status();
    NewcomerList out;
    out.notices = builder.importNotices();
    // When the checks left texts of their own, these replace the status message, as they tell the
    // user which entries to look at.
    if (Status s = builder.createTask({false, false}); !s)
        return builder.checkErrorText().isEmpty()
                   ? s
                   : Status::error(QStringLiteral("请检查以下信息：\n  ") + builder.checkErrorText().join(QStringLiteral("\n  ")));
    QStringList ignored;
    auto records = newcomerRecords(task, *list, ignored);
    if (!records)
        return records.status();
    if (!ignored.isEmpty())
        out.notices << QStringLiteral("任务中没有这些列，未采用：%1").arg(ignored.join(QStringLiteral("、")));
    out.records = std::move(*records);
    return out;
}

Result<LateArrivalOutcome> placeLateArrivals(const TInst &task, const std::vector<StudentRecord> &newcomers,
                                             const LateArrivalOptions &options, RandomSource &random,
                                             ProgressSink &progress, const CancelToken &cancel)
{
    using Out = Result<LateArrivalOutcome>;
    if (!task.Executed())
        return Out::error(QStringLiteral("任务尚未分班：新生只能加入已分好的班级"));
    if (newcomers.empty())
        return Out::error(QStringLiteral("新生名单中没有学生"));
    // Also the index of the first newcomer, because the added records follow the task's students.
    const int earlier = task.Students()->Count();
    std::vector<int> classOf;
    for (const auto &s : *task.Students()) {
        // Every earlier student needs a class: classOf is read by student position below, both for
        // the presets and for the final settling.
        if (!s->SettledBan())
            return Out::error(QStringLiteral("第%1名 %2 不在任何班级，任务的分班不完整").arg(s->SN1()).arg(s->Xingming()));
        classOf.push_back(s->SettledBan()->SN1());
    }

    LateArrivalOutcome outcome;
    outcome.sizesBefore = classSizes(task);
    outcome.evaluationBefore = attainableEvaluation(*task.EVBook());
    // Both copies are decoded from these bytes, which leaves the caller's task untouched and gives
    // a student the same index in each.
    const QByteArray bytes = encodeTask(task);

    // The placement: every earlier student preset to the class it is in.
    TaskAdditions held{newcomers, [&](int i, StudentRecord &r) {
                           // A student at index 4 who sits in class 3 gets the forced preset with
                           // wanted class "3", so the run cannot move them. These presets exist in
                           // the placement copy only.
                           r.bwk = BWKToString(bwkForced);
                           r.wantBan = QString::number(classOf[std::size_t(i)]);
                       }};
    auto placement = decodeTaskAdding(bytes, held);
    if (!placement)
        return Out::error(QStringLiteral("新生名单无法读入：%1").arg(placement.message()));
    QStringList together = options.togetherColumns;
    QStringList apart = options.apartColumns;
    // The task's own columns are used only when neither list was given. Naming columns for one
    // kind alone leaves the other kind without any.
    if (together.isEmpty() && apart.isEmpty())
        std::tie(together, apart) = groupColumnsOf(task);
    auto groups = findNewGroups(**placement, earlier, together, apart, options.homonyms, outcome.notices);
    if (!groups)
        return groups.status();
    applyNewGroups(**placement, *groups);
    // Checked once the new groups are in and before the run, so that a group that cannot be kept
    // together fails early.
    if (Status s = KeepTogether::Check(**placement); !s)
        return s;

    auto report = (*placement)->Execute(task.Settings().轮回上限(), random, progress, cancel);
    if (!report)
        return report.status();
    outcome.report = *report;
    for (int i = earlier; i < (*placement)->Students()->Count(); ++i)
        outcome.newcomerClasses.push_back((*placement)->Students()->at(i)->SettledBan()->SN1());

    // The result: the same records with the earlier students' own presets, everyone in the
    // class the placement gave.
    auto result = decodeTaskAdding(bytes, TaskAdditions{newcomers, {}});
    if (!result)
        return Out::error(QStringLiteral("新生名单无法读入：%1").arg(result.message()));
    // The indexes found on the placement copy are valid here too. The counts are taken from this
    // call, since this is the task handed back.
    std::tie(outcome.togetherGroups, outcome.apartGroups) = applyNewGroups(**result, *groups);
    TInst &done = **result;
    for (int i = 0; i < done.Students()->Count(); ++i) {
        // With 100 earlier students, index 102 takes the class of newcomer 2. Class numbers start
        // at 1 and positions in Bans at 0, hence the subtraction below.
        const int sn1 = i < earlier ? classOf[std::size_t(i)] : outcome.newcomerClasses[std::size_t(i - earlier)];
        done.Students()->at(i)->SettleTo(done.Bans()->at(sn1 - 1), false);
    }
    // The result is never run through Execute, so its evaluation has to be calculated here, after
    // the last student is settled and before it is read.
    done.EVBook()->CalcEvaluation();
    done.RestoreExecuted();
    outcome.evaluationAfter = attainableEvaluation(*done.EVBook());
    outcome.sizesAfter = classSizes(done);
    // The limit is not handed to the engine; exceeding it adds a notice and the placement still
    // stands. With a limit of 2, sizes 40 and 43 are reported, 40 and 42 are not.
    if (const int gap = sizeGap(outcome.sizesAfter); gap > options.maxSizeGap)
        outcome.notices << QStringLiteral("班级人数相差 %1 人，超过限度 %2 人（补录前已相差 %3 人）")
                               .arg(gap)
                               .arg(options.maxSizeGap)
                               .arg(sizeGap(outcome.sizesBefore));
    outcome.task = std::move(*result);
    return outcome;
}

} // namespace fb
