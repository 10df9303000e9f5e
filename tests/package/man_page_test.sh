#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Renders the manual page the way lintian does: any word from man or groff on standard error is a
# fault in the page. An empty or broken page renders silently, so the page must also say its name.
# Usage: man_page_test.sh PAGE
set -euo pipefail
page=$1
render() {
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page"
}
warnings=$(render 2>&1 >/dev/null) || { echo "FAIL: man cannot render $page: $warnings"; exit 1; }
[ -z "$warnings" ] || { echo "FAIL: rendering $page warns:"; echo "$warnings"; exit 1; }
# The page read whole first: grep -q leaving at the NAME line would kill man with SIGPIPE while it
# still writes, and under pipefail a page that has the line would fail.
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page")
grep -q '^ *bodymeasures - ' <<<"$text" ||
  { echo "FAIL: $page has no NAME line for bodymeasures"; exit 1; }
echo "renders cleanly"
