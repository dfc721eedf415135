-- QuenorFB store, version 2, SQLite.
-- User codes are told apart without regard to letter case, as SQLite's table names are:
-- "Abc" and "abc" would otherwise share one task list. The unique index on lower("UserCode")
-- is made by the storage layer after this script (Schema.cpp), and only when the store holds
-- no two codes that differ in case alone, so an older store with such a pair stays readable.

UPDATE "FbSchema" SET "Version" = 2;
