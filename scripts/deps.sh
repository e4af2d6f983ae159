# Sourced by scripts/test and scripts/demo: installs the Debian packages the
# build needs when one of them is missing, and picks the number of build jobs.
ORVANE_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libical-dev fonts-dejavu-core"

# ORVANE_JOBS limits the compile and test jobs of both scripts (default: one
# per processor).
ORVANE_JOBS="${ORVANE_JOBS:-$(nproc)}"
case "$ORVANE_JOBS" in
    '' | *[!0-9]* | 0)
        echo "ORVANE_JOBS must be a positive number, not '$ORVANE_JOBS'" >&2
        exit 2
        ;;
esac
export CTEST_PARALLEL_LEVEL="$ORVANE_JOBS"

orvane_install_deps() {
    local missing=""
    for p in $ORVANE_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0

    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "These Debian packages are missing:$missing" >&2
            echo "Install them as root, then run this command again:" >&2
            echo "    apt-get install --no-install-recommends$missing" >&2
            exit 1
        fi
    fi
    echo "Installing:$missing"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}
