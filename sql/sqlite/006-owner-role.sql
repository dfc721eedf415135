-- QuenorFB store, version 6, SQLite.
-- On a server this version gives every table and function to an owner role of its own; an
-- embedded store has no roles, so this version changes nothing here but the version.

UPDATE "FbSchema" SET "Version" = 6;
