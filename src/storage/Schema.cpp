#include "storage/Schema.h"

#include "storage/Database.h"
#include "storage/Messages.h"
#include "storage/SeedFiles.h"
#include "storage/ServerOwnership.h"
#include "storage/SqlScript.h"

#include <QDir>
#include <QFile>

namespace fb::storage {

namespace {

QString scriptFolder(DbEngine engine)
{
    return engine == DbEngine::SQLite ? QStringLiteral(":/fb/storage/sql/sqlite")
                                      : QStringLiteral(":/fb/storage/sql/postgresql");
}

// The script of `version` for the session's engine ("NNN-name.sql").
Result<QString> scriptText(DbEngine engine, int version)
{
    const QDir folder(scriptFolder(engine));
    // The number is padded to three digits, so version 7 looks for "007-*.sql". Exactly one file
    // may match, since with two the script to run would be ambiguous.
    const QString prefix = QStringLiteral("%1-").arg(version, 3, 10, QLatin1Char('0'));
    const QStringList found = folder.entryList({prefix + QStringLiteral("*.sql")}, QDir::Files);
    if (found.size() != 1)
        return Result<QString>::error(
            QStringLiteral("schema script %1*.sql missing from the program").arg(prefix));
    QFile file(folder.filePath(found.first()));
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::error(file.errorString());
    return QString::fromUtf8(file.readAll());
}

Result<QString> resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::error(QStringLiteral("%1 missing from the program").arg(path));
    return QString::fromUtf8(file.readAll());
}

// User codes are unique without regard to case. A store that already holds two codes
// differing in case alone keeps working without the index (new accounts are checked anyway).
Status ensureCaseInsensitiveCodeIndex(DbSession &session)
{
    // Creating the unique index over such codes would fail and take the whole upgrade with it, so
    // they are looked for first. The query and the index both use the database's lower(), so they
    // agree on what counts as the same code.
    auto pairs = codesDifferingInCaseOnly(session);
    if (!pairs)
        return pairs.status();
    if (!pairs->isEmpty()) {
        qWarning("storage: the user codes %s differ in letter case only; rename one of them",
                 qUtf8Printable(pairs->join(QStringLiteral(", "))));
        return Status::ok();
    }
    return session
        .exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS \"Users_UserCode_lower\" "
                             "ON \"Users\" (lower(\"UserCode\"))"))
        .status();
}

// From version 6 on a server's functions that run with their owner's rights belong to the
// owner role; one that does not (made by hand, or by a role outside the store) is named.
Status checkOwnership(DbSession &session, int version)
{
    if (session.engine() != DbEngine::PostgreSQL || version < 6)
        return Status::ok();
    if (Status ok = checkDefinerFunctions(session); !ok)
        return Status::error(msg::withReason(msg::kSchemaFailed, ok.message()));
    return Status::ok();
}

} // namespace

// Returns every code of each clashing group, not one per group: with "Li", "li" and "Wang" stored,
// the result holds "Li" and "li". An empty list means there is no clash.
Result<QStringList> codesDifferingInCaseOnly(DbSession &session)
{
    auto q = session.exec(QStringLiteral("SELECT \"UserCode\" FROM \"Users\" WHERE lower(\"UserCode\") IN "
                                         "(SELECT lower(\"UserCode\") FROM \"Users\" "
                                         "GROUP BY lower(\"UserCode\") HAVING count(*) > 1) "
                                         "ORDER BY \"UserCode\""));
    if (!q)
        return q.status();
    QStringList codes;
    while (q->next())
        codes << q->value(0).toString();
    return codes;
}

Result<int> schemaVersion(DbSession &session)
{
    // A store without the table counts as version 0. Asking first avoids a failed SELECT, which in
    // PostgreSQL would make the rest of an open transaction unusable.
    if (!session.hasTable(QStringLiteral("FbSchema")))
        return 0;
    auto q = session.exec(QStringLiteral("SELECT max(\"Version\") FROM \"FbSchema\""));
    if (!q)
        return q.status();
    if (!q->next())
        return 0;
    // max() over an empty table yields one row holding NULL, which toInt() turns into 0, so a
    // table with no version recorded also reads as a new store.
    return q->value(0).toInt();
}

Result<SeedData> builtInSeeds()
{
    SeedData seeds;
    auto rulesText = resourceText(QStringLiteral(":/fb/storage/data/import/default-rules.tsv"));
    if (!rulesText)
        return rulesText.status();
    auto rules = parseRulesTsv(*rulesText, QStringLiteral("default-rules.tsv"));
    if (!rules)
        return rules.status();
    seeds.rules = *rules;
    auto readingsText = resourceText(QStringLiteral(":/fb/storage/seed/usual-readings.tsv"));
    if (!readingsText)
        return readingsText.status();
    auto readings = parseUsualReadingsTsv(*readingsText, QStringLiteral("usual-readings.tsv"));
    if (!readings)
        return readings.status();
    seeds.readings = *readings;
    return seeds;
}

Status createOrUpgradeSchema(DbSession &session, const SeedData &seeds, int upToVersion)
{
    const auto fail = [](const QString &reason) {
        return Status::error(msg::withReason(msg::kSchemaFailed, reason));
    };
    auto version = schemaVersion(session);
    if (!version)
        return fail(version.message());
    if (*version > kSchemaVersion)
        return fail(QStringLiteral("the store has schema version %1, this program knows up to %2; "
                                   "use a newer program")
                        .arg(*version).arg(kSchemaVersion));
    if (*version >= upToVersion)
        return checkOwnership(session, *version);

    Transaction transaction(session);
    if (!transaction.started())
        return fail(transaction.error());
    // Re-read under the lock: another process may have done the work meanwhile.
    auto current = schemaVersion(session);
    if (!current)
        return fail(current.message());
    if (*current >= upToVersion) {
        transaction.rollback();
        return checkOwnership(session, *current);
    }
    const bool created = *current == 0;
    for (int v = *current + 1; v <= upToVersion; ++v) {
        auto script = scriptText(session.engine(), v);
        if (!script)
            return fail(script.message());
        const QStringList statements = splitSqlStatements(*script);
        for (const QString &statement : statements) {
            // Prepared statements cannot carry DDL with $$ bodies on every driver: run as is.
            QSqlQuery q(session.db());
            if (!q.exec(statement))
                return fail(QStringLiteral("script %1: %2").arg(v).arg(sqlErrorText(q)));
        }
        auto after = schemaVersion(session);
        if (!after || *after != v)
            return fail(QStringLiteral("script %1 did not record its version").arg(v));
    }
    if (*current < 2 && upToVersion >= 2)
        if (Status ok = ensureCaseInsensitiveCodeIndex(session); !ok)
            return fail(ok.message());
    if (created) {
        if (Status ok = replaceRules(session, seeds.rules); !ok)
            return fail(ok.message());
        if (Status ok = replaceUsualReadings(session, seeds.readings); !ok)
            return fail(ok.message());
    }
    if (Status ok = transaction.commit(); !ok)
        return fail(ok.message());
    return checkOwnership(session, upToVersion);
}

// Rows are checked before the DELETE, so a rejected list changes nothing. A failure after it can
// leave the table empty or partly filled unless the caller runs this in a transaction and rolls
// back.
Status replaceRules(DbSession &session, const QList<FNMRuleRow> &rows)
{
    if (Status ok = checkRuleRows(rows); !ok)
        return ok;
    if (auto q = session.exec(QStringLiteral("DELETE FROM \"FNMRules\"")); !q)
        return q.status();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The position in the list becomes "ItemIndex", counted from 0, so the order of `rows` is
        // what gets stored.
        const FNMRuleRow &r = rows.at(i);
        // For 姓名/预设标识/录取班级/预设班级 the name is always the kind's word, so the
        // switch is left to the column's default.
        auto q = isXBWBFieldKindText(r.DefaultFieldKind)
            ? session.exec(QStringLiteral("INSERT INTO \"FNMRules\" (\"ItemIndex\", \"Flag\", \"FlagPos\", "
                                          "\"DefaultFieldKind\", \"Enabled\") VALUES (?, ?, ?, ?, ?)"),
                           {int(i), r.Flag, r.FlagPos, r.DefaultFieldKind, r.Enabled})
            : session.exec(QStringLiteral("INSERT INTO \"FNMRules\" (\"ItemIndex\", \"Flag\", \"FlagPos\", "
                                          "\"DefaultFieldKind\", \"NoFlagWhenNotXBWB\", \"Enabled\") "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           {int(i), r.Flag, r.FlagPos, r.DefaultFieldKind, r.NoFlagWhenNotXBWB, r.Enabled});
        if (!q)
            return q.status();
    }
    return Status::ok();
}

// Works like replaceRules and needs the same transaction around it, but stores no position, so the
// order of `rows` is not kept.
Status replaceUsualReadings(DbSession &session, const QList<UsualReadingRow> &rows)
{
    if (Status ok = checkUsualReadingRows(rows); !ok)
        return ok;
    if (auto q = session.exec(QStringLiteral("DELETE FROM \"多音字常用音\"")); !q)
        return q.status();
    for (const UsualReadingRow &r : rows) {
        auto q = session.exec(QStringLiteral("INSERT INTO \"多音字常用音\" (\"HC\", \"作姓常用音\", \"作名常用音\") "
                                             "VALUES (?, ?, ?)"),
                              {r.HC, r.作姓常用音, r.作名常用音});
        if (!q)
            return q.status();
    }
    return Status::ok();
}

} // namespace fb::storage
