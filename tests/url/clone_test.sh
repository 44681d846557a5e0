#!/usr/bin/env bash
# Builds and runs the URL tests from a copy of the repository in an empty temporary folder, so
# that no file beside the repository can be read.
# clone_test.sh SOURCE_DIR. Exit 77 (skipped) when SOURCE_DIR is not a git checkout.
set -euo pipefail
source_dir=$1

if ! git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  echo "not a git checkout: nothing to clone"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What a clone would hold: the tracked files, with uncommitted edits to them (a stash commit
# that touches no branch, the index or the working tree), else HEAD.
tree=$(git -C "$source_dir" stash create)
tree=${tree:-HEAD}
mkdir "$work/repo"
git -C "$source_dir" archive "$tree" | tar -x -C "$work/repo"

# An unoptimised build: only the parser and its tests are compiled.
cmake -S "$work/repo" -B "$work/repo/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$work/repo/build" --target url_tests
"$work/repo/build/bin/url_tests" --gtest_brief=1
