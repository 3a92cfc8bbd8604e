#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from this build, its file list, its
# declared dependencies, lintian (no error, no warning), and the programs run from the
# package unpacked into a folder of its own: --version, quadrelctl --sim scan, the window's
# --screenshot offscreen, and both manual pages, rendered without a warning, listing what
# --help lists.
#   package_test.sh BUILD_DIR
# Exit 0 when all holds, 1 otherwise, 77 when dpkg-deb, lintian or man is not installed.
set -uo pipefail
build=${1:?usage: package_test.sh BUILD_DIR}
for tool in dpkg-deb lintian man cpack; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# the package, made into a folder of the test's own
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack did not make the package"
  exit 1
fi
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/out/quadrel-configurator_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $(basename "$deb")"; exit 1; }

# every file the package installs, and nothing else (no udev rule: it would grant access)
expected="usr/bin/quadrel-configurator
usr/bin/quadrelctl
usr/share/applications/quadrel-configurator.desktop
usr/share/bash-completion/completions/quadrelctl
usr/share/doc/quadrel-configurator/changelog.gz
usr/share/doc/quadrel-configurator/copyright
usr/share/icons/hicolor/scalable/apps/quadrel-configurator.svg
usr/share/man/man1/quadrel-configurator.1.gz
usr/share/man/man1/quadrelctl.1.gz
usr/share/metainfo/org.quadrel.configurator.metainfo.xml
usr/share/zsh/vendor-completions/_quadrelctl"
for size in 16 22 24 32 48 64 128 256; do
  expected+=$'\n'"usr/share/icons/hicolor/${size}x${size}/apps/quadrel-configurator.png"
done
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
if [ "$files" != "$(sort <<<"$expected")" ]; then
  diff <(sort <<<"$expected") <(echo "$files") | sed 's/^/  /'
  fail "the package's files (< expected, > in the package)"
fi

# its dependencies, read from what the programs link
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6svg6 libhidapi-libusb0 libpq5 libstdc++6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# lintian: no error and no warning (informational tags are listed, see README)
if ! lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$deb" >"$work/lintian.log" 2>&1; then
  grep -v 'root privileges' "$work/lintian.log"
  fail "lintian"
fi

# the programs from the unpacked package, in a home of their own
root="$work/root"
dpkg-deb -x "$deb" "$root"
export HOME="$work/home" XDG_STATE_HOME="$work/home/state" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$HOME"
[ "$("$root/usr/bin/quadrelctl" --version)" = "quadrelctl $version" ] || fail "quadrelctl --version"
[ "$("$root/usr/bin/quadrel-configurator" --version)" = "quadrel-configurator $version" ] ||
  fail "quadrel-configurator --version"
scan=$("$root/usr/bin/quadrelctl" --sim scan 2>&1) || fail "quadrelctl --sim scan: $scan"
grep -q '(8bit: ' <<<"$scan" || fail "quadrelctl --sim scan found no driver: $scan"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/quadrel-configurator" --simulate --screenshot "$work/shot.png" \
  >"$work/window.log" 2>&1 || { cat "$work/window.log"; fail "the window's --screenshot"; }
[ "$(head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG from the window"

# the manual pages: rendered without a warning, and listing every option and command --help lists
for program in quadrelctl quadrel-configurator; do
  page="$root/usr/share/man/man1/$program.1.gz"
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $program: $warnings"
  text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | sed "s/.\x08//g")
  help=$("$root/usr/bin/$program" --help)
  # the terms of OPTIONS and COMMANDS: each line indented four columns there, up to two blanks
  terms=$(awk '/^[A-Z]/ {section=$0} (section=="OPTIONS" || section=="COMMANDS") && /^    [^ ]/ {
              sub(/^    /, ""); sub(/  .*/, ""); print}' <<<"$help")
  [ -n "$terms" ] || fail "$program --help lists no options"
  while IFS= read -r term; do
    grep -qF -- "$term" <<<"$text" || fail "man $program lacks \"$term\" of --help"
  done <<<"$terms"
done

[ "$failures" -eq 0 ] && echo "the package holds" && exit 0
exit 1
