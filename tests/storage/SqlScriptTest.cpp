// Splitting schema scripts into statements.

#include "storage/SqlScript.h"

#include <gtest/gtest.h>

namespace fb::storage {
namespace {

// A semicolon ends a statement only outside strings, quoted identifiers, dollar-quoted bodies and
// comments. Results come without that semicolon, surrounding blanks or the comments between
// statements.
TEST(SplitSqlStatements, SemicolonsInsideLiteralsAndBodiesDoNotSplit)
{
    struct Case {
        const char *what;
        QString script;
        QStringList expected;
    };
    // In the tagged case the body opened by $x$ ends at the next $x$, so the $$ and the semicolons
    // inside it are plain text. The last case has a semicolon but no statement, and must give an
    // empty list, not an empty string.
    const Case cases[] = {
        {"two statements and comments", QStringLiteral("-- head\nCREATE TABLE a (x int); -- tail;\nDROP TABLE a;"),
         {QStringLiteral("CREATE TABLE a (x int)"), QStringLiteral("DROP TABLE a")}},
        {"string with semicolon and doubled quote", QStringLiteral("INSERT INTO t VALUES ('a;''b'); SELECT 1"),
         {QStringLiteral("INSERT INTO t VALUES ('a;''b')"), QStringLiteral("SELECT 1")}},
        {"quoted identifier", QStringLiteral("CREATE TABLE \"x;y\" (a int);"),
         {QStringLiteral("CREATE TABLE \"x;y\" (a int)")}},
        {"dollar-quoted body", QStringLiteral("CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END $$ LANGUAGE plpgsql;\nSELECT 2;"),
         {QStringLiteral("CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END $$ LANGUAGE plpgsql"),
          QStringLiteral("SELECT 2")}},
        {"tagged body holding $$", QStringLiteral("DO $x$ SELECT '$$;'; $x$;"), {QStringLiteral("DO $x$ SELECT '$$;'; $x$")}},
        {"comment dash inside a string", QStringLiteral("SELECT '--;' ;"), {QStringLiteral("SELECT '--;'")}},
        {"only comments", QStringLiteral("-- nothing\n;\n"), {}},
    };
    for (const Case &c : cases) {
        // Names the failing case, since all of them share one assertion.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(splitSqlStatements(c.script), c.expected);
    }
}

} // namespace
} // namespace fb::storage
