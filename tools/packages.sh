# Debian packages the project needs, sourced by run.sh, test.sh and tools/check_fresh_root.sh.
build_packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev libgtk-3-dev)
test_packages=(libgtest-dev libgmock-dev xvfb xauth x11-utils xdotool openbox imagemagick libx11-dev libxtst-dev
               clang-14 libclang-rt-14-dev valgrind)
fresh_root_packages=(mmdebstrap)  # on the host that makes the fresh root
