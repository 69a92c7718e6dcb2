#!/usr/bin/env bash
# With the sprite the agents show and move: two screenshots half a second apart
# each show the sprites over black, and they differ; Escape ends with status 0.
# Usage: flock.sh FLOCK_BINARY
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

e2e_start "$1"
e2e_expect_motion

e2e_key Escape
e2e_wait_closed 1
e2e_wait_exit 5
e2e_expect_clean_end
e2e_pass "the agents show and move"
