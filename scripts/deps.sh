# Sourced by scripts/test and scripts/demo: installs the Debian packages the
# build needs when one of them is missing.
ORVANE_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libical-dev fonts-dejavu-core"

orvane_install_deps() {
    local missing=""
    for p in $ORVANE_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
    fi
}
