# The whole set-up: `make play` and `make test`.
JOBS ?= $(shell nproc)
# The scripts whose runs the release and asan builds must leave byte for byte alike: a plain
# level, a switching gate with its random values, a lost fight, a giant, a bonus phase.
COMPARE_SCRIPTS ?= Level1 Level5 Level5-lose Boss1 Bonus1

.PHONY: deps play test bench build-release build-asan format clean

deps:
	@scripts/install-deps

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

play: build-release
	./build/release/app/trooptrain

test: build-release build-asan
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	@# The two builds play the same seed and input to the same bytes: event log, save, scene.
	scripts/compare-runs build/release/app/trooptrain build/asan/app/trooptrain $(COMPARE_SCRIPTS)

bench: build-release
	@# Under a virtual display: the render benchmark needs a GL context, the others do not mind.
	@for b in $$(find build/release/bench -name '*_bench' -type f -perm -u+x | sort); do echo "== $$b"; xvfb-run -a -s "-screen 0 1280x1024x24" $$b; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
