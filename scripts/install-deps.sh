#!/usr/bin/env bash
# Installs everything needed to build, test and run the editor on Debian 12.
# Idempotent and quick when all packages are present already.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-pdf-dev qt6-image-formats-plugins libgl-dev
  qt6-webengine-dev
  libxml2-dev libxml2-utils libxslt1-dev zlib1g-dev libplist-dev
  libhunspell-dev hunspell-en-us fonts-liberation2 fonts-dejavu-core fontconfig libfontconfig-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zip unzip file poppler-utils tidy chromium
  libreoffice-writer-nogui libreoffice-impress-nogui ffmpegthumbnailer wv
  desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
  xvfb xauth xdotool xclip x11-utils x11-apps python3-xlib
  # A file manager's drags in the X11 tests come from a GTK program of Python's.
  python3-gi gir1.2-gtk-3.0
  # The soak driver reads the stacks of a crash from its core with it.
  gdb
  libjemalloc-dev libmimalloc-dev
  clang libclang-rt-14-dev llvm-14 lld clang-format
)

# One query for all of them: a package missing from dpkg's database is not listed at all.
installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/ install ok installed$/ { print $1 }' || true)"
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
