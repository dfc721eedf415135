-- QuenorFB server, version 5, PostgreSQL.
-- The spread aim of each mark subject: its tolerance (SD over the classes of each class's
-- mean squared standardised distance from the subject average) and its weight in new tasks
-- (0 leaves the aim out). Existing accounts get the values of new ones; each account reads
-- and changes its own, like its other settings.

ALTER TABLE "Users" ADD COLUMN "CK_Mspread_班SD" double precision NOT NULL DEFAULT 0.015;
ALTER TABLE "Users" ADD COLUMN "PC0E_Mspread" double precision NOT NULL DEFAULT 1;

DO $$
BEGIN
  EXECUTE format('GRANT SELECT ("CK_Mspread_班SD", "PC0E_Mspread"), UPDATE ("CK_Mspread_班SD", "PC0E_Mspread") '
                 'ON "Users" TO %I', "FbTeachersRole"());
END
$$;

UPDATE "FbSchema" SET "Version" = 5;
