#!/usr/bin/env bash
# Installs the Debian packages that are missing, and nothing when they are all there.
#   scripts/install-deps.sh           what the build, the tests, the benchmarks and CI need
#   scripts/install-deps.sh --run     only what building and running userprop-host needs
#   scripts/install-deps.sh --package that and what scripts/package.sh needs to make the .deb
# As root it runs apt-get itself; otherwise through sudo when there is sudo, and else it lists
# what to install and fails. It waits for another apt-get or dpkg (a fresh machine's boot-time
# updates) to finish instead of failing at once.
set -euo pipefail

# Building and running the program: the compiler, Qt, the XML library, SQLite, libpq (the client
# only: a workstation never needs the PostgreSQL server), Snowball's stemmers (Russian word forms in
# the settings search), Qt's Russian catalogue, the font and Qt's SVG image plugin (the build draws
# the window icon's pictures with it).
RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libpugixml-dev libsqlite3-dev libpq-dev libstemmer-dev
  qt6-translations-l10n fonts-dejavu-core libqt6svg6
)
# Making the package: dpkg-shlibdeps finds the dependencies, file and strip look at the binaries.
PACKAGE_PACKAGES=(dpkg-dev file binutils)
# The tests, the benchmarks, the fuzzers and CI: a throw-away PostgreSQL server and a PgBouncer in
# front of it, an X server, the
# accessibility bus, and the tools that judge the package.
TEST_PACKAGES=(
  qt6-base-private-dev
  postgresql pgbouncer
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  time
  clang libclang-rt-14-dev clang-format clang-tidy
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  lintian desktop-file-utils appstream man-db
)

case "${1:-}" in
  --run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  --package) PACKAGES=("${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}") ;;
  "") PACKAGES=("${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [--run | --package]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "These Debian packages are missing; install them as root:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi

# Another apt-get or dpkg holding a lock is waited for, up to this many seconds: apt-get itself
# waits for dpkg's lock (DPkg::Lock::Timeout), but not for the package lists' or the archives'
# lock, so a run that stopped at one of those is tried again.
lock_timeout=600
apt_get() {
  local deadline=$((SECONDS + lock_timeout)) output
  while true; do
    if output=$("${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$lock_timeout "$@" 2>&1); then
      [ -z "$output" ] || printf '%s\n' "$output"
      return 0
    fi
    if ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock' <<<"$output" ||
       [ $SECONDS -ge $deadline ]; then
      printf '%s\n' "$output" >&2
      return 1
    fi
    echo "Waiting for another apt-get or dpkg to finish..." >&2
    sleep 5
  done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
