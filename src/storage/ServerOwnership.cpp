#include "storage/ServerOwnership.h"

#include "storage/Database.h"

#include <QStringList>

namespace fb::storage {

Status checkDefinerFunctions(DbSession &session)
{
    auto owner = session.exec(QStringLiteral("SELECT \"FbOwnerRole\"(), coalesce((SELECT rolsuper FROM pg_roles "
                                             "WHERE rolname = \"FbOwnerRole\"()), false)"));
    if (!owner)
        return owner.status();
    if (!owner->next())
        return Status::error(QStringLiteral("the store names no owner role"));
    const QString ownerRole = owner->value(0).toString();
    if (owner->value(1).toBool())
        return Status::error(QStringLiteral("the owner role %1 is a superuser, so every teacher could act as one; "
                                            "run ALTER ROLE %1 NOSUPERUSER as a superuser, then init again")
                                 .arg(session.quoted(ownerRole)));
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
