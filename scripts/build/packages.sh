#!/usr/bin/env bash
# Says, in one message, what to install where scripts/build/setup.sh cannot use apt-get:
# the packages for building and running, then those the tests need, on Debian and
# Ubuntu, Fedora, Arch and macOS (Homebrew).
cat <<'MESSAGE'
This system has no apt-get, so scripts/build/setup.sh installs nothing itself. Install
these packages with the system's own tool, then run the script again:

  Debian, Ubuntu:  sudo apt-get install cmake g++ make pkg-config python3 libsdl2-dev
                   libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev
                   libstb-dev fonts-liberation2 zenity
    for the tests: libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
                   xvfb xauth xfonts-base xdotool x11-utils imagemagick twm openbox
                   weston xwayland valgrind lintian desktop-file-utils file dpkg-dev
                   wayland-protocols libwayland-bin sway grim wtype kwin-wayland mutter dbus
  Fedora:          sudo dnf install cmake gcc-c++ make pkgconf python3 SDL2-devel
                   SDL2_image-devel SDL2_ttf-devel fontconfig-devel libX11-devel
                   stb-devel liberation-sans-fonts zenity
    for the tests: gtest-devel gmock-devel google-benchmark-devel zlib-devel
                   xorg-x11-server-Xvfb xdotool xorg-x11-utils ImageMagick twm openbox
                   valgrind
  Arch:            sudo pacman -S cmake gcc make pkgconf python sdl2 sdl2_image sdl2_ttf
                   fontconfig libx11 stb ttf-liberation zenity
    for the tests: gtest benchmark zlib xorg-server-xvfb xdotool xorg-xwininfo
                   xorg-xdpyinfo imagemagick xorg-twm openbox valgrind
  macOS:           brew install cmake pkg-config python sdl2 sdl2_image sdl2_ttf, and
                   stb's headers (stb_image.h, stb_image_write.h) in an include/stb folder
    for the tests: googletest google-benchmark (the end-to-end tests need Xvfb, Linux)

Going on to configure with what is installed.
MESSAGE
