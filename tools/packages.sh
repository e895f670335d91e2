# Debian packages, sourced by run.sh and test.sh.
# To build and start the program:
RUN_PACKAGES="cmake ninja-build g++ qt6-base-dev libgl-dev qt6-qpa-plugins fonts-freefont-ttf fonts-dejavu-core"
# Besides those, to build and run every test, the sanitizer builds and the fuzzers
# (librsvg2-bin: an SVG renderer the export tests draw with; openbox: a window
# manager the placement test runs under):
TEST_PACKAGES="googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev desktop-file-utils appstream shared-mime-info libglib2.0-bin xvfb xauth openbox libx11-dev libxdamage-dev librsvg2-bin"
