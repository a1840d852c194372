#!/bin/sh
# cli_exit_status.sh VELMIN FIXTURES -- the program's exit status: 0 after
# a run that wrote its result, 1 after every kind of failed run, 2 on a
# usage error (an unknown mode: the usage line after the entry's message).
velmin=$1
fixtures=$2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf '.i 2\n.o 1\n11 1\n.e\n' >good.pla
printf '.i 2\n.o 1\n' >empty.pla
failed=0
expect() {
  want=$1
  shift
  "$velmin" "$@" >console.txt 2>&1
  got=$?
  if [ "$got" != "$want" ]; then
    echo "velmin $*: exit status $got, expected $want"
    cat console.txt
    failed=1
  fi
}
expect 0 echo good.pla
expect 0 qm good.pla
expect 1 echo /nonexistent/input.pla
expect 1 echo "$dir"
expect 1 echo empty.pla
expect 2 qm2 good.pla
expect 2 fast good.pla
if ! grep -q '^Unknown option fast$' console.txt ||
   [ "$(sed -n '/^Unknown option fast$/{n;p;}' console.txt | cut -c1-20)" != "usage: velmin MODE F" ]; then
  echo "velmin fast good.pla: the usage line does not follow \"Unknown option fast\""
  cat console.txt
  failed=1
fi
expect 2 fast /nonexistent/input.pla
expect 2
expect 2 echo
expect 1 echo "$fixtures/huge_inputs.pla"
expect 1 velmin "$fixtures/overlap_fr.pla"
expect 1 velmin "$fixtures/unspecified_fdr.pla"
chmod a-w "$dir"
if ! touch "$dir/probe" 2>/dev/null; then
  expect 1 echo good.pla
fi
chmod u+w "$dir"
exit $failed
