#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack -G DEB` make of a build:
#   install_test.sh tree BUILD_DIR SOURCE_DIR VERSION
#   install_test.sh deb  BUILD_DIR SOURCE_DIR VERSION CPACK
# Exit 77 (skipped) when a tool the check needs is missing.
set -euo pipefail
mode=$1 build=$2 source=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed" >&2; exit 77; }
  done
}

# Every file and link the install makes, relative to the prefix.
expected_files() {
  printf '%s\n' bin/nimbrel libexec/xscreensaver/nimbrel share/man/man6/nimbrel.6.gz \
    share/doc/nimbrel/copyright share/doc/nimbrel/changelog.gz \
    share/applications/nimbrel-setup.desktop \
    share/icons/hicolor/{48x48,128x128,256x256}/apps/nimbrel.png
  [ ! -e "$source/dist/nimbrel.xml" ] || echo share/xscreensaver/config/nimbrel.xml
}

# Width and height from a PNG's header, as "WxH".
png_size() {
  local bytes
  bytes=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' \n' ' ')
  read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$bytes"
  echo "$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
}

# The long options that --help and record --help list, each of which the man page must document.
help_options() {
  { "$1" --help; "$1" record --help; } | grep -o -- '--[a-z][a-z-]*' | sort -u
}

check_tree() {
  local prefix=$1
  diff <(expected_files | sort) <(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) \
    || fail "installed files differ from the expected list (< expected, > installed)"

  [ -x "$prefix/bin/nimbrel" ] || fail "bin/nimbrel is not executable"
  grep -qx "nimbrel $version" <<<"$("$prefix/bin/nimbrel" --version)" \
    || fail "bin/nimbrel --version does not say $version"

  local hack=$prefix/libexec/xscreensaver/nimbrel target
  if [ -L "$hack" ]; then
    target=$(readlink "$hack")
    [[ $target != /* ]] || fail "the xscreensaver link is absolute: $target"
    [ "$(realpath "$hack")" = "$(realpath "$prefix/bin/nimbrel")" ] \
      || fail "the xscreensaver link leads to $(realpath "$hack"), not to bin/nimbrel"
  else
    fail "libexec/xscreensaver/nimbrel is not a symbolic link"
  fi

  local page=$work/nimbrel.6 warnings
  zcat "$prefix/share/man/man6/nimbrel.6.gz" >"$page" || fail "the man page is not gzip's"
  warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on the man page"
  [ -z "$warnings" ] || fail "groff warns on the man page: $warnings"
  grep -q "Nimbrel $version" "$page" || fail "the man page does not carry version $version"
  for option in $(help_options "$prefix/bin/nimbrel"); do
    grep -qF -- "${option//-/\\-}" "$page" || fail "the man page does not document $option"
  done

  local docs=$prefix/share/doc/nimbrel
  [[ $(zcat "$docs/changelog.gz") == "nimbrel ($version) "* ]] \
    || fail "the changelog's latest entry is not for version $version"
  grep -qx 'Copyright: .* The Nimbrel developers' "$docs/copyright" \
    || fail "the copyright file does not name the Nimbrel developers"
  # Its licence paragraph, unindented, is LICENSE's text from the grant on.
  diff <(sed -n '/^License: Expat$/,$p' "$docs/copyright" | tail -n +2 | sed 's/^ //; s/^\.$//') \
    <(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE") \
    || fail "the copyright file's licence is not LICENSE's"

  local entry=$prefix/share/applications/nimbrel-setup.desktop
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"
  grep -qx 'Exec=nimbrel /c' "$entry" || fail "the desktop entry does not open nimbrel /c"
  grep -qx 'Icon=nimbrel' "$entry" || fail "the desktop entry does not name the nimbrel icon"
  # Beside the setup dialog, an action that starts the saver.
  grep -qx 'Actions=start-saver;' "$entry" || fail "the desktop entry offers no actions"
  [ "$(sed -n '/^\[Desktop Action start-saver\]$/,/^\[/p' "$entry" | grep -E '^(Name|Exec)=')" \
    = $'Name=Start Nimbrel now\nExec=nimbrel /s' ] || fail "no action \"Start Nimbrel now\" runs nimbrel /s"

  for size in 48 128 256; do
    local icon=$prefix/share/icons/hicolor/${size}x${size}/apps/nimbrel.png
    [ -f "$icon" ] && [ "$(png_size "$icon")" = "${size}x${size}" ] \
      || fail "no ${size}x${size} PNG icon"
  done

  local xml=$prefix/share/xscreensaver/config/nimbrel.xml
  [ ! -e "$xml" ] || xmllint --noout "$xml" || fail "nimbrel.xml is not well-formed"
}

field() {
  dpkg-deb -f "$deb" "$1"
}

check_deb() {
  local packages=$work/packages
  "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$packages" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; return; }
  deb=$packages/nimbrel_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || { fail "no $deb"; return; }

  [ "$(field Package)" = nimbrel ] || fail "Package is $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
  [ "$(field Section)" = x11 ] || fail "Section is $(field Section)"
  [ "$(field Suggests)" = "xscreensaver | xsecurelock" ] || fail "Suggests is $(field Suggests)"
  grep -qE '^libavcodec[0-9]+, libavformat[0-9]+, libavutil[0-9]+$' <<<"$(field Recommends)" \
    || fail "Recommends lacks the FFmpeg libraries that record loads: $(field Recommends)"
  [ -n "$(field Maintainer)" ] || fail "no Maintainer"
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log" >&2; fail "lintian finds errors in the package"; }
  local depends
  depends=$(field Depends)
  for dependency in fonts-dejavu-core libc6 libsdl2-2.0-0 libpng16-16; do
    grep -qE "(^|, )$dependency( |,|$)" <<<"$depends" || fail "Depends lacks $dependency: $depends"
  done
  local description
  description=$(field Description)
  [ "$(wc -l <<<"$description")" -gt 2 ] || fail "the Description has no long text"
  [ "$(sed -n '2s/^ //p' <<<"$description")" != "$(head -1 <<<"$description")" ] \
    || fail "the Description repeats its summary"

  # The package's own listing: the hack is a relative link into /usr/bin.
  grep -q ' \./usr/libexec/xscreensaver/nimbrel -> \.\./\.\./bin/nimbrel$' <<<"$(dpkg-deb -c "$deb")" \
    || fail "the package lacks the link /usr/libexec/xscreensaver/nimbrel -> ../../bin/nimbrel"
  # Its tree holds what an install holds, under /usr.
  dpkg-deb -x "$deb" "$work/root"
  [ "$(ls "$work/root")" = usr ] || fail "the package installs outside /usr: $(ls "$work/root")"
  check_tree "$work/root/usr"

  # The Maintainer is the build's to set; the placeholder is only the default.
  local maintainer="A Packager <packager@example.org>"
  "$(dirname "$cpack")/cmake" -S "$source" -B "$work/probe" -DNIMBREL_TESTS=OFF \
    -DNIMBREL_BENCH=OFF "-DNIMBREL_MAINTAINER=$maintainer" >"$work/probe.log" 2>&1 \
    || { cat "$work/probe.log" >&2; fail "cmake failed with NIMBREL_MAINTAINER set"; return; }
  grep -qxF "set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"$maintainer\")" "$work/probe/CPackConfig.cmake" \
    || fail "NIMBREL_MAINTAINER does not set the package's Maintainer"
  grep -qF -- " -- $maintainer  " "$work/probe/dist/doc/changelog" \
    || fail "NIMBREL_MAINTAINER does not sign the changelog"
}

case $mode in
tree)
  need groff desktop-file-validate xmllint
  # As a package builds it (a staging folder) and as a user installs it (a prefix of their own).
  DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
  check_tree "$work/stage/usr"
  cmake --install "$build" --prefix "$work/home/.local" >/dev/null
  check_tree "$work/home/.local"
  ;;
deb)
  cpack=$5
  need dpkg-deb dpkg-shlibdeps groff desktop-file-validate xmllint lintian
  check_deb
  ;;
esac
[ "$failures" -eq 0 ]
