#!/usr/bin/env bash
# The core's layers include only what lies below them: common <- kit <- protocol <- bench
# <- files and operations. Prints every include that points back up and fails on any.
set -euo pipefail
src=${1:?usage: layering_check.sh SRC_FOLDER}
declare -A above=(
  [common]="kit protocol bench files operations ledger cli"
  [kit]="protocol bench files operations ledger cli"
  [protocol]="bench files operations ledger cli"
  [bench]="files operations ledger cli"
)
status=0
for layer in "${!above[@]}"; do
  for upper in ${above[$layer]}; do
    if grep -rn --include='*.h' --include='*.cpp' "#include \"$upper/" "$src/$layer"; then
      echo "$layer/ includes $upper/, which lies above it"
      status=1
    fi
  done
done
# nothing in the core includes Qt
if grep -rln --include='*.h' --include='*.cpp' -E '#include <Q' \
    "$src"/{common,kit,protocol,bench,files,operations,cli}; then
  echo "the files above include Qt, which only the window may"
  status=1
fi
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
