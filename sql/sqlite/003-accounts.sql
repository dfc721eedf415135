-- QuenorFB store, version 3, SQLite.
-- "IsAdmin" marks the accounts that may edit the lists shared by every account (the
-- field-name rules and the usual readings). An embedded store belongs to one machine and one
-- file, which anyone who can log in can also open directly, so the program treats every
-- account of it as an administrator; the flag matters on a server.

ALTER TABLE "Users" ADD COLUMN "IsAdmin" INTEGER NOT NULL DEFAULT 0;

UPDATE "FbSchema" SET "Version" = 3;
