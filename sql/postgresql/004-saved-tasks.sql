-- QuenorFB server, version 4, PostgreSQL: saved tasks.
-- Each account keeps the whole state of each task (a snapshot made by the program) in
-- "User(<code>).SavedInsts", one row per task of its "User(<code>).Insts", owned by the
-- account's role like its task list: no other account can read or change it. The table is
-- made with the task list ("FbPrepareAccount", now also for the accounts that already exist);
-- tasks registered before this version list as never saved until they are.

CREATE OR REPLACE FUNCTION "FbPrepareAccount"("UserCode" varchar) RETURNS void
LANGUAGE plpgsql
SET client_min_messages = warning
AS $$
DECLARE
  account name;
  list_table text;
  saved_table text;
  t record;
BEGIN
  IF $1 IS NULL OR $1 !~ '^[A-Za-z0-9_.-]{1,10}$' THEN
    RAISE EXCEPTION 'FbPrepareAccount: the user code cannot name a role';
  END IF;
  account := "FbRoleOf"($1);
  list_table := 'User(' || $1 || ').Insts';
  saved_table := 'User(' || $1 || ').SavedInsts';
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = account) THEN
    EXECUTE format('CREATE ROLE %I NOLOGIN', account);
  END IF;
  EXECUTE format('GRANT %I TO %I', "FbTeachersRole"(), account);
  IF NOT pg_has_role(current_user, account, 'MEMBER') THEN
    EXECUTE format('GRANT %I TO %I', account, current_user);
  END IF;
  EXECUTE format('CREATE TABLE IF NOT EXISTS public.%I ('
                 '"InstID" varchar(14) PRIMARY KEY, '
                 '"TaskBrief" varchar(255) NOT NULL, '
                 '"TrackCount" smallint NOT NULL, '
                 '"PBStyle" varchar(4) NOT NULL, '
                 '"PVStyle" varchar(4) NOT NULL, '
                 '"XingmingYinEnabled" boolean NOT NULL, '
                 '"CreatedAt" timestamptz NOT NULL DEFAULT now())', list_table);
  EXECUTE format('CREATE TABLE IF NOT EXISTS public.%I ('
                 '"InstID" varchar(14) PRIMARY KEY, '
                 '"Snapshot" bytea NOT NULL, '
                 '"StudentCount" integer NOT NULL, '
                 '"TrackCount" integer NOT NULL, '
                 '"Executed" boolean NOT NULL, '
                 '"SavedAt" timestamptz NOT NULL DEFAULT now())', saved_table);
  FOR t IN SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'public' AND c.relkind = 'r'
             AND (c.relname = list_table OR c.relname = saved_table
                  OR (starts_with(c.relname, 'User(' || $1 || ').Inst(') AND right(c.relname, 10) = ').Students'))
  LOOP
    EXECUTE format('ALTER TABLE public.%I OWNER TO %I', t.relname, account);
  END LOOP;
END
$$;

REVOKE ALL ON FUNCTION "FbPrepareAccount"(varchar) FROM PUBLIC;

DO $$
DECLARE
  u record;
BEGIN
  FOR u IN SELECT "UserCode" FROM "Users" WHERE "UserCode" ~ '^[A-Za-z0-9_.-]{1,10}$' LOOP
    PERFORM "FbPrepareAccount"(u."UserCode");
  END LOOP;
END
$$;

UPDATE "FbSchema" SET "Version" = 4;
