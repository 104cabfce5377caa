#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, test and run orvex-oculon.
# Idempotent: only missing packages are installed.
set -euo pipefail

PACKAGES=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config git
    # Qt 5.15
    qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev qtquickcontrols2-5-dev
    libqt5websockets5-dev libqt5serialport5-dev qtmultimedia5-dev
    qtpositioning5-dev qtlocation5-dev libqt5svg5-dev qttools5-dev qttools5-dev-tools
    libqt5sql5-sqlite libqt5sql5-psql qttranslations5-l10n
    qml-module-qtquick2 qml-module-qtquick-controls2 qml-module-qtquick-controls
    qml-module-qtquick-dialogs qml-module-qtquick-layouts qml-module-qtquick-window2
    qml-module-qt-labs-calendar qml-module-qtgraphicaleffects qml-module-qtlocation
    qml-module-qtpositioning qml-module-qtmultimedia qml-module-qtquick-templates2
    qml-module-qtqml qml-module-qtqml-models2 qml-module-qtquick-shapes qml-module-qtquick-extras
    qml-module-qt-labs-settings qml-module-qt-labs-platform qml-module-qt-labs-qmlmodels
    qt5-image-formats-plugins
    # the X display under Qt: Xlib's IO error handlers for a display that goes away
    libqt5x11extras5-dev libx11-dev
    # Boost 1.74
    libboost-dev libboost-system-dev libboost-filesystem-dev libboost-thread-dev
    libboost-chrono-dev libboost-atomic-dev libboost-regex-dev libboost-log-dev
    libboost-program-options-dev libboost-locale-dev
    # other libraries
    libyaml-cpp-dev libprotobuf-dev protobuf-compiler
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstrtspserver-1.0-dev
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
    gstreamer1.0-tools
    libopencv-core-dev libopencv-imgproc-dev
    libcpp-httplib-dev libmsgsl-dev
    # tests and benchmarks; Qt's own QML parser for the scan of the QML delegates, and the
    # windows' pending layouts for the screen tests' check of their clicks
    googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth qtdeclarative5-private-dev
    qtbase5-private-dev
    # Mesa's software OpenGL for map and video items under Xvfb, QML test runner
    libgl1-mesa-dri qml-module-qttest
    # debugger that reads the crash dumps, database server of the SQL tests
    lldb postgresql
    # translation compilers of the test fixtures (lrelease comes with qttools5-dev-tools)
    gettext
    # a linker that links the many test programs in a fraction of the default one's time
    lld
    # input to the real program's windows in the end-to-end tests, and the X protocol library
    # their harness reads those windows' screens with
    xdotool libxcb1-dev
    # the demo's merge of the site's preference values into the operator's files
    jq
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
