#pragma once
// Creating and upgrading the store's tables, and the seed data a new store starts with.

#include "common/Result.h"
#include "storage/UserRecords.h"

#include <QList>

namespace fb::storage {

class DbSession;

// The schema version this build writes; sql/<engine>/NNN-*.sql holds one script per version.
inline constexpr int kSchemaVersion = 6;

// The version recorded in the store; 0 for an empty database.
Result<int> schemaVersion(DbSession &session);

struct SeedData {
    QList<FNMRuleRow> rules;            // the default field-name rules, in priority order
    QList<UsualReadingRow> readings;    // the usual readings of polyphonic characters
};

// The seed data built into the program (data/import/default-rules.tsv and the usual readings).
Result<SeedData> builtInSeeds();

// Runs every script newer than the store's version, all in one transaction; a store created
// here (version 0 before) also receives `seeds`. A store newer than this build is refused.
// Nothing is changed when any step fails. On a server of version 6 or later a function
// running with the rights of a role other than the store's owner role is then refused with
// what to run (the upgrade itself stays: it closes what this program's own functions opened).
// `upToVersion` below kSchemaVersion stops there (tests make older stores with it).
Status createOrUpgradeSchema(DbSession &session, const SeedData &seeds, int upToVersion = kSchemaVersion);

// Two codes that differ in letter case alone, in the store's "Users" (an older store may hold
// such pairs; new accounts never make one). Empty when there is none.
Result<QStringList> codesDifferingInCaseOnly(DbSession &session);

// Replaces the rule book / the usual readings with `rows` inside the caller's transaction.
Status replaceRules(DbSession &session, const QList<FNMRuleRow> &rows);
Status replaceUsualReadings(DbSession &session, const QList<UsualReadingRow> &rows);

} // namespace fb::storage
