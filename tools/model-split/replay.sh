#!/bin/bash
# Replays the role split on a clean checkout REPO (at or after the no-umbrella commit):
# commit 1 = moves and include rewrites only; commit 2 = CMake.
set -e
repo=$1; tools=$(dirname "$0")
python3 "$tools/move.py" "$repo" "$tools/layout1.txt"
git -C "$repo" add -A core && git -C "$repo" commit -qm "core/model in role folders: moves and include paths"
python3 "$tools/cmake_gen.py" "$repo"
sed -i 's/DEPS tandra_base tandra_model$/DEPS tandra_base tandra_model_features/' "$repo/core/media/CMakeLists.txt"
sed -i 's/tandra_model)/tandra_model_collection)/' "$repo/core/import-obs/CMakeLists.txt"
sed -i 's/tandra_json tandra_model tandra_import-obs/tandra_json tandra_model_collection tandra_import-obs/' "$repo/core/ffi/CMakeLists.txt"
python3 "$tools/foldercheck.py" "$repo"
