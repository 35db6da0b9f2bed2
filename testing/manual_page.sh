#!/usr/bin/env bash
# A manual page as groff and man read it: groff -man -ww -z and, where man-db
# is installed, man -l with every warning on must say nothing, and the page
# must have the sections of the man-pages(7) layout.
#
# Usage: manual_page.sh PAGE
set -uo pipefail
page=${1:?usage: manual_page.sh PAGE}
export LC_ALL=C.UTF-8 MANWIDTH=80

failures=0
fail() {
    echo "FAILED: $page: $*"
    failures=$((failures + 1))
}
if ! command -v groff >/dev/null 2>&1; then
    echo "FAILED: groff is not installed (bash scripts/install-dependencies --test installs it)"
    exit 1
fi
warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff ended with status $?"
[ -z "$warnings" ] || fail "groff warns: $warnings"
if command -v man >/dev/null 2>&1; then
    warnings=$(man --warnings=all -l "$page" 2>&1 >/dev/null) || fail "man -l ended with status $?"
    [ -z "$warnings" ] || fail "man -l warns: $warnings"
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES EXAMPLES; do
    grep -qx "\\.SH \"\\?$section\"\\?" "$page" || fail "has no section $section"
done
if [ $failures -gt 0 ]; then
    exit 1
fi
echo "$page: no warnings"
