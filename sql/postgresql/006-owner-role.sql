-- QuenorFB server, version 6, PostgreSQL: one owner role for every table and function.
--
-- Up to version 5 each account's role owned its task tables, and "NewInst", which runs with
-- the rights of its owner (the role that ran `init`, often the superuser), wrote into them:
-- an account could attach a column default, a check, a trigger, a rule or a policy to its
-- task list and have it run with those rights. From here on the role "<database>#owner"
-- (no login, no superuser, no right to make roles) owns every table and function of the
-- store; the accounts' roles are granted only the row operations on their own task tables,
-- and every function that runs with the owner's rights fixes its search_path. The
-- administrator (the role running `init` and `add-user`) is a member of the owner role.
--
-- The upgrade takes every account's tables from its role, strips what an account could have
-- attached to them (rules, triggers, policies, constraints, indexes, statistics, parents,
-- columns and defaults of its own, rights it granted to others) and grants the row
-- operations anew.

CREATE FUNCTION "FbOwnerRole"() RETURNS name
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$ SELECT (current_database() || '#owner')::name $$;

-- The columns each kind of task table has; anything else was attached by someone else.
CREATE FUNCTION "FbTaskTableColumns"("TableName" text) RETURNS text[]
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CASE
    WHEN right($1, 6) = '.Insts' THEN
      ARRAY['InstID', 'TaskBrief', 'TrackCount', 'PBStyle', 'PVStyle', 'XingmingYinEnabled', 'CreatedAt']
    WHEN right($1, 11) = '.SavedInsts' THEN
      ARRAY['InstID', 'Snapshot', 'StudentCount', 'TrackCount', 'Executed', 'SavedAt']
    ELSE ARRAY['SN1', 'Xingming', 'Mark']
  END
$$;

-- Gives a table to the owner role and takes back every right anyone was granted on it (a
-- right granted by an account to another, say TRIGGER, would survive the change of owner).
-- Run by the administrator (a member of the account's role and of the owner role) or, for
-- tables the owner made, by "NewInst".
CREATE FUNCTION "FbTakeTable"("TableName" text) RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
SET client_min_messages = warning
AS $$
DECLARE
  owner_role name := "FbOwnerRole"();
  rel oid := to_regclass(format('public.%I', $1));
  x record;
BEGIN
  IF rel IS NULL THEN
    RETURN;
  END IF;
  IF (SELECT relowner FROM pg_class WHERE oid = rel) <> (SELECT oid FROM pg_roles WHERE rolname = owner_role) THEN
    EXECUTE format('ALTER TABLE public.%I OWNER TO %I', $1, owner_role);
  END IF;
  FOR x IN SELECT DISTINCT a.grantee
             FROM (SELECT relacl AS acl, relowner FROM pg_class WHERE oid = rel
                   UNION ALL
                   SELECT attacl, (SELECT relowner FROM pg_class WHERE oid = rel)
                     FROM pg_attribute WHERE attrelid = rel AND attacl IS NOT NULL) g,
                  aclexplode(g.acl) a
            WHERE a.grantee <> g.relowner LOOP
    IF x.grantee = 0 THEN
      EXECUTE format('REVOKE ALL ON public.%I FROM PUBLIC CASCADE', $1);
    ELSE
      EXECUTE format('REVOKE ALL ON public.%I FROM %I CASCADE', $1, (SELECT rolname FROM pg_roles WHERE oid = x.grantee));
    END IF;
  END LOOP;
END
$$;

-- Gives one task table of an account to the owner role, takes off everything but its own
-- columns and primary key, and grants the account's role the row operations the program
-- uses: its task list read and renamed, its saved states read and written, its rosters read
-- and filled. Run by the administrator or, for tables the owner made, by "NewInst".
CREATE FUNCTION "FbSecureTaskTable"("TableName" text, "Account" name) RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
SET client_min_messages = warning
AS $$
DECLARE
  rel oid := to_regclass(format('public.%I', $1));
  known text[] := "FbTaskTableColumns"($1);
  x record;
BEGIN
  IF rel IS NULL THEN
    RETURN;
  END IF;
  PERFORM "FbTakeTable"($1);
  FOR x IN SELECT rulename FROM pg_rewrite WHERE ev_class = rel AND rulename <> '_RETURN' LOOP
    EXECUTE format('DROP RULE %I ON public.%I', x.rulename, $1);
  END LOOP;
  FOR x IN SELECT tgname FROM pg_trigger WHERE tgrelid = rel AND NOT tgisinternal LOOP
    EXECUTE format('DROP TRIGGER %I ON public.%I', x.tgname, $1);
  END LOOP;
  FOR x IN SELECT polname FROM pg_policy WHERE polrelid = rel LOOP
    EXECUTE format('DROP POLICY %I ON public.%I', x.polname, $1);
  END LOOP;
  EXECUTE format('ALTER TABLE public.%I DISABLE ROW LEVEL SECURITY, NO FORCE ROW LEVEL SECURITY', $1);
  FOR x IN SELECT conname FROM pg_constraint WHERE conrelid = rel AND contype IN ('c', 'f', 't', 'x') LOOP
    EXECUTE format('ALTER TABLE public.%I DROP CONSTRAINT %I', $1, x.conname);
  END LOOP;
  -- Index and statistics expressions run whenever a row is written or the table analysed.
  FOR x IN SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid
           WHERE i.indrelid = rel AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = i.indexrelid) LOOP
    EXECUTE format('DROP INDEX public.%I', x.relname);
  END LOOP;
  FOR x IN SELECT n.nspname, s.stxname FROM pg_statistic_ext s JOIN pg_namespace n ON n.oid = s.stxnamespace
           WHERE s.stxrelid = rel LOOP
    EXECUTE format('DROP STATISTICS %I.%I', x.nspname, x.stxname);
  END LOOP;
  FOR x IN SELECT inhparent::regclass::text AS parent FROM pg_inherits WHERE inhrelid = rel LOOP
    EXECUTE format('ALTER TABLE public.%I NO INHERIT %s', $1, x.parent);
  END LOOP;
  IF (SELECT reloftype FROM pg_class WHERE oid = rel) <> 0 THEN
    EXECUTE format('ALTER TABLE public.%I NOT OF', $1);
  END IF;
  FOR x IN SELECT attname FROM pg_attribute
           WHERE attrelid = rel AND attnum > 0 AND NOT attisdropped AND attname::text <> ALL (known) LOOP
    EXECUTE format('ALTER TABLE public.%I DROP COLUMN %I', $1, x.attname);
  END LOOP;
  FOR x IN SELECT a.attname FROM pg_attrdef d
           JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum
           WHERE d.adrelid = rel LOOP
    IF x.attname IN ('CreatedAt', 'SavedAt') THEN
      EXECUTE format('ALTER TABLE public.%I ALTER COLUMN %I SET DEFAULT now()', $1, x.attname);
    ELSE
      EXECUTE format('ALTER TABLE public.%I ALTER COLUMN %I DROP DEFAULT', $1, x.attname);
    END IF;
  END LOOP;
  IF right($1, 6) = '.Insts' THEN
    EXECUTE format('GRANT SELECT, UPDATE ("TaskBrief") ON public.%I TO %I', $1, $2);
  ELSIF right($1, 11) = '.SavedInsts' THEN
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON public.%I TO %I', $1, $2);
  ELSE
    EXECUTE format('GRANT SELECT, INSERT ON public.%I TO %I', $1, $2);
  END IF;
END
$$;

-- The account's task list and saved states, made when missing, and every task table of the
-- account secured. Run by the administrator or by "NewInst".
CREATE FUNCTION "FbMakeTaskTables"("UserCode" varchar) RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
SET client_min_messages = warning
AS $$
DECLARE
  account name := "FbRoleOf"($1);
  list_table text := 'User(' || $1 || ').Insts';
  saved_table text := 'User(' || $1 || ').SavedInsts';
  t record;
BEGIN
  IF $1 IS NULL OR $1 !~ '^[A-Za-z0-9_.-]{1,10}$' THEN
    RAISE EXCEPTION 'FbMakeTaskTables: the user code cannot name a table';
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
    PERFORM "FbSecureTaskTable"(t.relname, account);
  END LOOP;
END
$$;

-- Makes (or completes) the role of an account: the role without a login until its password is
-- set, its membership in the teachers' group, the administrator's membership in it, and the
-- account's task tables owned by the owner role. Run by the administrator.
CREATE OR REPLACE FUNCTION "FbPrepareAccount"("UserCode" varchar) RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
SET client_min_messages = warning
AS $$
DECLARE
  account name;
BEGIN
  IF $1 IS NULL OR $1 !~ '^[A-Za-z0-9_.-]{1,10}$' THEN
    RAISE EXCEPTION 'FbPrepareAccount: the user code cannot name a role';
  END IF;
  account := "FbRoleOf"($1);
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = account) THEN
    EXECUTE format('CREATE ROLE %I NOLOGIN', account);
  END IF;
  EXECUTE format('GRANT %I TO %I', "FbTeachersRole"(), account);
  IF NOT pg_has_role(current_user, account, 'MEMBER') THEN
    EXECUTE format('GRANT %I TO %I', account, current_user);
  END IF;
  PERFORM "FbMakeTaskTables"($1);
END
$$;

-- Registers a task (see version 1) for the account of the calling role, with the owner
-- role's rights: the roles need no right to make tables, and every table it writes belongs
-- to the owner role. The caller must be that account's role (or the administrator).
CREATE OR REPLACE FUNCTION "NewInst"(
  "UserCode" varchar,
  "TaskBrief" varchar,
  "TrackCount" smallint,
  "PBStyle" varchar,
  "PVStyle" varchar,
  "XingmingYinEnabled" boolean)
RETURNS varchar
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
SET client_min_messages = warning
AS $$
#variable_conflict use_column
DECLARE
  account name;
  list_table text;
  roster_table text;
  last_id text;
  stamp text;
  new_id text;
BEGIN
  IF "NewInst"."UserCode" IS NULL OR "NewInst"."UserCode" !~ '^[A-Za-z0-9_.-]{1,10}$' THEN
    RAISE EXCEPTION 'NewInst: the user code cannot name a table';
  END IF;
  account := "FbRoleOf"("NewInst"."UserCode");
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = account)
     OR NOT pg_has_role(session_user, account, 'MEMBER') THEN
    RAISE EXCEPTION 'NewInst: only the account itself registers its tasks';
  END IF;
  IF "NewInst"."TaskBrief" IS NULL OR char_length("NewInst"."TaskBrief") > 255 THEN
    RAISE EXCEPTION 'NewInst: the task brief must hold at most 255 characters';
  END IF;
  IF "NewInst"."TrackCount" IS NULL OR "NewInst"."TrackCount" < 1 THEN
    RAISE EXCEPTION 'NewInst: the track count must be positive';
  END IF;
  IF "NewInst"."PBStyle" IS NULL OR "NewInst"."PBStyle" NOT IN ('分值', '名次') THEN
    RAISE EXCEPTION 'NewInst: PBStyle must be 分值 or 名次';
  END IF;
  IF "NewInst"."PVStyle" IS NULL OR "NewInst"."PVStyle" NOT IN ('计数', '拟值') THEN
    RAISE EXCEPTION 'NewInst: PVStyle must be 计数 or 拟值';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM public."Users" u
                 WHERE u."UserCode" = "NewInst"."UserCode" AND NOT u."Disabled") THEN
    RAISE EXCEPTION 'NewInst: no enabled user with this code';
  END IF;

  PERFORM pg_advisory_xact_lock(hashtext('QuenorFB.NewInst:' || lower("NewInst"."UserCode")));
  list_table := 'User(' || "NewInst"."UserCode" || ').Insts';
  IF to_regclass(format('public.%I', list_table)) IS NULL THEN
    PERFORM "FbMakeTaskTables"("NewInst"."UserCode");
  END IF;
  -- Two registrations of one user at the same moment still get different identifiers.
  EXECUTE format('LOCK TABLE public.%I IN EXCLUSIVE MODE', list_table);
  EXECUTE format('SELECT max("InstID") FROM public.%I', list_table) INTO last_id;
  stamp := to_char(clock_timestamp(), 'YYYYMMDDHH24MISS');
  IF last_id IS NOT NULL AND last_id ~ '^[0-9]{14}$' AND last_id >= stamp THEN
    new_id := lpad((last_id::bigint + 1)::text, 14, '0');
  ELSE
    new_id := stamp;
  END IF;

  EXECUTE format('INSERT INTO public.%I ("InstID", "TaskBrief", "TrackCount", "PBStyle", "PVStyle", '
                 '"XingmingYinEnabled") VALUES ($1, $2, $3, $4, $5, $6)', list_table)
    USING new_id, "NewInst"."TaskBrief", "NewInst"."TrackCount", "NewInst"."PBStyle",
          "NewInst"."PVStyle", "NewInst"."XingmingYinEnabled";
  roster_table := 'User(' || "NewInst"."UserCode" || ').Inst(' || new_id || ').Students';
  EXECUTE format('CREATE TABLE public.%I ('
                 '"SN1" integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, '
                 '"Xingming" text NOT NULL, '
                 '"Mark" double precision)', roster_table);
  PERFORM "FbSecureTaskTable"(roster_table, account);
  RETURN new_id;
END
$$;

-- Removes a task of the account of the calling role: its saved state, its roster (which only
-- the owner role may drop) and its registration. False when the account has no such task.
CREATE FUNCTION "FbDeleteInst"("UserCode" varchar, "InstID" varchar) RETURNS boolean
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
SET client_min_messages = warning
AS $$
DECLARE
  account name;
  list_table text;
  saved_table text;
  removed integer;
BEGIN
  IF $1 IS NULL OR $1 !~ '^[A-Za-z0-9_.-]{1,10}$' THEN
    RAISE EXCEPTION 'FbDeleteInst: the user code cannot name a table';
  END IF;
  IF $2 IS NULL OR $2 !~ '^[0-9]{14}$' THEN
    RAISE EXCEPTION 'FbDeleteInst: a task identifier has 14 digits';
  END IF;
  account := "FbRoleOf"($1);
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = account)
     OR NOT pg_has_role(session_user, account, 'MEMBER') THEN
    RAISE EXCEPTION 'FbDeleteInst: only the account itself deletes its tasks';
  END IF;
  list_table := 'User(' || $1 || ').Insts';
  saved_table := 'User(' || $1 || ').SavedInsts';
  IF to_regclass(format('public.%I', list_table)) IS NULL THEN
    RETURN false;
  END IF;
  EXECUTE format('DELETE FROM public.%I WHERE "InstID" = $1', list_table) USING $2;
  GET DIAGNOSTICS removed = ROW_COUNT;
  IF removed = 0 THEN
    RETURN false;
  END IF;
  IF to_regclass(format('public.%I', saved_table)) IS NOT NULL THEN
    EXECUTE format('DELETE FROM public.%I WHERE "InstID" = $1', saved_table) USING $2;
  END IF;
  EXECUTE format('DROP TABLE IF EXISTS public.%I', 'User(' || $1 || ').Inst(' || $2 || ').Students');
  RETURN true;
END
$$;

DO $$
DECLARE
  owner_role name := "FbOwnerRole"();
  x record;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = owner_role) THEN
    EXECUTE format('CREATE ROLE %I NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS',
                   owner_role);
  END IF;
  IF NOT pg_has_role(current_user, owner_role, 'MEMBER') THEN
    EXECUTE format('GRANT %I TO %I', owner_role, current_user);
  END IF;
  EXECUTE format('GRANT USAGE, CREATE ON SCHEMA public TO %I', owner_role);
  FOR x IN SELECT quote_ident(relname) AS t FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'public' AND c.relkind = 'r'
             AND relname IN ('FbSchema', 'Users', 'UserLogs', 'FNMRules', '多音字常用音') LOOP
    EXECUTE format('ALTER TABLE public.%s OWNER TO %I', x.t, owner_role);
  END LOOP;
  FOR x IN SELECT p.oid::regprocedure::text AS f FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
           WHERE n.nspname = 'public' AND p.proname IN ('NewInst', 'FbDeleteInst', 'FbRoleOf', 'FbTeachersRole',
                 'FbAdminsRole', 'FbOwnerRole', 'FbPrepareAccount', 'FbMakeTaskTables', 'FbSecureTaskTable',
                 'FbTakeTable', 'FbTaskTableColumns') LOOP
    EXECUTE format('ALTER FUNCTION %s OWNER TO %I', x.f, owner_role);
  END LOOP;
  REVOKE ALL ON FUNCTION "FbOwnerRole"(), "FbTaskTableColumns"(text), "FbTakeTable"(text), "FbSecureTaskTable"(text, name),
    "FbMakeTaskTables"(varchar), "FbDeleteInst"(varchar, varchar) FROM PUBLIC;
  EXECUTE format('GRANT EXECUTE ON FUNCTION "FbDeleteInst"(varchar, varchar) TO %I', "FbTeachersRole"());
  FOR x IN SELECT "UserCode" FROM public."Users" WHERE "UserCode" ~ '^[A-Za-z0-9_.-]{1,10}$' LOOP
    PERFORM "FbPrepareAccount"(x."UserCode");
  END LOOP;
  -- A table an account renamed away from its task names: no function touches it, but its
  -- role could rename it back.
  FOR x IN SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p')
             AND pg_has_role(c.relowner, "FbTeachersRole"(), 'MEMBER') LOOP
    PERFORM "FbTakeTable"(x.relname);
  END LOOP;
END
$$;

UPDATE "FbSchema" SET "Version" = 6;
