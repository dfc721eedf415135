# Sourced by the command-line tests of this folder: a scratch folder $dir, a PostgreSQL
# database $pgdb (when the test sets it) dropped at the end, and the checks.

dir=$(mktemp -d)
pgdb=""
cleanup() {
  if [ -n "$pgdb" ]; then
    psql -q -h "$FB_TEST_PG_HOST" -p "$FB_TEST_PG_PORT" -U "$FB_TEST_PG_USER" -d postgres \
      -c "DROP DATABASE IF EXISTS \"$pgdb\" WITH (FORCE)" >/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# expect STATUS COMMAND...: runs the command, checks its exit status, keeps its output in $out.
expect() {
  local want=$1; shift
  set +e
  out=$("$@" 2>&1)
  local got=$?
  set -e
  [ "$got" -eq "$want" ] || fail "$* -> exit $got, expected $want: $out"
}
