-- QuenorFB store, version 4, SQLite: saved tasks.
-- Each account keeps the whole state of each task (a snapshot made by the program) in
-- "User(<code>).SavedInsts", one row per task of its "User(<code>).Insts". On SQLite the
-- table is made with the account's first save (as its task list is made with its first
-- registration), so this version adds no table of its own; a store of version 3 keeps its
-- tasks, which list as never saved until they are.

UPDATE "FbSchema" SET "Version" = 4;
