#!/usr/bin/env bash
# Every C++ source and header is formatted as the committed .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "check-format: every source is formatted"
