#!/bin/bash
# Replays the role split on a clean checkout REPO: commit 1 = the moves and the rewritten include
# lines and paths; commit 2 = the generated CMake, the other components' links and the README's
# layout rows. Stops before changing anything if a file of core/model has no role in layout1.txt,
# and without committing the CMake if foldercheck finds a cycle or an include of an unlinked role.
set -euo pipefail
repo=$(cd "$1" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
if ! git -C "$repo" diff --quiet HEAD --; then
    echo "replay: $repo has uncommitted changes" >&2
    exit 1
fi
python3 "$tools/move.py" "$repo" "$tools/layout1.txt"
git -C "$repo" add -u
git -C "$repo" add core/model
git -C "$repo" commit -qm "core/model in role folders: moves and include paths"
python3 "$tools/cmake_gen.py" "$repo"
python3 "$tools/foldercheck.py" "$repo"
git -C "$repo" add -u
git -C "$repo" add core/model
git -C "$repo" commit -qm "core/model: one library and one test program per role folder"
