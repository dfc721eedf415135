/*
 * Builds a separate store for each test and removes it afterwards. SetUp first settles the
 * connection data, creating a database on the PostgreSQL server where needed, then makes the
 * Server from it and brings the schema up with the built-in seeds. The query helpers bypass that
 * Server: each opens a short session of its own on the same connection data and reports trouble as
 * a test failure. Databases are created and dropped over a separate connection to the maintenance
 * database, because PostgreSQL cannot drop the one a session is connected to.
 */
#include "StoreFixture.h"

#include "storage/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>

namespace fb::storage::test {

namespace {

// An unset or empty host means there is no server, and callers skip on that.
std::optional<DbConfig> postgresServer()
{
    const QString host = qEnvironmentVariable("FB_TEST_PG_HOST");
    if (host.isEmpty())
        return std::nullopt;
    DbConfig c;
    c.engine = DbEngine::PostgreSQL;
    c.host = host;
    c.port = qEnvironmentVariableIntValue("FB_TEST_PG_PORT");
    // The integer read gives 0 for an unset or unreadable variable, so both fall back to the usual
    // PostgreSQL port.
    if (c.port == 0)
        c.port = 5432;
    c.user = qEnvironmentVariable("FB_TEST_PG_USER", QStringLiteral("postgres"));
    c.database = QStringLiteral("postgres");
    return c;
}

// The assertions leave this function only. A caller that must not go on has to ask HasFatalFailure
// itself, as SetUp does.
void runOnMaintenance(const DbConfig &server, const QString &statement)
{
    auto session = DbSession::openRaw(server);
    ASSERT_TRUE(session.isOk()) << session.message().toStdString();
    auto done = (*session)->exec(statement);
    ASSERT_TRUE(done.isOk()) << done.message().toStdString();
}

} // namespace

// GoogleTest accepts only letters, digits and underscores here.
std::string engineName(const ::testing::TestParamInfo<DbEngine> &info)
{
    return info.param == DbEngine::SQLite ? "SQLite" : "PostgreSQL";
}

QString firstLine(const QString &message)
{
    return message.section(QLatin1Char('\n'), 0, 0);
}

void StoreTest::SetUp()
{
    if (GetParam() == DbEngine::SQLite) {
        ASSERT_TRUE(m_dir.isValid());
        m_config.engine = DbEngine::SQLite;
        m_config.sqlitePath = m_dir.filePath(QStringLiteral("store.sqlite"));
    } else {
        // Skipping returns at once with m_pgDatabase still empty, so TearDown, which runs even
        // then, has nothing to drop.
        const auto pg = postgresServer();
        if (!pg)
            GTEST_SKIP() << "FB_TEST_PG_HOST is not set: PostgreSQL cases skipped "
                            "(scripts/test.sh starts a throwaway server and sets it)";
        // The process id separates test programs running at the same time, the counter the tests
        // within one: the second database of process 4711 is fbtest_4711_2.
        static std::atomic<int> counter{0};
        m_pgDatabase = QStringLiteral("fbtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        runOnMaintenance(*pg, QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8'").arg(m_pgDatabase));
        if (HasFatalFailure())
            return;
        m_config = *pg;
        m_config.database = m_pgDatabase;
    }
    // Has to wait until m_config is complete, because the Server is built from it.
    m_server.emplace(m_config);
    auto seeds = builtInSeeds();
    ASSERT_TRUE(seeds.isOk()) << seeds.message().toStdString();
    const Status made = m_server->createOrUpgradeSchema(*seeds);
    ASSERT_TRUE(made.isOk()) << made.message().toStdString();
}

void StoreTest::TearDown()
{
    if (!m_pgDatabase.isEmpty()) {
        if (auto pg = postgresServer()) {
            // The name is noted before the database is created, so IF EXISTS covers a failed
            // creation. FORCE ends sessions still connected, which would otherwise block the drop.
            runOnMaintenance(*pg, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_pgDatabase));
        }
    }
}

void StoreWithUserTest::SetUp()
{
    StoreTest::SetUp();
    // A skip or failure in the base returns only from the base, and without a store there is no
    // server to add the account to.
    if (IsSkipped() || HasFatalFailure())
        return;
    addUser(QStringLiteral("t001"), QStringLiteral("pw"));
}

std::unique_ptr<DbSession> StoreTest::raw()
{
    auto session = DbSession::openRaw(m_config);
    if (!session.isOk()) {
        ADD_FAILURE() << session.message().toStdString();
        return nullptr;
    }
    return std::move(*session);
}

void StoreTest::exec(const QString &statement, const QVariantList &values)
{
    // Declared before the query, so it is destroyed after it: the query never outlives its
    // connection.
    auto session = raw();
    if (!session)
        return;
    auto q = session->exec(statement, values);
    if (!q.isOk())
        ADD_FAILURE() << statement.toStdString() << ": " << q.message().toStdString();
}

// An empty list can also mean a failed query, but then the test has already been marked as failed.
QList<QVariantList> StoreTest::rows(const QString &statement, const QVariantList &values)
{
    QList<QVariantList> result;
    auto session = raw();
    if (!session)
        return result;
    auto q = session->exec(statement, values);
    if (!q.isOk()) {
        ADD_FAILURE() << statement.toStdString() << ": " << q.message().toStdString();
        return result;
    }
    while (q->next()) {
        QVariantList row;
        for (int i = 0; i < q->record().count(); ++i)
            row << q->value(i);
        result << row;
    }
    return result;
}

QVariant StoreTest::scalar(const QString &statement, const QVariantList &values)
{
    auto session = raw();
    if (!session)
        return {};
    auto q = session->exec(statement, values);
    if (!q.isOk()) {
        ADD_FAILURE() << statement.toStdString() << ": " << q.message().toStdString();
        return {};
    }
    // No row is a failure here, unlike in rows; a row holding NULL is not.
    if (!q->next()) {
        ADD_FAILURE() << statement.toStdString() << ": no row";
        return {};
    }
    return q->value(0);
}

// The account made by SetUp goes with the old store, so a test that needs one must add it again.
void StoreTest::recreateStoreAt(int version)
{
    if (GetParam() == DbEngine::SQLite) {
        // The two side files belong to the old database and must not be left for a new one of the
        // same name.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(m_config.sqlitePath + QLatin1String(suffix));
    } else {
        const auto pg = postgresServer();
        ASSERT_TRUE(pg);
        runOnMaintenance(*pg, QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(m_pgDatabase));
        runOnMaintenance(*pg, QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8'").arg(m_pgDatabase));
    }
    auto session = DbSession::openRaw(m_config);
    ASSERT_TRUE(session.isOk()) << session.message().toStdString();
    // Calls the free function, which takes the last version to apply; the Server is not replaced
    // and finds the new store under the same name.
    const Status made = createOrUpgradeSchema(**session, builtInSeeds().value(), version);
    ASSERT_TRUE(made.isOk()) << made.message().toStdString();
}

void StoreTest::addUser(const QString &code, const QString &password)
{
    const Status added = server().addUser(code, password);
    ASSERT_TRUE(added.isOk()) << added.message().toStdString();
}

} // namespace fb::storage::test
