# The whole set-up: `make play` and `make test`.
JOBS ?= $(shell nproc)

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

bench: build-release
	@# Under a virtual display: the render benchmark needs a GL context, the others do not mind.
	@for b in $$(find build/release/bench -name '*_bench' -type f -perm -u+x | sort); do echo "== $$b"; xvfb-run -a -s "-screen 0 1280x1024x24" $$b; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
