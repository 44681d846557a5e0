#!/usr/bin/env bash
# Packs the build tree afresh and checks that CPack gave the package its Debian name:
# build_package.sh CPACK CPACK_CONFIG EXPECTED_PACKAGE
set -euo pipefail
cpack=$1 config=$2 package=$3
out=$(dirname "$package")

rm -rf "$out"
"$cpack" --config "$config" -G DEB -B "$out"

if [[ ! -f $package ]]; then
  echo "expected $package; $out holds:" >&2
  ls "$out" >&2
  exit 1
fi
