# Debian packages, sourced by run.sh and test.sh.
# To build and start the program:
RUN_PACKAGES="cmake ninja-build g++ qt6-base-dev libgl-dev libfontconfig-dev qt6-qpa-plugins fonts-freefont-ttf fonts-dejavu-core"
# Besides those, to build and run every test, the sanitizer builds and the fuzzers
# (librsvg2-bin: an SVG renderer the export tests draw with; openbox: a window
# manager the placement test runs under; adwaita-qt6: the Qt styles GNOME users
# run the program under; at-spi2-core, python3-pyatspi and dbus: a screen
# reader's view of the window over a private bus; weston, qt6-wayland and
# python3-xlib: a drag on a Wayland compositor):
TEST_PACKAGES="googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev desktop-file-utils appstream shared-mime-info libglib2.0-bin xvfb xauth openbox libx11-dev libxdamage-dev librsvg2-bin adwaita-qt6 at-spi2-core python3-pyatspi dbus weston qt6-wayland python3-xlib"
