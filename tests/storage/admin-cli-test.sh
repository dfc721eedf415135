#!/usr/bin/env bash
# Drives quenorfb-admin through a store's life on SQLite and, when FB_TEST_PG_HOST is set,
# on a fresh database of the PostgreSQL test server.
set -euo pipefail
admin=$1
# shellcheck source=cli-test-helpers.sh
source "$(dirname "$0")/cli-test-helpers.sh"

exercise() {
  local -a store=("$@")
  expect 0 "$admin" "${store[@]}" init
  expect 0 "$admin" "${store[@]}" init            # a second time changes nothing
  expect 0 "$admin" "${store[@]}" schema-version
  [ "$out" = "6" ] || fail "schema-version printed '$out'"
  printf 'pw1\n' | expect 0 "$admin" "${store[@]}" add-user t001
  printf 'pw2\n' | expect 1 "$admin" "${store[@]}" add-user t001     # duplicate
  printf 'pw\n' | expect 1 "$admin" "${store[@]}" add-user "x'; DROP TABLE \"Users\"; --"
  expect 0 "$admin" "${store[@]}" disable-user t001
  expect 0 "$admin" "${store[@]}" list-users
  printf '%s\n' "$out" | grep -Eq $'^t001\tdisabled\t(argon2id|role)\t0\tno$' || fail "list-users: $out"
  expect 0 "$admin" "${store[@]}" set-admin T001                  # any letter case
  expect 0 "$admin" "${store[@]}" list-users
  printf '%s\n' "$out" | grep -Eq $'^t001\t.*\tyes$' || fail "set-admin: $out"
  expect 1 "$admin" "${store[@]}" set-admin nobody
  expect 0 "$admin" "${store[@]}" enable-user t001
  printf 'pw3\n' | expect 0 "$admin" "${store[@]}" reset-password t001
  expect 1 "$admin" "${store[@]}" enable-user nobody
  expect 0 "$admin" "${store[@]}" list-tasks
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "list-tasks of a new store: $out"
  printf 'ItemIndex\tFlag\tFlagPos\tDefaultFieldKind\tNoFlagWhenNotXBWB\tEnabled\n0\t语文\t含有\t分值\t0\t1\n' >"$dir/bad-rules.tsv"
  expect 1 "$admin" "${store[@]}" seed --rules "$dir/bad-rules.tsv"
  printf '%s\n' "$out" | grep -q 'bad-rules.tsv:2:' || fail "seed error names no line: $out"
  expect 2 "$admin" "${store[@]}" frobnicate
}

exercise --sqlite "$dir/store.sqlite"

# Help and version like quenorfb's, whatever else the line holds; a mistake is said with the usage.
expect 0 "$admin" --version
printf '%s\n' "$out" | grep -Eq '^quenorfb-admin [0-9]+\.[0-9]+' || fail "--version printed '$out'"
expect 0 "$admin" list-users --bogus -h
printf '%s\n' "$out" | grep -q '^Usage: quenorfb-admin' || fail "-h printed '$out'"
expect 2 "$admin" --bogus list-users
printf '%s\n' "$out" | grep -q '^unknown option --bogus$' || fail "unknown option: $out"
expect 2 "$admin" list-users --sqlite
printf '%s\n' "$out" | grep -q '^--sqlite needs a value$' || fail "missing value: $out"
expect 2 "$admin" --sqlite "$dir/store.sqlite" list-users extra
printf '%s\n' "$out" | grep -q '^list-users takes no arguments$' || fail "extra argument: $out"

# The settings file route: configure, then reach the same store through it.
expect 0 "$admin" --sqlite "$dir/store.sqlite" configure "$dir/QuenorFB.rero"
expect 0 "$admin" --settings "$dir/QuenorFB.rero" list-users
printf '%s\n' "$out" | grep -q '^t001' || fail "store through the settings file: $out"
[ "$(stat -c %a "$dir/QuenorFB.rero.key")" = "600" ] || fail "key file is not private"

# Release signing and the update settings: a key pair, a signature, the settings written
# enciphered into the user's file or in plain text into a machine-wide preset.
expect 0 "$admin" release-key "$dir/release.key"
pubkey=$out
[ "$(stat -c %a "$dir/release.key")" = "600" ] || fail "secret release key is not private"
expect 1 "$admin" release-key "$dir/release.key"             # never replaces a key
printf 'program\n' >"$dir/FBExe1.0"
expect 0 "$admin" sign-release "$dir/release.key" "$dir/FBExe1.0"
[ "$(stat -c %s "$dir/FBExe1.0.sig")" = "64" ] || fail "signature is not 64 bytes"
expect 2 "$admin" configure "$dir/QuenorFB.rero" --update-key "not a key"
expect 2 "$admin" configure "$dir/QuenorFB.rero" --update-port 0
QUENORFB_UPDATE_PASSWORD='dl pass' expect 0 "$admin" configure "$dir/QuenorFB.rero" \
  --version-page https://updates.example/version.html --update-host ftps://files.example \
  --update-user dl --update-key "$pubkey"
grep -q 'updates.example\|dl pass' "$dir/QuenorFB.rero" && fail "update settings stored in clear"
expect 0 "$admin" --settings "$dir/QuenorFB.rero" list-users     # the store setting stayed
printf '%s\n' "$out" | grep -q '^t001' || fail "configure of the update settings lost the store: $out"
expect 2 "$admin" preset "$dir/preset.ini"
expect 0 "$admin" preset "$dir/preset.ini" --version-page https://updates.example/v --update-key "$pubkey"
grep -q '^Version=https://updates.example/v$' "$dir/preset.ini" || fail "preset: $(cat "$dir/preset.ini")"
grep -q "^K=$pubkey\$" "$dir/preset.ini" || fail "preset key: $(cat "$dir/preset.ini")"
[ "$(stat -c %a "$dir/preset.ini")" = "644" ] || fail "preset is not readable by all"

if [ -n "${FB_TEST_PG_HOST:-}" ]; then
  pgdb="fbadmin_$$"
  psql -q -h "$FB_TEST_PG_HOST" -p "$FB_TEST_PG_PORT" -U "$FB_TEST_PG_USER" -d postgres \
    -c "CREATE DATABASE \"$pgdb\" ENCODING 'UTF8'" >/dev/null
  exercise --pg-host "$FB_TEST_PG_HOST" --pg-port "$FB_TEST_PG_PORT" --pg-user "$FB_TEST_PG_USER" --pg-db "$pgdb"
else
  echo "FB_TEST_PG_HOST is not set: PostgreSQL part skipped"
fi
echo "quenorfb-admin: all checks passed"
