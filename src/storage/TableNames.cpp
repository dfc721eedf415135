/*
 * Checks user codes and task identifiers and builds table names from them. The builders repeat the
 * checks and throw FbError on a bad value, so callers holding unchecked values must test them
 * first.
 */
#include "storage/TableNames.h"

#include "common/Result.h"

#include <QRegularExpression>

namespace fb::storage {

bool isValidUserCode(const QString &code)
{
    // Anchored at the very end: "$" alone would also accept a code ending in a line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.-]{1,10}")));
    return pattern.match(code).hasMatch();
}

bool isValidInstID(const QString &id)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,14}")));
    return pattern.match(id).hasMatch();
}

// The permitted characters include no bracket or quote, so a code cannot break up the name around
// it.
QString userInstsTable(const QString &userCode)
{
    if (!isValidUserCode(userCode))
        throw FbError(QStringLiteral("userInstsTable(%1)").arg(userCode));
    return QStringLiteral("User(") + userCode + QStringLiteral(").Insts");
}

// The code's letter case is kept: "T01" gives User(T01).SavedInsts.
QString userSavedInstsTable(const QString &userCode)
{
    if (!isValidUserCode(userCode))
        throw FbError(QStringLiteral("userSavedInstsTable(%1)").arg(userCode));
    return QStringLiteral("User(") + userCode + QStringLiteral(").SavedInsts");
}

// Code "T01" and identifier "42" give User(T01).Inst(42).Students.
QString instStudentsTable(const QString &userCode, const QString &instId)
{
    if (!isValidUserCode(userCode) || !isValidInstID(instId))
        throw FbError(QStringLiteral("instStudentsTable(%1, %2)").arg(userCode, instId));
    return QStringLiteral("User(") + userCode + QStringLiteral(").Inst(") + instId +
           QStringLiteral(").Students");
}

} // namespace fb::storage
