-- QuenorFB server, version 3, PostgreSQL: one database role per account.
--
-- Every account logs in with a role of its own, "<database>:<code in lower case>", whose
-- password (SCRAM) is the account's password; no client holds the password of the role that
-- owns the tables. The roles belong to the group "<database>#teachers", which may connect and
-- read the shared lists; the accounts marked "IsAdmin" also belong to "<database>#admins",
-- which may change them. Each account's task list and task rosters are owned by its role, so
-- no other account can read or change them. "Users" and "UserLogs" hold every account's rows:
-- row-level security lets a role see and change only its own "Users" row (and only the
-- setting columns granted below) and add log rows only under its own code. Password hashes
-- stay with the administrator.
--
-- The role running `quenorfb-admin init` and `add-user` is the administrator: it owns the
-- tables and needs CREATEROLE (or is a superuser). It becomes a member of every account's
-- role, so it can list and read every task.

ALTER TABLE "Users" ADD COLUMN "IsAdmin" boolean NOT NULL DEFAULT false;

CREATE FUNCTION "FbRoleOf"("UserCode" varchar) RETURNS name
LANGUAGE sql STABLE
AS $$ SELECT (current_database() || ':' || lower($1))::name $$;

CREATE FUNCTION "FbTeachersRole"() RETURNS name
LANGUAGE sql STABLE
AS $$ SELECT (current_database() || '#teachers')::name $$;

CREATE FUNCTION "FbAdminsRole"() RETURNS name
LANGUAGE sql STABLE
AS $$ SELECT (current_database() || '#admins')::name $$;

-- Makes (or completes) the role of an account: the role without a login until its password is
-- set, its membership in the teachers' group, the administrator's membership in it, and the
-- account's task list owned by it. Tables of the account made by an older server are handed
-- to the role. Run by the administrator.
CREATE FUNCTION "FbPrepareAccount"("UserCode" varchar) RETURNS void
LANGUAGE plpgsql
SET client_min_messages = warning
AS $$
DECLARE
  account name;
  list_table text;
  t record;
BEGIN
  IF $1 IS NULL OR $1 !~ '^[A-Za-z0-9_.-]{1,10}$' THEN
    RAISE EXCEPTION 'FbPrepareAccount: the user code cannot name a role';
  END IF;
  account := "FbRoleOf"($1);
  list_table := 'User(' || $1 || ').Insts';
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
  FOR t IN SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname = 'public' AND c.relkind = 'r'
             AND (c.relname = list_table
                  OR (starts_with(c.relname, 'User(' || $1 || ').Inst(') AND right(c.relname, 10) = ').Students'))
  LOOP
    EXECUTE format('ALTER TABLE public.%I OWNER TO %I', t.relname, account);
  END LOOP;
END
$$;

-- Registers a task (see version 1) for the account of the calling role: runs with the
-- administrator's rights, so the roles need no right to create tables, and hands the new
-- tables to the account's role. The caller must be that role (or the administrator).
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
SET search_path = public, pg_temp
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
  IF NOT EXISTS (SELECT 1 FROM "Users" u
                 WHERE u."UserCode" = "NewInst"."UserCode" AND NOT u."Disabled") THEN
    RAISE EXCEPTION 'NewInst: no enabled user with this code';
  END IF;

  PERFORM pg_advisory_xact_lock(hashtext('QuenorFB.NewInst:' || lower("NewInst"."UserCode")));
  list_table := 'User(' || "NewInst"."UserCode" || ').Insts';
  IF to_regclass(format('public.%I', list_table)) IS NULL THEN
    PERFORM "FbPrepareAccount"("NewInst"."UserCode");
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
  EXECUTE format('ALTER TABLE public.%I OWNER TO %I', roster_table, account);
  RETURN new_id;
END
$$;

ALTER TABLE "Users" ENABLE ROW LEVEL SECURITY;
CREATE POLICY "Users_own_row" ON "Users" USING ("FbRoleOf"("UserCode") = current_user);
ALTER TABLE "UserLogs" ENABLE ROW LEVEL SECURITY;
CREATE POLICY "UserLogs_own_rows" ON "UserLogs" FOR INSERT WITH CHECK ("FbRoleOf"("UserCode") = current_user);

DO $$
DECLARE
  teachers name := "FbTeachersRole"();
  admins name := "FbAdminsRole"();
  readable text;
  u record;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = teachers) THEN
    EXECUTE format('CREATE ROLE %I NOLOGIN', teachers);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = admins) THEN
    EXECUTE format('CREATE ROLE %I NOLOGIN', admins);
  END IF;
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), teachers);
  REVOKE CREATE ON SCHEMA public FROM PUBLIC;
  EXECUTE format('GRANT USAGE ON SCHEMA public TO %I', teachers);
  REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC;
  REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;
  EXECUTE format('GRANT EXECUTE ON FUNCTION "NewInst"(varchar, varchar, smallint, varchar, varchar, boolean), '
                 '"FbRoleOf"(varchar) TO %I', teachers);
  EXECUTE format('GRANT SELECT ON "FNMRules", "多音字常用音" TO %I', teachers);
  EXECUTE format('GRANT INSERT, UPDATE, DELETE ON "FNMRules", "多音字常用音" TO %I', admins);
  -- Every column of "Users" but the password hashes of older servers.
  SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO readable
    FROM pg_attribute
   WHERE attrelid = '"Users"'::regclass AND attnum > 0 AND NOT attisdropped AND attname <> 'Password';
  EXECUTE format('GRANT SELECT (%s) ON "Users" TO %I', readable, teachers);
  EXECUTE format('GRANT UPDATE ("MenuedTracks", "ExecuteBest", "预设班级可见", "PBStyle", "AutoGenHMexparas", '
                 '"AutoGenLMexparas", "LowMarkWarning", "LowMarkCordon", "HighMarkWarning", "HighMarkCordon") '
                 'ON "Users" TO %I', teachers);
  EXECUTE format('GRANT INSERT ("UserCode", "IP", "City", "Operation", "Note") ON "UserLogs" TO %I', teachers);
  -- The accounts of an older server get their roles now; each logs in once the administrator
  -- has set its password (quenorfb-admin reset-password).
  FOR u IN SELECT "UserCode" FROM "Users" WHERE "UserCode" ~ '^[A-Za-z0-9_.-]{1,10}$' LOOP
    PERFORM "FbPrepareAccount"(u."UserCode");
  END LOOP;
END
$$;

UPDATE "FbSchema" SET "Version" = 3;
