#!/usr/bin/env bash
# Installs everything Korvane needs to build, test and run on Debian 12.
# Idempotent: when every package and font is present it does nothing and prints nothing.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config g++ clang llvm libclang-rt-14-dev lld
  libasio-dev libssl-dev zlib1g-dev libharfbuzz-dev libpng-dev libfmt-dev
  libimgui-dev libglfw3-dev libfreetype-dev libicu-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  # real peers and oracles for tests
  python3 python3-gi gir1.2-gst-rtsp-server-1.0 gstreamer1.0-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
  gstreamer1.0-plugins-bad gstreamer1.0-libav
  ffmpeg tcpdump tshark qpdf poppler-utils chromium python3-yaml cmark
  # fonts
  woff2 fonts-noto-cjk fonts-dejavu-core ca-certificates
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

# ---- Fonts -----------------------------------------------------------------------------------
# The report and the UI rely on the metrics of exactly these files, so each is pinned by version
# and checked by its SHA-256; a font that cannot be had stops the set-up here, with the reason.
FONT_DIR="$ROOT/third_party/fonts"
INTER_VERSION="4.0.2"
INTER_WOFF2_SHA256="8af7bd5b545567adffb3dfceb5bedb353a522d7bf1b3a2b8af7b6064156babc0"
INTER="$FONT_DIR/InterVariable.ttf"
INTER_SHA256="b67bc3c58b87a4dbb07257374d878047c31b3065fe9fd386a753698837a96bb2"
NOTO_SRC_DIR="/usr/share/fonts/opentype/noto"
DEJAVU_SRC_DIR="/usr/share/fonts/truetype/dejavu"

fail() {
  echo "setup: $*" >&2
  exit 1
}

has_sha256() {  # file expected-digest
  [ -s "$1" ] && [ "$(sha256sum "$1" | cut -d' ' -f1)" = "$2" ]
}

fetch_inter() {
  echo "setup: fetching Inter $INTER_VERSION (npm package inter-ui)"
  local tmp woff2
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  # npm's own errors (network, registry, version) stay visible.
  (cd "$tmp" && npm pack --loglevel=error "inter-ui@$INTER_VERSION" >/dev/null) ||
    fail "could not fetch the Inter font: 'npm pack inter-ui@$INTER_VERSION' failed (see npm's message above)"
  tar -xzf "$tmp/inter-ui-$INTER_VERSION.tgz" -C "$tmp" package/variable/InterVariable.woff2 ||
    fail "the npm package inter-ui@$INTER_VERSION holds no variable/InterVariable.woff2"
  woff2="$tmp/package/variable/InterVariable.woff2"
  has_sha256 "$woff2" "$INTER_WOFF2_SHA256" ||
    fail "InterVariable.woff2 from inter-ui@$INTER_VERSION does not have the expected SHA-256 $INTER_WOFF2_SHA256"
  woff2_decompress "$woff2" >/dev/null || fail "woff2_decompress could not unpack InterVariable.woff2"
  has_sha256 "${woff2%.woff2}.ttf" "$INTER_SHA256" ||
    fail "InterVariable.ttf unpacked from inter-ui@$INTER_VERSION does not have the expected SHA-256 $INTER_SHA256"
  mv "${woff2%.woff2}.ttf" "$INTER"
  rm -rf "$tmp"
  trap - EXIT
}

mkdir -p "$FONT_DIR"
if ! has_sha256 "$INTER" "$INTER_SHA256"; then fetch_inter; fi
# Noto Sans CJK: the regular weight for text, the bold one for the UI's headings.
for noto in NotoSansCJK-Regular.ttc NotoSansCJK-Bold.ttc; do
  if [ ! -s "$FONT_DIR/$noto" ]; then
    [ -s "$NOTO_SRC_DIR/$noto" ] || fail "$NOTO_SRC_DIR/$noto is missing: install the Debian package fonts-noto-cjk"
    cp "$NOTO_SRC_DIR/$noto" "$FONT_DIR/$noto"
  fi
done
# The UI's monospace text: DejaVu Sans Mono, regular and bold, hinted at every size it is drawn.
for dejavu in DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf; do
  if [ ! -s "$FONT_DIR/$dejavu" ] || [ "$DEJAVU_SRC_DIR/$dejavu" -nt "$FONT_DIR/$dejavu" ]; then
    [ -s "$DEJAVU_SRC_DIR/$dejavu" ] || fail "$DEJAVU_SRC_DIR/$dejavu is missing: install the Debian package fonts-dejavu-core"
    cp "$DEJAVU_SRC_DIR/$dejavu" "$FONT_DIR/$dejavu"
  fi
done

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
