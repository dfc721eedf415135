-- QuenorFB store, version 1, SQLite.
-- Executed statement by statement inside one transaction by the storage layer
-- (quenorfb-admin init, or the first use of an embedded store).
-- The defaults of new accounts must equal kNewAccountDefaults in src/storage/AccountDefaults.cpp;
-- a storage test compares them. Engine numbers are placeholders until the engine settles them.

CREATE TABLE "FbSchema" (
  "Version" INTEGER NOT NULL
);

CREATE TABLE "Users" (
  "UserID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "UserCode" TEXT NOT NULL,
  -- An Argon2id string ($argon2id$...) or, from an older server, a 32-digit MD5 digest.
  "Password" TEXT NOT NULL DEFAULT '',
  "Disabled" INTEGER NOT NULL DEFAULT 0,
  "MenuedTracks" TEXT NOT NULL DEFAULT '4,6,8,10,12',
  "ExecuteFastTripCountUpperLimit" INTEGER NOT NULL DEFAULT 10,
  "ExecuteBest" INTEGER NOT NULL DEFAULT 0,
  "PBStyle" TEXT NOT NULL DEFAULT '名次',
  "AutoGenHMexparas" INTEGER NOT NULL DEFAULT 1,
  "AutoGenLMexparas" INTEGER NOT NULL DEFAULT 1,
  "XingmingYinEnabled" INTEGER NOT NULL DEFAULT 1,
  "自动分班时机" INTEGER NOT NULL DEFAULT 1,
  "牌名CH" TEXT NOT NULL DEFAULT '智能',
  "牌名EN" TEXT NOT NULL DEFAULT 'Quenor',
  "系列EN" TEXT NOT NULL DEFAULT 'Class Division',
  "Producer" TEXT NOT NULL DEFAULT 'QuenorFB',
  "WelcomePage" TEXT NOT NULL DEFAULT '',
  "HelpPage" TEXT NOT NULL DEFAULT '',
  "HomePage" TEXT NOT NULL DEFAULT '',
  "PaikePage" TEXT NOT NULL DEFAULT '',
  "ServiceCall" TEXT NOT NULL DEFAULT '',
  "ServiceQQ" TEXT NOT NULL DEFAULT '',
  "LoginAfterMessage" TEXT NOT NULL DEFAULT '',
  "LoginAfterPage" TEXT NOT NULL DEFAULT '',
  "ExecuteAfterMessage" TEXT NOT NULL DEFAULT '',
  "ExecuteAfterPage" TEXT NOT NULL DEFAULT '',
  "ExportAfterMessage" TEXT NOT NULL DEFAULT '',
  "ExportAfterPage" TEXT NOT NULL DEFAULT '',
  "LogoutBeforeMessage" TEXT NOT NULL DEFAULT '',
  "LogoutBeforePage" TEXT NOT NULL DEFAULT '',
  "DivisionThreshold" REAL NOT NULL DEFAULT 0.5,
  "AutoZK" INTEGER NOT NULL DEFAULT 1,
  "预设班级可见" INTEGER NOT NULL DEFAULT 0,
  "OTCK" INTEGER NOT NULL DEFAULT 2000000,
  "CK_WishMeet_失望率" REAL NOT NULL DEFAULT 0.05,
  "CK_Maverage_班均SD" REAL NOT NULL DEFAULT 0.2,
  "CK_HMexpara_班积SD增一基数" REAL NOT NULL DEFAULT 10,
  "CK_LMexpara_班积SD增一基数" REAL NOT NULL DEFAULT 10,
  "CK_DivisionItem_班积SD增一基数" REAL NOT NULL DEFAULT 10,
  "CK_San_班积SD增一基数" REAL NOT NULL DEFAULT 10,
  "LowMarkWarning" INTEGER NOT NULL DEFAULT 0,
  "LowMarkCordon" REAL NOT NULL DEFAULT 0.5,
  "HighMarkWarning" INTEGER NOT NULL DEFAULT 0,
  "HighMarkCordon" REAL NOT NULL DEFAULT 1.5,
  "CreatedAt" TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))
);
-- Logins also cope with a server whose table lacks this index (two rows fail like a wrong password).
CREATE UNIQUE INDEX "Users_UserCode" ON "Users" ("UserCode");

CREATE TABLE "UserLogs" (
  "LogID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "UserCode" TEXT NOT NULL,
  "IP" TEXT NOT NULL DEFAULT '',
  "City" TEXT NOT NULL DEFAULT '',
  "Operation" TEXT NOT NULL,
  "Note" TEXT NOT NULL DEFAULT '',
  "LogTime" TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))
);
CREATE INDEX "UserLogs_UserCode" ON "UserLogs" ("UserCode");

-- One rule book for the whole server, tried in ItemIndex order.
CREATE TABLE "FNMRules" (
  "ItemIndex" INTEGER PRIMARY KEY,
  "Flag" TEXT NOT NULL,
  "FlagPos" TEXT NOT NULL,
  "DefaultFieldKind" TEXT NOT NULL,
  "NoFlagWhenNotXBWB" INTEGER NOT NULL DEFAULT 0,
  "Enabled" INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE "多音字常用音" (
  "HC" TEXT PRIMARY KEY,
  "作姓常用音" TEXT NOT NULL DEFAULT '',
  "作名常用音" TEXT NOT NULL DEFAULT ''
);

-- Each user's task list "User(<code>).Insts" and each task's roster
-- "User(<code>).Inst(<id>).Students" are created on registration (TaskRegistration.cpp).

INSERT INTO "FbSchema" ("Version") VALUES (1);
