# Shared by scripts/test and scripts/trovex: installs the Debian packages the
# build needs when any is missing, without asking anything.
trovex_packages="g++ cmake make libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev python3
  python3-dev pybind11-dev python3-pytest"

# scripts/test also lints the Debian packages it builds.
trovex_test_packages="lintian"

# Installs what is missing of $trovex_packages and of the names given.
trovex_install_missing() {
  local missing=""
  for p in $trovex_packages "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing missing packages:$missing" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q >&2 </dev/null
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q $missing >&2 </dev/null
}

trovex_jobs() { nproc 2>/dev/null || echo 2; }
