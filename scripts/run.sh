#!/usr/bin/env bash
# Installs what is missing, builds, and starts HIDROVAL on its default database.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$root/build/bin/HIDROVAL"
