-- QuenorFB server, version 2, PostgreSQL.
-- User codes are told apart without regard to letter case: the unique index on
-- lower("UserCode") is made by the storage layer after this script (Schema.cpp), and only
-- when the server holds no two codes that differ in case alone, so an older server with
-- such a pair stays readable.
-- "NewInst" takes a per-user lock before it creates the user's task list.

-- Registers a task for an enabled user: creates the user's task list "User(<code>).Insts"
-- when missing, adds the task under a new 14-digit identifier (the creation time, or one
-- above the user's latest identifier), creates the task's roster
-- "User(<code>).Inst(<id>).Students" whose "SN1" numbers the rows in insertion order,
-- and returns the identifier. User codes that could not name a table are refused, and
-- every table name is quoted with %I, so no value can change the statements.
CREATE OR REPLACE FUNCTION "NewInst"(
  "UserCode" varchar,
  "TaskBrief" varchar,
  "TrackCount" smallint,
  "PBStyle" varchar,
  "PVStyle" varchar,
  "XingmingYinEnabled" boolean)
RETURNS varchar
LANGUAGE plpgsql
-- "already exists, skipping" of the task list is no news to the caller.
SET client_min_messages = warning
AS $$
#variable_conflict use_column
DECLARE
  list_table text;
  last_id text;
  stamp text;
  new_id text;
BEGIN
  IF "NewInst"."UserCode" IS NULL OR "NewInst"."UserCode" !~ '^[A-Za-z0-9_.-]{1,10}$' THEN
    RAISE EXCEPTION 'NewInst: the user code cannot name a table';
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

  -- One registration of a user at a time from here on: CREATE TABLE IF NOT EXISTS is not
  -- safe when two sessions run it together for a user's first tasks.
  PERFORM pg_advisory_xact_lock(hashtext('QuenorFB.NewInst:' || lower("NewInst"."UserCode")));
  list_table := 'User(' || "NewInst"."UserCode" || ').Insts';
  EXECUTE format('CREATE TABLE IF NOT EXISTS %I ('
                 '"InstID" varchar(14) PRIMARY KEY, '
                 '"TaskBrief" varchar(255) NOT NULL, '
                 '"TrackCount" smallint NOT NULL, '
                 '"PBStyle" varchar(4) NOT NULL, '
                 '"PVStyle" varchar(4) NOT NULL, '
                 '"XingmingYinEnabled" boolean NOT NULL, '
                 '"CreatedAt" timestamptz NOT NULL DEFAULT now())', list_table);
  -- Two registrations of one user at the same moment still get different identifiers.
  EXECUTE format('LOCK TABLE %I IN EXCLUSIVE MODE', list_table);
  EXECUTE format('SELECT max("InstID") FROM %I', list_table) INTO last_id;
  stamp := to_char(clock_timestamp(), 'YYYYMMDDHH24MISS');
  IF last_id IS NOT NULL AND last_id ~ '^[0-9]{14}$' AND last_id >= stamp THEN
    new_id := lpad((last_id::bigint + 1)::text, 14, '0');
  ELSE
    new_id := stamp;
  END IF;

  EXECUTE format('INSERT INTO %I ("InstID", "TaskBrief", "TrackCount", "PBStyle", "PVStyle", '
                 '"XingmingYinEnabled") VALUES ($1, $2, $3, $4, $5, $6)', list_table)
    USING new_id, "NewInst"."TaskBrief", "NewInst"."TrackCount", "NewInst"."PBStyle",
          "NewInst"."PVStyle", "NewInst"."XingmingYinEnabled";
  EXECUTE format('CREATE TABLE %I ('
                 '"SN1" integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, '
                 '"Xingming" text NOT NULL, '
                 '"Mark" double precision)',
                 'User(' || "NewInst"."UserCode" || ').Inst(' || new_id || ').Students');
  RETURN new_id;
END
$$;

UPDATE "FbSchema" SET "Version" = 2;
