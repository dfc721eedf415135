-- QuenorFB server, version 1, PostgreSQL.
-- Executed statement by statement inside one transaction by `quenorfb-admin init`
-- (psql -f works as well: every statement ends with a semicolon).
-- The defaults of new accounts must equal kNewAccountDefaults in src/storage/AccountDefaults.cpp;
-- a storage test compares them. Engine numbers are placeholders until the engine settles them.

CREATE TABLE "FbSchema" (
  "Version" integer NOT NULL
);

CREATE TABLE "Users" (
  "UserID" integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  "UserCode" varchar(64) NOT NULL,
  -- An Argon2id string ($argon2id$...) or, from an older server, a 32-digit MD5 digest.
  "Password" varchar(255) NOT NULL DEFAULT '',
  "Disabled" boolean NOT NULL DEFAULT false,
  "MenuedTracks" varchar(255) NOT NULL DEFAULT '4,6,8,10,12',
  "ExecuteFastTripCountUpperLimit" integer NOT NULL DEFAULT 10,
  "ExecuteBest" boolean NOT NULL DEFAULT false,
  "PBStyle" varchar(4) NOT NULL DEFAULT '名次',
  "AutoGenHMexparas" boolean NOT NULL DEFAULT true,
  "AutoGenLMexparas" boolean NOT NULL DEFAULT true,
  "XingmingYinEnabled" boolean NOT NULL DEFAULT true,
  "自动分班时机" integer NOT NULL DEFAULT 1,
  "牌名CH" text NOT NULL DEFAULT '智能',
  "牌名EN" text NOT NULL DEFAULT 'Quenor',
  "系列EN" text NOT NULL DEFAULT 'Class Division',
  "Producer" text NOT NULL DEFAULT 'QuenorFB',
  "WelcomePage" text NOT NULL DEFAULT '',
  "HelpPage" text NOT NULL DEFAULT '',
  "HomePage" text NOT NULL DEFAULT '',
  "PaikePage" text NOT NULL DEFAULT '',
  "ServiceCall" text NOT NULL DEFAULT '',
  "ServiceQQ" text NOT NULL DEFAULT '',
  "LoginAfterMessage" text NOT NULL DEFAULT '',
  "LoginAfterPage" text NOT NULL DEFAULT '',
  "ExecuteAfterMessage" text NOT NULL DEFAULT '',
  "ExecuteAfterPage" text NOT NULL DEFAULT '',
  "ExportAfterMessage" text NOT NULL DEFAULT '',
  "ExportAfterPage" text NOT NULL DEFAULT '',
  "LogoutBeforeMessage" text NOT NULL DEFAULT '',
  "LogoutBeforePage" text NOT NULL DEFAULT '',
  "DivisionThreshold" double precision NOT NULL DEFAULT 0.5,
  "AutoZK" boolean NOT NULL DEFAULT true,
  "预设班级可见" boolean NOT NULL DEFAULT false,
  "OTCK" integer NOT NULL DEFAULT 2000000,
  "CK_WishMeet_失望率" double precision NOT NULL DEFAULT 0.05,
  "CK_Maverage_班均SD" double precision NOT NULL DEFAULT 0.2,
  "CK_HMexpara_班积SD增一基数" double precision NOT NULL DEFAULT 10,
  "CK_LMexpara_班积SD增一基数" double precision NOT NULL DEFAULT 10,
  "CK_DivisionItem_班积SD增一基数" double precision NOT NULL DEFAULT 10,
  "CK_San_班积SD增一基数" double precision NOT NULL DEFAULT 10,
  "LowMarkWarning" boolean NOT NULL DEFAULT false,
  "LowMarkCordon" double precision NOT NULL DEFAULT 0.5,
  "HighMarkWarning" boolean NOT NULL DEFAULT false,
  "HighMarkCordon" double precision NOT NULL DEFAULT 1.5,
  "CreatedAt" timestamptz NOT NULL DEFAULT now()
);
-- Logins also cope with a server whose table lacks this index (two rows fail like a wrong password).
CREATE UNIQUE INDEX "Users_UserCode" ON "Users" ("UserCode");

CREATE TABLE "UserLogs" (
  "LogID" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  "UserCode" varchar(64) NOT NULL,
  "IP" varchar(64) NOT NULL DEFAULT '',
  "City" varchar(255) NOT NULL DEFAULT '',
  "Operation" varchar(64) NOT NULL,
  "Note" text NOT NULL DEFAULT '',
  "LogTime" timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX "UserLogs_UserCode" ON "UserLogs" ("UserCode");

-- One rule book for the whole server, tried in ItemIndex order.
CREATE TABLE "FNMRules" (
  "ItemIndex" integer PRIMARY KEY,
  "Flag" text NOT NULL,
  "FlagPos" varchar(8) NOT NULL,
  "DefaultFieldKind" varchar(8) NOT NULL,
  "NoFlagWhenNotXBWB" boolean NOT NULL DEFAULT false,
  "Enabled" boolean NOT NULL DEFAULT true
);

CREATE TABLE "多音字常用音" (
  "HC" varchar(2) PRIMARY KEY,
  "作姓常用音" varchar(10) NOT NULL DEFAULT '',
  "作名常用音" varchar(10) NOT NULL DEFAULT ''
);

-- Registers a task for an enabled user: creates the user's task list "User(<code>).Insts"
-- when missing, adds the task under a new 14-digit identifier (the creation time, or one
-- above the user's latest identifier), creates the task's roster
-- "User(<code>).Inst(<id>).Students" whose "SN1" numbers the rows in insertion order,
-- and returns the identifier. User codes that could not name a table are refused, and
-- every table name is quoted with %I, so no value can change the statements.
CREATE FUNCTION "NewInst"(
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

INSERT INTO "FbSchema" ("Version") VALUES (1);
