/*
 * Converts between the rows the store reads and writes and the objects the engine works with. The
 * loaders fetch through Server, copy field by field into the core's own record types and let the
 * target object (settings, rule book, manager) check or take the result; the savers go the other
 * way. Nothing is cached here, so each call goes to the store again. A failed fetch returns its
 * status before the target object is touched.
 */
#include "storage/CoreAdapters.h"

#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "model/EngineSettingFields.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"
#include "names/UsualReadings.h"
#include "names/ZiYinManager.h"

#include <optional>
#include <variant>

namespace fb::storage {

Result<EngineSettings> loadEngineSettings(const Server &server, const UserInfo &user)
{
    auto settings = server.TryLoadEngineSettings(user.UserCode);
    if (!settings)
        return settings.status();
    // The login record's copies come first: the windows change them there as they save them.
    for (const EngineSettingField &f : engineSettingFields())
        if (f.loginRecord)
            std::visit([&](auto member) { (*settings).*member = user.engine.*member; }, f.member);
    // Checked after the login record's copies are laid over the row, so a bad value from either
    // source is caught.
    if (Status ok = settings->validate(); !ok)
        return ok;
    return settings;
}

Status loadRuleBook(const Server &server, TFNMRuleBook &book)
{
    auto rows = server.LoadRulesFromDB();
    if (!rows)
        return rows.status();
    QList<fb::FNMRuleRow> coreRows;
    coreRows.reserve(rows->size());
    for (qsizetype i = 0; i < rows->size(); ++i) {
        const auto &r = rows->at(i);
        // The first field is the row's place in the loaded list, counted from 0. saveRuleBook
        // stores no such number, so the order in which it hands over the rows has to carry it.
        coreRows.append({int(i), r.Flag, r.FlagPos, r.DefaultFieldKind, r.NoFlagWhenNotXBWB, r.Enabled});
    }
    return book.loadFromRows(coreRows);
}

Status saveRuleBook(const Server &server, const TFNMRuleBook &book)
{
    QList<storage::FNMRuleRow> rows;
    for (const fb::FNMRuleRow &r : book.toRows())
        rows.append({r.Flag, r.FlagPos, r.DefaultFieldKind, r.NoFlagWhenNotXBWB, r.Enabled});
    return server.UpdateRulesToDB(rows);
}

Result<TMarkWarningSetting> loadMarkWarning(const Server &server, const QString &userCode)
{
    auto values = server.LoadMarkWarningSetting(userCode);
    if (!values)
        return values.status();
    return TMarkWarningSetting(values->LowMarkWarning, values->LowMarkCordon, values->HighMarkWarning,
                               values->HighMarkCordon);
}

Status saveMarkWarning(const Server &server, const QString &userCode, const TMarkWarningSetting &setting)
{
    return server.UpdateMarkWarningSetting(userCode, {setting.LowMarkWarning(), setting.LowMarkCordon(),
                                                      setting.HighMarkWarning(), setting.HighMarkCordon()});
}

Status loadUsualReadings(const Server &server, T字音Manager &manager)
{
    auto rows = server.TryLoad多音字常用音FromDB();
    if (!rows)
        return rows.status();
    QList<UsualReadingRecord> records;
    records.reserve(rows->size());
    for (const UsualReadingRow &r : *rows)
        records.append({r.HC, r.作姓常用音, r.作名常用音});
    return manager.loadFromRecords(records);
}

Status saveUsualReadings(const Server &server, const T字音Manager &manager)
{
    QList<UsualReadingRow> rows;
    for (const UsualReadingRecord &r : manager.toRecords())
        rows.append({r.HC, r.作姓常用音, r.作名常用音});
    return server.TrySave多音字常用音ToDB(rows);
}

RegistrationOutcome registerNewInst(const Server &server, const QString &userCode, TInst &inst,
                                    ProgressSink &progress, const CancelToken *cancel)
{
    TaskRegistration task{userCode, inst.TaskBrief(), inst.TrackCount(), PBStyleToString(inst.PBStyle()),
                          PVStyleToString(inst.PVStyle()), inst.XingmingYinEnabled()};
    QStringList names;
    QList<std::optional<double>> marks;
    const TMSubject *total = inst._总分MSubject();
    // With a total subject, each student adds exactly one entry to both lists, std::nullopt for a
    // missing mark, so name i and mark i belong together. Without one, marks stays empty while
    // names is full.
    for (const auto &s : *inst.Students()) {
        names.append(s->Xingming());
        if (total) {
            const TStudentMSubject &m = s->MSubjects()[std::size_t(total->Index())];
            marks.append(m.MarkIsNull ? std::nullopt : std::optional<double>(m.MarkValue));
        }
    }
    RegistrationOutcome outcome =
        server.TrySaveNewInstToDB(task, Roster::namesAndMarks(names, marks), progress, cancel, &inst);
    // The ID is set only once the store reports success, so a failed or cancelled registration
    // leaves the task as it was and it can be tried again.
    if (outcome.status.isOk())
        inst.SetID(outcome.InstID);
    return outcome;
}

} // namespace fb::storage
