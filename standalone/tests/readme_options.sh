#!/bin/sh
# The README's table of environment variables holds exactly the rows of the
# option table, as `velmin --options` prints them.
#   readme_options.sh VELMIN README
velmin=$1
readme=$2
rows=$("$velmin" --options) || exit 1
in_readme=$(grep '^| `VEL_' "$readme")
if [ "$rows" != "$in_readme" ]; then
  echo "the README's table of variables differs from the option table; its rows should be:"
  echo "$rows"
  exit 1
fi
