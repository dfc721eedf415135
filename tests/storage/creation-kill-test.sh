#!/usr/bin/env bash
# A `quenorfb divide` killed while it creates its task (after the registration, halfway
# through the roster, after the first save: QUENORFB_TEST_KILL_AT) leaves no trace of the
# task, on SQLite and, when FB_TEST_PG_HOST is set, on a fresh database of the PostgreSQL
# test server; `quenorfb delete` removes a whole task, and only one of the account's own.
#   creation-kill-test.sh QUENORFB QUENORFB_ADMIN INTAKE.xlsx
set -euo pipefail
quenorfb=$1
admin=$2
intake=$3
# shellcheck source=cli-test-helpers.sh
source "$(dirname "$0")/cli-test-helpers.sh"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/config" XDG_DATA_HOME="$dir/home/data" \
  XDG_RUNTIME_DIR="$dir/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# What the store holds of the account's tasks, as "registered saved rosters": $1 counts the
# rows of a table (0 when it is missing), $2 counts the account's roster tables.
store_counts() {
  local count_rows=$1 count_rosters=$2 code=$3
  printf '%s %s %s' "$($count_rows "User($code).Insts")" "$($count_rows "User($code).SavedInsts")" \
    "$($count_rosters "$code")"
}

# exercise LABEL COUNT_ROWS COUNT_ROSTERS CODE STORE...: the kills, a whole creation, the deletes.
exercise() {
  local label=$1 rows=$2 rosters=$3 code=$4; shift 4
  local -a store=("$@")
  local point id
  for point in registered roster saved; do
    QUENORFB_TEST_KILL_AT=$point expect 137 "$quenorfb" divide "$intake" --classes 8 --seed 1 \
      --out "$dir/killed.xls" "${store[@]}"
    [ "$(store_counts "$rows" "$rosters" "$code")" = "0 0 0" ] \
      || fail "$label: killed at $point, the store holds (registered saved rosters) $(store_counts "$rows" "$rosters" "$code")"
    expect 0 "$quenorfb" tasks --json "${store[@]}"
    [ "$out" = "[]" ] || fail "$label: killed at $point, tasks lists $out"
  done
  [ ! -e "$dir/killed.xls" ] || fail "$label: a killed run wrote its result"

  expect 0 "$quenorfb" divide "$intake" --classes 8 --seed 1 --out "$dir/divided.xls" "${store[@]}"
  [ "$(store_counts "$rows" "$rosters" "$code")" = "1 1 1" ] \
    || fail "$label: one whole creation left $(store_counts "$rows" "$rosters" "$code")"
  expect 0 "$quenorfb" tasks --json "${store[@]}"
  id=$(printf '%s' "$out" | python3 -c 'import json,sys; t=json.load(sys.stdin); assert len(t)==1 and t[0]["saved"], t; print(t[0]["id"])') \
    || fail "$label: tasks lists $out"
  QUENORFB_TEST_KILL_AT=roster expect 137 "$quenorfb" divide "$intake" --classes 8 --seed 1 "${store[@]}"
  [ "$(store_counts "$rows" "$rosters" "$code")" = "1 1 1" ] \
    || fail "$label: a killed second creation left $(store_counts "$rows" "$rosters" "$code")"

  expect 0 "$quenorfb" delete --help
  printf '%s\n' "$out" | grep -q '^用法: quenorfb delete ID' || fail "$label: delete --help printed $out"
  expect 2 "$quenorfb" delete "${store[@]}"
  printf '%s\n' "$out" | grep -q '缺少任务ID' || fail "$label: delete without an ID said $out"
  expect 2 "$quenorfb" delete "$id" "$id" "${store[@]}"
  expect 3 "$quenorfb" delete 19990101000000 "${store[@]}"
  printf '%s\n' "$out" | grep -q '没有编号为19990101000000的任务' || fail "$label: delete of an unknown ID said $out"
  expect 3 "$quenorfb" delete "x'; DROP TABLE \"Users\"; --" "${store[@]}"
  printf '%s\n' "$out" | grep -q '任务编号.*无效' || fail "$label: delete of a malformed ID said $out"
  [ "$(store_counts "$rows" "$rosters" "$code")" = "1 1 1" ] || fail "$label: a refused delete removed something"
  expect 0 "$quenorfb" delete "$id" "${store[@]}"
  printf '%s\n' "$out" | grep -q "任务 $id 已删除" || fail "$label: delete said $out"
  [ "$(store_counts "$rows" "$rosters" "$code")" = "0 0 0" ] \
    || fail "$label: the deleted task left $(store_counts "$rows" "$rosters" "$code")"
  expect 3 "$quenorfb" delete "$id" "${store[@]}"
}

sqlite_file="$dir/store.sqlite"
sqlite_rows() {
  if [ -n "$(sqlite3 "$sqlite_file" "SELECT name FROM sqlite_master WHERE type = 'table' AND name = '$1'")" ]; then
    sqlite3 "$sqlite_file" "SELECT count(*) FROM \"$1\""
  else
    echo 0
  fi
}
sqlite_rosters() {
  sqlite3 "$sqlite_file" "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name GLOB 'User($1).Inst(*).Students'"
}
# The local profile's account of a store given as a file.
exercise SQLite sqlite_rows sqlite_rosters local --db "sqlite:$sqlite_file"

if [ -n "${FB_TEST_PG_HOST:-}" ]; then
  pgdb="fbkill_$$"
  superuser() {
    psql -qtAX -v ON_ERROR_STOP=1 -h "$FB_TEST_PG_HOST" -p "$FB_TEST_PG_PORT" -U "$FB_TEST_PG_USER" -d "${2:-$pgdb}" -c "$1"
  }
  superuser "CREATE DATABASE \"$pgdb\" ENCODING 'UTF8'" postgres
  pgstore=(--pg-host "$FB_TEST_PG_HOST" --pg-port "$FB_TEST_PG_PORT" --pg-user "$FB_TEST_PG_USER" --pg-db "$pgdb")
  expect 0 "$admin" "${pgstore[@]}" init
  printf 'pw-one\n' | expect 0 "$admin" "${pgstore[@]}" add-user t001
  printf 'pw-two\n' | expect 0 "$admin" "${pgstore[@]}" add-user t002
  pg_rows() {
    superuser "SELECT CASE WHEN to_regclass(format('public.%I', '$1')) IS NULL THEN 0
                ELSE (xpath('/row/n/text()', query_to_xml(format('SELECT count(*) AS n FROM public.%I', '$1'), false, true, '')))[1]::text::int END"
  }
  pg_rosters() {
    superuser "SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND tablename LIKE 'User($1).Inst(%).Students'"
  }
  url="postgresql://$FB_TEST_PG_HOST:$FB_TEST_PG_PORT/$pgdb"
  QUENORFB_PASSWORD=pw-one exercise PostgreSQL pg_rows pg_rosters t001 --db "$url" --user t001

  # Another teacher's task is no task of this account.
  QUENORFB_PASSWORD=pw-one expect 0 "$quenorfb" divide "$intake" --classes 8 --seed 1 --out "$dir/t001.xls" \
    --db "$url" --user t001
  QUENORFB_PASSWORD=pw-one expect 0 "$quenorfb" tasks --json --db "$url" --user t001
  id=$(printf '%s' "$out" | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["id"])')
  QUENORFB_PASSWORD=pw-two expect 3 "$quenorfb" delete "$id" --db "$url" --user t002
  printf '%s\n' "$out" | grep -q "没有编号为$id的任务" || fail "delete of another teacher's task said $out"
  [ "$(store_counts pg_rows pg_rosters t001)" = "1 1 1" ] || fail "another teacher's delete removed something"
else
  echo "FB_TEST_PG_HOST is not set: PostgreSQL part skipped"
fi
echo "creation kill test: all checks passed"
