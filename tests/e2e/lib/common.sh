# Shared by the end-to-end tests: each test sources this file, calls e2e_setup with
# the program's path, and then drives the real binary on a private Xvfb server.
# Everything a test makes lives in one temporary folder, removed when it exits.
# The helpers lie beside this file, one file a concern; this file sources them all.

# E2E_LIB: this folder, with what several tests share; E2E_DIR: the end-to-end tests' own.
E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_DIR=$(dirname "$E2E_LIB")
source "$E2E_DIR/../../scripts/lib/xvfb.sh"
source "$E2E_LIB/run.sh"
source "$E2E_LIB/log.sh"
source "$E2E_LIB/screen.sh"
source "$E2E_LIB/pixels.sh"
source "$E2E_LIB/desktop.sh"
source "$E2E_LIB/cpu.sh"
source "$E2E_LIB/debian.sh"
