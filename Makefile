# Builds, runs and tests tvstatic through the CMake presets.
#
#   make run     install what building and running needs, build tvstatic alone with the run
#                preset, start it
#   make test    install what is missing, then build and test each preset in TEST_PRESETS
#   make build   install what is missing, build the release preset
#   make package build the release preset and make its Debian package,
#                build/release/tvstatic_<version>_<arch>.deb
#   make web     build the web preset: build/web/ holds the page, ready for any static host,
#                and tvstatic-standalone.html, the page in one file that runs from disk
#   make windows-zip
#                build the windows preset and its zip for Windows users,
#                build/windows/tvstatic-<version>-win64.zip
#   make clean   remove the build folders of the presets this file uses

# make run builds only the tvstatic target of this preset (no tests, recorder or benchmarks).
RUN_PRESET := run
# make build and make package build everything of this one.
RELEASE_PRESET := release
# Each preset here is configured, built and run with `ctest --preset <name>` by `make test`.
TEST_PRESETS := ci asan arm64

# make bench: the benchmarks' target belongs with them and is added alongside them.

.PHONY: all deps deps-run build run test clean bench package web windows-zip $(addprefix test-,$(TEST_PRESETS))

all: build

deps:
	bash scripts/deps.sh test

deps-run:
	bash scripts/deps.sh run

build: deps
	cmake --preset $(RELEASE_PRESET)
	cmake --build --preset $(RELEASE_PRESET)

# The run preset's build preset names tvstatic as its only target.
run: deps-run
	cmake --preset $(RUN_PRESET)
	cmake --build --preset $(RUN_PRESET)
	./build/$(RUN_PRESET)/tvstatic

package: build
	cd build/$(RELEASE_PRESET) && cpack -G DEB

test: $(addprefix test-,$(TEST_PRESETS))

$(addprefix test-,$(TEST_PRESETS)): test-%: deps
	cmake --preset $*
	cmake --build --preset $*
	ctest --preset $*

# Only the page's own targets: the test build with the fault switch is left to the web tests.
web: deps
	cmake --preset web
	cmake --build --preset web --target tvstatic tvstatic_page tvstatic_standalone

windows-zip: deps
	cmake --preset windows
	cmake --build --preset windows --target windows_zip

clean:
	rm -rf $(addprefix build/,$(sort $(RUN_PRESET) $(RELEASE_PRESET) $(TEST_PRESETS)) web web-build windows)

# make bench   build the release preset's benchmarks and run them pinned to one core
#              (BENCH_CPU, BENCH_REPETITIONS, BENCH_FILTER choose the core, count and set)
bench: deps
	cmake --preset release
	cmake --build --preset release --target tvstatic-bench
	sh scripts/bench.sh build/release/tvstatic-bench
