#pragma once
// Who a PostgreSQL server's functions run as (library-internal). A function that runs with
// its owner's rights (SECURITY DEFINER) is only safe when that owner is the store's own owner
// role "<database>#owner" (no superuser) and the function fixes its search_path; anything
// else lets whoever may call it, or change what it touches, act with those rights.

#include "common/Result.h"

namespace fb::storage {

class DbSession;

// Ok when every SECURITY DEFINER function of the public schema is owned by the owner role,
// that role is no superuser, and each such function sets its search_path. Otherwise the
// reason names the function and says what the administrator has to run.
Status checkDefinerFunctions(DbSession &session);

} // namespace fb::storage
