#!/usr/bin/env bash
# scripts/run in a copy of its folder, with the set-up and cmake stood in for and the binary an
# earlier build left in place: a failed build shows the compiler's errors and ends with a non-zero
# status without starting that binary; a build that succeeds starts the binary with the arguments.
set -euo pipefail
source_dir=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/tree/build/app" "$work/bin"
cp "$source_dir/scripts/run" "$work/tree/scripts/run"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/setup"
printf '#!/bin/sh\necho "started: $*"\n' >"$work/tree/build/app/ttf2ktd"
# Configuring succeeds; building fails with a compiler's error when FAIL_BUILD is set.
cat >"$work/bin/cmake" <<'CMAKE'
#!/bin/sh
if [ "$1" = "--build" ] && [ -n "${FAIL_BUILD:-}" ]; then
  echo "main.cpp:3:1: error: expected ';' before '}' token" >&2
  exit 1
fi
exit 0
CMAKE
chmod +x "$work/tree/scripts/run" "$work/tree/scripts/setup" "$work/tree/build/app/ttf2ktd" "$work/bin/cmake"

failures=0
# behaviour, FAIL_BUILD, whether the status is 0, text standard output holds, text standard error holds
cases=(
  "a failed build: its errors, a non-zero status, no older binary|1|no||error: expected ';'"
  "a build that succeeds: the binary starts with the arguments||yes|started: de_DE|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r behaviour fail zero out err <<<"$c"
  status=0
  FAIL_BUILD=$fail PATH="$work/bin:$PATH" "$work/tree/scripts/run" de_DE >"$work/out" 2>"$work/err" || status=$?
  ok=yes
  if [[ $zero == yes ]]; then ((status == 0)) || ok=no; else ((status != 0)) || ok=no; fi
  [[ -z $out ]] || grep -qF -- "$out" "$work/out" || ok=no
  [[ -z $err ]] || grep -qF -- "$err" "$work/err" || ok=no
  [[ $zero == yes ]] || ! grep -q started "$work/out" || ok=no
  if [[ $ok == yes ]]; then
    echo "PASS: $behaviour"
  else
    echo "FAIL: $behaviour (status $status; out: $(cat "$work/out"); err: $(cat "$work/err"))"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
