#pragma once
// A private world for one window test: a program folder (with the welcome page and the
// export template unless asked otherwise), a settings file, an embedded store and a lock
// folder, all in one temporary directory; and small tasks built through the core, as the
// new-task wizard would build them.

#include "app/AppContext.h"
#include "app/Startup.h"

#include <QTemporaryDir>

#include <memory>

namespace fb::app::test {

class AppTestEnv {
public:
    explicit AppTestEnv(bool withProgramFiles = true);

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The program folder, ending in "/".
    QString exeDir() const { return m_dir.filePath(QStringLiteral("bin")) + QLatin1Char('/'); }
    // The program's read-only files, as installed beside bin/, ending in "/".
    QString dataDir() const { return m_dir.filePath(QStringLiteral("share/quenorfb")) + QLatin1Char('/'); }
    ProgramFiles files() const;
    QString settingsPath() const { return path(QStringLiteral("QuenorFBTest.rero")); }
    QString databasePath() const { return path(QStringLiteral("store.sqlite")); }
    QString lockFolder() const { return path(QStringLiteral("run")); }

    StartupOptions startupOptions() const;
    // A context whose settings and store are this environment's (no start-up sequence).
    std::unique_ptr<AppContext> makeContext() const;
    // A context with an account `code` / `password` made and logged in.
    std::unique_ptr<AppContext> loggedInContext(const QString &code = QStringLiteral("teacher"),
                                                const QString &password = QStringLiteral("pw1")) const;
    // A context logged in to an account made before (a later run of the program).
    std::unique_ptr<AppContext> logIn(const QString &code = QStringLiteral("teacher"),
                                      const QString &password = QStringLiteral("pw1")) const;

private:
    QTemporaryDir m_dir;
};

// A task of `students` students in `classes` classes, held by `manager`: subjects 语文 and
// 数学 with marks from a fixed pattern, the division subject 性别 (男/女 alternating) and a
// note 备注; the first student is a preset (限定) student of class 1. `settings` are the
// account values the task is made with.
TInst *buildSampleTask(TInstManager &manager, int students, int classes,
                       const QString &brief = QStringLiteral("2026级新生"),
                       const EngineSettings &settings = EngineSettings{});

// A task of `students` students in `classes` classes without any marks: the division
// subjects 性别 and 住宿 only, their values in a fixed pattern (226 students give 126 boys and
// 76 boarders: into 12 classes no count divides evenly).
TInst *buildMarklessTask(TInstManager &manager, int students, int classes,
                         const QString &brief = QStringLiteral("初一新生"));

// The sample intake (data/samples/intake.xlsx) imported into a new task of `manager` with
// the default field rules and automatic segments of the total, as the new-task wizard would;
// null with `error` set on failure.
TInst *importSampleIntake(TInstManager &manager, int classes, QString *error);

} // namespace fb::app::test
