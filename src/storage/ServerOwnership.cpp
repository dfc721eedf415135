/*
 * Checks on a PostgreSQL server that functions running with their owner's rights cannot give a
 * caller more than the store's owner role has. The owner role is examined first, and the first
 * problem found there ends the check, because the function checks compare against that role. The
 * functions of the public schema follow, and their problems are collected into one message. The
 * code only reads the catalogs; repairs are left to the administrator as statements in the error
 * text.
 */
#include "storage/ServerOwnership.h"

#include "storage/Database.h"

#include <QStringList>

namespace fb::storage {

// The first query starts from the name FbOwnerRole() gives and LEFT JOINs pg_roles, so a role that
// does not exist still yields a row, with NULL in the other columns.
Status checkDefinerFunctions(DbSession &session)
{
    // What the owner role may do beyond its own objects is what a flaw in a definer function
    // would hand to every teacher: no superuser, no roles made, no role it acts as.
    auto owner = session.exec(QStringLiteral(
        "SELECT o.name, r.oid IS NOT NULL, r.rolsuper OR r.rolcreaterole OR r.rolbypassrls, "
        "(SELECT string_agg(quote_ident(g.rolname), ', ' ORDER BY g.rolname) FROM pg_auth_members m "
        "JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = r.oid) "
        "FROM (SELECT \"FbOwnerRole\"() AS name) o LEFT JOIN pg_roles r ON r.rolname = o.name"));
    if (!owner)
        return owner.status();
    if (!owner->next())
        return Status::error(QStringLiteral("the store names no owner role"));
    const QString ownerRole = owner->value(0).toString();
    // This has to come before the tests below: for a missing role their columns are NULL, which
    // read as false and empty and would pass.
    if (!owner->value(1).toBool())
        return Status::error(QStringLiteral("the owner role %1 of the store is missing: as a superuser run "
                                            "CREATE ROLE %1 NOLOGIN and REASSIGN OWNED to it what the store's tables "
                                            "and functions are owned by")
                                 .arg(session.quoted(ownerRole)));
    if (owner->value(2).toBool())
        return Status::error(QStringLiteral("the owner role %1 is a superuser or may make roles or pass row security, "
                                            "so every teacher could act as one: as a superuser run ALTER ROLE %1 "
                                            "NOSUPERUSER NOCREATEROLE NOBYPASSRLS, then run quenorfb-admin init again")
                                 .arg(session.quoted(ownerRole)));
    // Without memberships string_agg gives NULL, which reads as an empty string. The names were
    // already quoted by quote_ident, so they go into the REVOKE text as they are, while ownerRole
    // is quoted here.
    if (const QString groups = owner->value(3).toString(); !groups.isEmpty())
        return Status::error(QStringLiteral("the owner role %1 acts as %2: as a superuser run REVOKE %2 FROM %1, "
                                            "then run quenorfb-admin init again")
                                 .arg(session.quoted(ownerRole), groups));
    // Settings attached to a function are stored in proconfig as name=value texts. The backslash
    // makes the underscore literal, since LIKE would otherwise match any character there. A
    // function without settings has a NULL array, which unnests to no rows and so counts as having
    // no fixed path.
    auto functions = session.exec(
        QStringLiteral("SELECT p.oid::regprocedure::text, r.rolname, r.rolsuper, "
                       "coalesce(EXISTS (SELECT 1 FROM unnest(p.proconfig) c WHERE c LIKE 'search\\_path=%'), false) "
                       "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                       "JOIN pg_roles r ON r.oid = p.proowner "
                       "WHERE n.nspname = 'public' AND p.prosecdef ORDER BY 1"));
    if (!functions)
        return functions.status();
    QStringList problems;
    while (functions->next()) {
        const QString function = functions->value(0).toString();
        const QString functionOwner = functions->value(1).toString();
        // One entry is made per function, and a wrong owner takes precedence over a missing
        // search_path.
        if (functionOwner != ownerRole) {
            problems << QStringLiteral("function %1 runs with the rights of %2%3: as a superuser run "
                                       "ALTER FUNCTION %1 OWNER TO %4 (or DROP FUNCTION %1)")
                            .arg(function, session.quoted(functionOwner),
                                 functions->value(2).toBool() ? QStringLiteral(", a superuser") : QString(),
                                 session.quoted(ownerRole));
        } else if (!functions->value(3).toBool()) {
            problems << QStringLiteral("function %1 runs with the owner's rights without a fixed search_path: run "
                                       "ALTER FUNCTION %1 SET search_path = pg_catalog, public, pg_temp")
                            .arg(function);
        }
    }
    if (!problems.isEmpty())
        return Status::error(problems.join(QLatin1Char('\n')) + QStringLiteral("\nthen run quenorfb-admin init again"));
    return Status::ok();
}

} // namespace fb::storage
