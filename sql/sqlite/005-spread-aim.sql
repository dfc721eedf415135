-- QuenorFB store, version 5, SQLite.
-- The spread aim of each mark subject: its tolerance (SD over the classes of each class's
-- mean squared standardised distance from the subject average) and its weight in new tasks
-- (0 leaves the aim out). Existing accounts get the values of new ones.

ALTER TABLE "Users" ADD COLUMN "CK_Mspread_班SD" REAL NOT NULL DEFAULT 0.015;
ALTER TABLE "Users" ADD COLUMN "PC0E_Mspread" REAL NOT NULL DEFAULT 1;

UPDATE "FbSchema" SET "Version" = 5;
