#pragma once
// A fresh store per test, on the engine the test is instantiated with: an SQLite file in a
// temporary folder, or a new database on the throwaway PostgreSQL server named by
// FB_TEST_PG_HOST / FB_TEST_PG_PORT / FB_TEST_PG_USER (skipped with a message when unset).

#include "storage/Database.h"
#include "storage/Server.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace fb::storage::test {

class StoreTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override;
    void TearDown() override;

    Server &server() { return *m_server; }
    const DbConfig &config() const { return m_config; }

    // A connection for looking behind the operations; it opens nothing new on the server.
    std::unique_ptr<DbSession> raw();
    // Runs a statement that must succeed (set-up of odd rows).
    void exec(const QString &statement, const QVariantList &values = {});
    // Every row of a query that must succeed.
    QList<QVariantList> rows(const QString &statement, const QVariantList &values = {});
    // The first column of the first row of a query that must succeed.
    QVariant scalar(const QString &statement, const QVariantList &values = {});

    // Replaces the store by a new one made by the scripts up to `version`, as an older
    // program would have left it.
    void recreateStoreAt(int version);

    // Makes an enabled account with `password` through the administrator operation.
    void addUser(const QString &code, const QString &password);

private:
    DbConfig m_config;
    std::optional<Server> m_server;
    QTemporaryDir m_dir;
    QString m_pgDatabase;
};

// A store holding the enabled account "t001" with password "pw".
class StoreWithUserTest : public StoreTest {
protected:
    void SetUp() override;
};

// "SQLite" / "PostgreSQL" for test names.
std::string engineName(const ::testing::TestParamInfo<DbEngine> &info);

// The first line of a message (the operation's fixed text).
QString firstLine(const QString &message);

} // namespace fb::storage::test

#define FB_STORE_TEST_SUITE(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                       \
                             ::testing::Values(::fb::storage::DbEngine::SQLite,                    \
                                               ::fb::storage::DbEngine::PostgreSQL),               \
                             ::fb::storage::test::engineName)
