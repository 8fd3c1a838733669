#!/usr/bin/env bash
# Installs everything Korvane needs to build, test and run on Debian 12.
# Idempotent: when every package and font is present it does nothing and prints nothing.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config g++ clang llvm libclang-rt-14-dev
  libasio-dev libssl-dev zlib1g-dev libharfbuzz-dev libpng-dev libfmt-dev
  libimgui-dev libglfw3-dev libfreetype-dev libicu-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  # real peers and oracles for tests
  python3 python3-gi gir1.2-gst-rtsp-server-1.0 gstreamer1.0-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
  gstreamer1.0-plugins-bad gstreamer1.0-libav
  ffmpeg tcpdump tshark qpdf poppler-utils chromium python3-yaml
  # fonts
  woff2 fonts-noto-cjk ca-certificates
  # desktop UI: Qt platform layer, OpenGL under Xvfb, static font instances, accessibility bus
  qt6-base-dev libqt6opengl6-dev qt6-qpa-plugins libgl1-mesa-dri xvfb xauth
  python3-fonttools at-spi2-core python3-pyatspi dbus
  # driving and looking at real windows in tests
  xdotool openbox imagemagick
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm fetches the Inter font; a machine with its own Node.js already has it.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Fonts used by the PDF report. The metrics the report relies on match exactly these files.
FONT_DIR="$ROOT/third_party/fonts"
INTER="$FONT_DIR/InterVariable.ttf"
NOTO_SRC="/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
NOTO="$FONT_DIR/NotoSansCJK-Regular.ttc"
mkdir -p "$FONT_DIR"
if [ ! -s "$INTER" ]; then
  echo "setup: fetching Inter 4.0"
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent inter-ui@4.0 >/dev/null 2>&1 && tar -xzf inter-ui-*.tgz)
  cp "$tmp/package/variable/InterVariable.woff2" "$FONT_DIR/InterVariable.woff2"
  (cd "$FONT_DIR" && woff2_decompress InterVariable.woff2 >/dev/null)
  rm -rf "$tmp" "$FONT_DIR/InterVariable.woff2"
fi
if [ ! -s "$NOTO" ]; then
  cp "$NOTO_SRC" "$NOTO"
fi

# --- UI fonts: static Inter instances (after the Inter fetch above) ---------------------------
# Dear ImGui cannot set variation axes, so the UI bakes three fixed instances of the variable
# font, all at optical size 14: regular (wght 400), medium (500) and semibold (600). They are
# made again whenever the variable font is newer than an instance.
for instance in "Regular 400" "Medium 500" "SemiBold 600"; do
  read -r style weight <<<"$instance"
  static_font="$FONT_DIR/Inter-$style-opsz14.ttf"
  if [ ! -s "$static_font" ] || [ "$INTER" -nt "$static_font" ]; then
    echo "setup: making Inter $style (wght $weight, opsz 14)"
    /usr/bin/python3 -m fontTools.varLib.instancer --quiet --no-recalc-timestamp \
      -o "$static_font.part" "$INTER" "wght=$weight" "opsz=14"
    mv "$static_font.part" "$static_font"
  fi
done
