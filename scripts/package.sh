#!/usr/bin/env bash
# Builds the Debian package in Release, in a build folder of its own made afresh, and writes
# dist/userprop_<version>_<arch>.deb; prints its path.
#   scripts/package.sh
# The package is what `cmake --install` installs under /usr (packaging/CMakeLists.txt), stripped,
# with Depends computed from the binaries by dpkg-shlibdeps, made by CPack's DEB generator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package

# Debian's compiler and linker flags (hardening, a build path mapped away from the binaries).
# CMake reads CXXFLAGS and LDFLAGS but not CPPFLAGS, which carries _FORTIFY_SOURCE.
eval "$(dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"

build=build-package
rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DUSERPROP_DEBIAN_PACKAGE=ON >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="userprop_${version}_$(dpkg --print-architecture).deb"
mkdir -p dist
cp "$build/$deb" "dist/$deb"
echo "$PWD/dist/$deb"
