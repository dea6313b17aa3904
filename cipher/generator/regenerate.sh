#!/usr/bin/env bash
# Derives the bitsliced S-box circuits from the S-box tables: writes cipher/DesSBoxCircuits.inc.
# Needs python3; takes about ten seconds (every input order of every S-box is tried).
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 cipher/generator/make-sboxes.py cipher/DesTables.h cipher/DesSBoxCircuits.inc
