// The child of the interrupted-save test: saves one large task over and over, each round
// with a brief "round N" and one more exchange, and prints "saved N" after each save. The
// parent kills it at some moment and then reads what the store holds.
//
//     storage_task_save_child USER INSTID
// The store comes from FB_CHILD_ENGINE (sqlite|postgresql), FB_CHILD_SQLITE, FB_CHILD_HOST,
// FB_CHILD_PORT, FB_CHILD_DATABASE, FB_CHILD_USER and PGPASSWORD.

#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "storage/Server.h"
#include "support/TaskBuilder.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: storage_task_save_child USER INSTID\n");
        return 2;
    }
    using namespace fb;
    storage::DbConfig config;
    const bool sqlite = qEnvironmentVariable("FB_CHILD_ENGINE") == QStringLiteral("sqlite");
    config.engine = sqlite ? storage::DbEngine::SQLite : storage::DbEngine::PostgreSQL;
    config.sqlitePath = qEnvironmentVariable("FB_CHILD_SQLITE");
    config.host = qEnvironmentVariable("FB_CHILD_HOST");
    config.port = qEnvironmentVariableIntValue("FB_CHILD_PORT");
    config.database = qEnvironmentVariable("FB_CHILD_DATABASE");
    config.user = qEnvironmentVariable("FB_CHILD_USER");
    const storage::Server server(config);
    const QString user = QString::fromLocal8Bit(argv[1]);
    const QString id = QString::fromLocal8Bit(argv[2]);

    auto inst = test::variedTask(17, 4000, 40, pvs计数);
    std::vector<int> classOf;
    for (int i = 0; i < inst->Students()->Count(); ++i)
        classOf.push_back(i % inst->TrackCount());
    test::settleAll(*inst, classOf);
    for (int round = 1;; ++round) {
        TStudent *a = inst->Students()->at(round % 40);
        TStudent *b = inst->Students()->at(round % 40 + 41);
        if (a->SettledBan() != b->SettledBan())
            a->ExchangeWithAnother(b);
        inst->SetTaskBrief(QStringLiteral("round %1").arg(round));
        const Status saved = server.saveTask(user, id, *inst);
        if (!saved) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(saved.message()));
            return 1;
        }
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}
