#!/usr/bin/env bash
# Applies clang-format to every C++ source, including the extension-less public headers.
set -euo pipefail
cd "$(dirname "$0")/.."
{
    git ls-files '*.cpp' '*.h'
    git ls-files | grep '/_includes/' | grep -v '\.[A-Za-z0-9]*$' || true
} | sort -u | xargs -r clang-format -i
