# The two commands of the README. Each one installs what it needs first.
# One job per core, but no more than one per JOB_MEMORY of free memory: JOB_MEMORY is the most a
# compile under the sanitizers may take (scripts/build-cost reports the largest), 1.5 GB, so a
# 24 GB machine runs one job per core.
JOB_MEMORY_KB ?= 1572864
JOBS ?= $(shell n=$$(nproc); m=$$(awk -v per=$(JOB_MEMORY_KB) '/MemAvailable/ {print int($$2 / per)}' /proc/meminfo); \
	[ "$$m" -ge 1 ] 2>/dev/null || m=1; [ "$$m" -lt "$$n" ] && n=$$m; echo $$n)

.PHONY: setup test release run bench fuzz jobs

# The job count the builds use (scripts/build-cost asks for it).
jobs:
	@echo $(JOBS)

setup:
	@scripts/setup

# A failed run ends with why each entry failed, where a shortened log still shows it.
test: setup
	scripts/check-tree
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	scripts/check-layers build/dev
	ctest --preset dev -j $(JOBS) || { scripts/failed-test-output build/dev; exit 1; }

# The optimised studio alone: the program and what it loads or starts, not the test programs.
release: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target studio-programs

run: release
	exec build/release/studio/tandra-studio

# Benchmarks run on the optimised build; they are not part of the test run.
bench: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target benchmarks
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

# Coverage-guided fuzzing with libFuzzer, on request only.
fuzz: setup
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTANDRA_FUZZ=ON -DTANDRA_BENCH=OFF
	cmake --build build/fuzz -j $(JOBS) --target fuzzers
	@echo "Fuzzers are in build/fuzz/fuzz/; run one with its corpus folder, e.g."
	@echo "  build/fuzz/fuzz/json_text_fuzz -max_total_time=60 /tmp/corpus-copy fuzz/corpus/json_text"
