#!/bin/sh
# cli_file_size_limit.sh VELMIN -- a result larger than the file size limit
# (ulimit -f), with SIGXFSZ at its default action: the write fails instead
# of ending the program, which reports the failure, exits 1, removes its
# temporary file and leaves an earlier veltemp.out as it was.
velmin=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
# 3 000 distinct minterms over 16 inputs: an echo of some hundred kilobytes.
awk 'BEGIN {
  print ".i 16"; print ".o 1"
  for (m = 0; m < 3000; m++) {
    v = (m * 40503) % 65536; s = ""
    for (b = 15; b >= 0; b--) s = s (int(v / 2 ^ b) % 2)
    print s " 1"
  }
}' >big.pla
echo earlier >veltemp.out
failed=0
fail() {
  echo "$*"
  cat console.txt
  failed=1
}
(ulimit -f 16 && exec "$velmin" echo big.pla) >console.txt 2>&1
status=$?
[ "$status" = 1 ] || fail "exit status $status, expected 1"
grep -qx 'Failed to write truth table for mode  echo' console.txt ||
  fail "no failure message"
[ "$(cat veltemp.out)" = earlier ] || fail "the earlier veltemp.out was changed"
left=$(ls | grep -v -x -e big.pla -e veltemp.out -e console.txt)
[ -z "$left" ] || fail "left behind: $left"
# Without the limit the same run writes its result.
"$velmin" echo big.pla >console.txt 2>&1 || fail "the unlimited run failed"
[ "$(wc -c <veltemp.out)" -gt 16384 ] || fail "the unlimited result is small"
exit $failed
