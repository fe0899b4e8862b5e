#!/usr/bin/env bash
# .ci/run in a copy of its folder, with scripts/test and scripts/fuzz stood in for by scripts that
# note their call: the tests run first, then a minute of fuzzing; a failure of either, or a fuzz
# script that is missing, ends CI with a non-zero status.
set -euo pipefail
source_dir=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# behaviour, what scripts/test answers, what scripts/fuzz answers (absent: no such script), whether the
# status is 0, the calls in order
cases=(
  "the tests, then a minute of fuzzing|0|0|yes|test fuzz:60"
  "failing tests end CI before the fuzzer|1|0|no|test"
  "a fuzzer's finding fails CI|0|1|no|test fuzz:60"
  "a missing fuzz script fails CI|0|absent|no|test"
)
for c in "${cases[@]}"; do
  IFS='|' read -r behaviour test_status fuzz_status zero calls <<<"$c"
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/.ci" "$tree/scripts"
  cp "$source_dir/.ci/run" "$tree/.ci/run"
  printf '#!/bin/sh\necho test >>"%s/calls"\nexit %s\n' "$work" "$test_status" >"$tree/scripts/test"
  if [[ $fuzz_status != absent ]]; then
    printf '#!/bin/sh\necho "fuzz:$*" >>"%s/calls"\nexit %s\n' "$work" "$fuzz_status" >"$tree/scripts/fuzz"
  fi
  chmod +x "$tree/.ci/run" "$tree"/scripts/*
  rm -f "$work/calls"
  status=0
  "$tree/.ci/run" >"$work/out" 2>&1 || status=$?
  made=$(cat "$work/calls" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
  ok=yes
  if [[ $zero == yes ]]; then ((status == 0)) || ok=no; else ((status != 0)) || ok=no; fi
  [[ $made == "$calls" ]] || ok=no
  if [[ $ok == yes ]]; then
    echo "PASS: $behaviour"
  else
    echo "FAIL: $behaviour (status $status; calls: $made; output: $(cat "$work/out"))"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
