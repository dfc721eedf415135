/*
 * Builds what application tests run on: a folder tree with its own settings file and database
 * path, contexts opened on them, and sample tasks with repeatable data. The constructor comes
 * first, because it saves the database path that each later context reads back from the settings
 * file. Contexts are independent objects that meet in that stored data. The free functions below
 * fill a task inside the caller's manager, either from generated records or by importing a sample
 * workbook. Apart from the import, which reports its error to the caller, a failed step that is
 * checked ends the process through qFatal.
 */
#include "AppTestEnv.h"

#include "engine/TentativeSchemes.h"
#include "import/NewTaskBuilder.h"
#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "model/RandomSource.h"
#include "model/StudentRecordSource.h"
#include "names/ZiYinManager.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TMSubject.h"
#include "model/TStudentFieldInfo.h"
#include "storage/LocalSettingsFile.h"
#include "storage/Server.h"
#include "storage/ServerSettings.h"

#include <QDir>
#include <QFile>

namespace fb::app::test {

AppTestEnv::AppTestEnv(bool withProgramFiles)
{
    // The folders must exist before the copies and the settings file below, since QFile::copy does
    // not create missing folders.
    QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    QDir(m_dir.path()).mkpath(QStringLiteral("share/quenorfb"));
    if (withProgramFiles) {
        QFile::copy(QStringLiteral(FB_SOURCE_DIR "/data/app/Welcome.html"), dataDir() + QStringLiteral("Welcome.html"));
        QFile::copy(QStringLiteral(FB_SOURCE_DIR "/data/templates/RETTMP"), dataDir() + QStringLiteral("RETTMP"));
    }
    storage::LocalSettingsFile settings(settingsPath());
    storage::LocalInfoFBServer server;
    server.Database = databasePath();
    const Status saved = settings.SaveServer(server);
    if (!saved)
        qFatal("AppTestEnv: %s", qUtf8Printable(saved.message()));
}

ProgramFiles AppTestEnv::files() const
{
    return ProgramFiles::forProgram(exeDir() + QStringLiteral("QuenorFBTest"));
}

StartupOptions AppTestEnv::startupOptions() const
{
    StartupOptions options;
    options.files = files();
    options.settingsPath = settingsPath();
    options.instanceLockFolder = lockFolder();
    options.runUpdateStep = true;  // no version address is configured: the step is skipped
    options.introTickMs = 5;
    return options;
}

// Each call loads the settings afresh and opens a new Server from their FBS part, so a test can
// make a second context to look at what an earlier one stored.
std::unique_ptr<AppContext> AppTestEnv::makeContext() const
{
    auto context = std::make_unique<AppContext>(files(), std::make_unique<storage::LocalSettingsFile>(settingsPath()));
    const auto basic = context->Settings().LoadLocalSettings();
    if (!basic)
        qFatal("AppTestEnv: %s", qUtf8Printable(basic.message()));
    context->SetBasic(*basic);
    context->SetServer(std::make_unique<storage::Server>(storage::dbConfigFrom(basic->FBS)));
    return context;
}

std::unique_ptr<AppContext> AppTestEnv::loggedInContext(const QString &code, const QString &password) const
{
    {
        // The inner block destroys this context and its Server before logIn opens another, so the
        // two are never alive together.
        auto context = makeContext();
        if (const Status added = context->Server()->addUser(code, password); !added)
            qFatal("AppTestEnv: %s", qUtf8Printable(added.message()));
    }
    return logIn(code, password);
}

// The user must already be in the database; a refused login ends the test process instead of
// returning null.
std::unique_ptr<AppContext> AppTestEnv::logIn(const QString &code, const QString &password) const
{
    auto context = makeContext();
    auto user = context->Server()->TryLogin(code, password);
    if (!user)
        qFatal("AppTestEnv: %s", qUtf8Printable(user.message()));
    context->SetCurrentUser(user.value());
    return context;
}

// The returned task stays in the manager. Equal arguments give equal records, because the number
// sequence restarts at each call.
TInst *buildSampleTask(TInstManager &manager, int students, int classes, const QString &brief,
                       const EngineSettings &settings)
{
    TInst *inst = manager.NewInst(settings);
    inst->SetTaskBrief(brief);
    inst->SetTrackCount(classes);
    TMSubject *chinese = inst->MSubjects()->NewItem(QStringLiteral("语文"));
    TMSubject *maths = inst->MSubjects()->NewItem(QStringLiteral("数学"));
    TDSubject *gender = inst->DSubjects()->NewItem(QStringLiteral("性别"));
    TNote *note = inst->Notes()->NewItem(QStringLiteral("备注"));
    TStudentFieldInfos &fields = *inst->StudentFieldInfos();
    fields.AddItem(sfkSN1);
    fields.AddItem(sfkXingming);
    fields.AddItem(sfkBWK);
    // Declared as a field, though no record below gives it a value.
    fields.AddItem(sfkWantBan);
    fields.AddItem(sfkSettledBan);
    fields.AddItem(sfkMSubjectDK, chinese);
    fields.AddItem(sfkMSubjectDK, maths);
    fields.AddItem(sfkDSubject, gender);
    fields.AddItem(sfkNote, note);

    static const QStringList surnames{QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"),
                                      QStringLiteral("赵"), QStringLiteral("陈"), QStringLiteral("刘")};
    static const QStringList given{QStringLiteral("明"), QStringLiteral("华"), QStringLiteral("强"),
                                   QStringLiteral("芳"), QStringLiteral("静"), QStringLiteral("伟"),
                                   QStringLiteral("磊")};
    MemoryStudentRecords records;
    // A fixed linear congruential sequence: marks look like an intake's, runs repeat.
    quint32 seed = 20260901;
    // Returns 0 to range - 1; range must be positive. The unsigned product wraps modulo 2^32 by
    // definition, and the shift drops the low bits, which repeat quickly in such a sequence. The
    // first call turns the seed into 1706933056, shifted 6667707, so next(56) gives 11 and the
    // first mark is 56.
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(range));
    };
    for (int i = 0; i < students; ++i) {
        StudentRecord r;
        // The three indexes together repeat only after 294 students, so names are distinct up to
        // there: student 0 is 张明明, student 8 is 李芳华, and student 294 is 张明明 again.
        r.xingming = surnames[i % surnames.size()] + given[(i * 3) % given.size()] + given[(i / 7) % given.size()];
        if (i == 0) {
            r.bwk = QStringLiteral("限定");
            r.wantBan = QStringLiteral("1");
        }
        // The first mark is a whole number from 45 to 100, the second runs from 40 to 100.5 in
        // steps of a half.
        r.marks = {QString::number(45 + next(56)), QString::number(40 + next(61) + next(2) * 0.5)};
        r.divisions = {i % 2 == 0 ? QStringLiteral("男") : QStringLiteral("女")};
        r.notes = {i % 5 == 0 ? QStringLiteral("住校") : QString()};
        records.append(r);
    }
    const Status made = inst->NewStudents(records);
    if (!made)
        qFatal("buildSampleTask: %s", qUtf8Printable(made.message()));
    return inst;
}

// A task with two division subjects and no mark subject, so its records leave marks empty.
TInst *buildMarklessTask(TInstManager &manager, int students, int classes, const QString &brief)
{
    TInst *inst = manager.NewInst(EngineSettings{});
    inst->SetTaskBrief(brief);
    inst->SetTrackCount(classes);
    TDSubject *gender = inst->DSubjects()->NewItem(QStringLiteral("性别"));
    TDSubject *boarding = inst->DSubjects()->NewItem(QStringLiteral("住宿"));
    TStudentFieldInfos &fields = *inst->StudentFieldInfos();
    fields.AddItem(sfkSN1);
    fields.AddItem(sfkXingming);
    fields.AddItem(sfkDSubject, gender);
    fields.AddItem(sfkDSubject, boarding);
    MemoryStudentRecords records;
    for (int i = 0; i < students; ++i) {
        StudentRecord r;
        r.xingming = QStringLiteral("学生%1").arg(i + 1);
        // In each nine students the first value is 男 for i = 0, 2, 4, 6, 8 and 女 for the other
        // four, while 是 falls on every third student; the two divisions therefore mix instead of
        // coinciding.
        r.divisions = {(i * 5) % 9 < 5 ? QStringLiteral("男") : QStringLiteral("女"),
                       i % 3 == 0 ? QStringLiteral("是") : QStringLiteral("否")};
        records.append(r);
    }
    const Status made = inst->NewStudents(records);
    if (!made)
        qFatal("buildMarklessTask: %s", qUtf8Printable(made.message()));
    return inst;
}

TInst *importSampleIntake(TInstManager &manager, int classes, QString *error)
{
    TFNMRuleBook rules;
    T字音Manager ziYin;
    // Carries the first failure through the function: each later step that can fail runs only
    // while it is still good, so its message survives to the end.
    Status ready = rules.loadFromRows(TFNMRuleBook::defaultRows());
    if (ready)
        ready = ziYin.loadFromRecords(T字音Manager::seedRecords());
    TInst *inst = manager.NewInst(EngineSettings{});
    inst->SetTrackCount(classes);
    NewTaskBuilder builder(inst, rules, TMarkWarningSetting(), ziYin);
    if (ready)
        ready = builder.selectFile(QStringLiteral(FB_SOURCE_DIR "/data/samples/intake.xlsx"));
    if (ready) {
        const Result<int> imported = builder.importData(NullProgress::instance(), CancelToken());
        ready = imported.status();
    }
    // The automatic segments of the total, from a fixed seed so the picture repeats.
    RandomSource random = RandomSource::seeded(20260901);
    builder.setMexparaGenerator(autoMexparaGenerator(random));
    if (ready)
        ready = builder.createTask({});
    // On failure `error` must not be null, and the half-built task is taken out of the manager
    // again; on success `error` is left untouched.
    if (!ready) {
        *error = ready.message();
        manager.RemoveInst(inst);
        return nullptr;
    }
    inst->SetTaskBrief(builder.autoTaskBrief());
    return inst;
}

} // namespace fb::app::test
