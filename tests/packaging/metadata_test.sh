#!/usr/bin/env bash
# The desktop entry, the AppStream metadata as CMake configured it, and the PNG icons the
# build rendered:
#   - desktop-file-validate has nothing to say about the desktop entry;
#   - appstreamcli validate finds no error and no warning in the metadata (infos are shown);
#   - the two agree: the metadata launches this desktop entry, they have the same name,
#     categories and keywords, and the entry's icon is the one rendered;
#   - every PNG size is there and its header says it is that size.
# Exits 77 (skipped) when the checks it could run passed but a validator is missing.
#   metadata_test.sh METAINFO DESKTOP_FILE ICON_FOLDER   (ICON_FOLDER holds hicolor/)
set -uo pipefail

metainfo=${1:?usage: metadata_test.sh METAINFO DESKTOP_FILE ICON_FOLDER}
desktop=${2:?usage: metadata_test.sh METAINFO DESKTOP_FILE ICON_FOLDER}
icons=${3:?usage: metadata_test.sh METAINFO DESKTOP_FILE ICON_FOLDER}
sizes=(16 22 24 32 48 64 128 256)

failures=0
missing_tools=()
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# --- the PNG icons --------------------------------------------------------------------------
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -n "$icon_name" ] || fail "$desktop has no Icon="
for size in "${sizes[@]}"; do
  png=$icons/hicolor/${size}x${size}/apps/$icon_name.png
  if [ ! -f "$png" ]; then
    fail "no ${size}x${size} icon: $png"
    continue
  fi
  # the signature, then the first chunk: its length (4 bytes), "IHDR", width and height
  # (4 bytes each, most significant first)
  read -r -a header <<<"$(od -An -v -tu1 -N24 "$png" | tr -s ' \n' '  ')"
  if [ "${#header[@]}" -ne 24 ] ||
     [ "${header[*]:0:8}" != "137 80 78 71 13 10 26 10" ] ||
     [ "${header[*]:12:4}" != "73 72 68 82" ]; then
    fail "$png is not a PNG file"
    continue
  fi
  width=$(( (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19] ))
  height=$(( (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23] ))
  if [ "$width" -ne "$size" ] || [ "$height" -ne "$size" ]; then
    fail "$png is ${width}x${height}, not ${size}x${size}"
  else
    echo "icon ${size}x${size}: ok"
  fi
done

# --- the desktop entry ----------------------------------------------------------------------
if command -v desktop-file-validate >/dev/null; then
  # it exits 0 on warnings and hints, so any word from it fails the test
  output=$(desktop-file-validate "$desktop" 2>&1)
  status=$?
  if [ $status -ne 0 ] || [ -n "$output" ]; then
    printf '%s\n' "$output"
    fail "desktop-file-validate $desktop (exit $status)"
  else
    echo "desktop-file-validate: ok"
  fi
else
  missing_tools+=("desktop-file-validate (Debian: desktop-file-utils)")
fi

# --- the AppStream metadata -----------------------------------------------------------------
if grep -n '@[A-Z_]*@' "$metainfo"; then
  fail "$metainfo holds placeholders CMake did not fill in"
fi
if command -v appstreamcli >/dev/null; then
  # exit status 0 means no error and no warning; infos are printed but pass
  output=$(appstreamcli validate --no-net --explain "$metainfo" 2>&1)
  status=$?
  printf '%s\n' "$output"
  [ $status -eq 0 ] || fail "appstreamcli validate $metainfo (exit $status)"
else
  missing_tools+=("appstreamcli (Debian: appstream)")
fi

# --- the two agree --------------------------------------------------------------------------
# the desktop entry's list (Categories=, Keywords=) and the metadata's elements, one a line, sorted
desktop_list() { sed -n "s/^$1=//p" "$desktop" | tr ';' '\n' | sed '/^$/d' | sort; }
metainfo_list() { sed -n "s|^ *<$1>\(.*\)</$1>.*|\1|p" "$metainfo" | sort; }

launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ "$launchable" = "$(basename "$desktop")" ] ||
  fail "the metadata launches '$launchable', not $(basename "$desktop")"
desktop_name=$(sed -n 's/^Name=//p' "$desktop")
metainfo_name=$(sed -n 's|^ *<name>\(.*\)</name>.*|\1|p' "$metainfo" | head -n 1)
[ "$desktop_name" = "$metainfo_name" ] ||
  fail "names differ: desktop entry '$desktop_name', metadata '$metainfo_name'"
[ "$(desktop_list Categories)" = "$(metainfo_list category)" ] ||
  fail "categories differ: desktop entry $(desktop_list Categories | paste -sd,), metadata $(metainfo_list category | paste -sd,)"
[ "$(desktop_list Keywords)" = "$(metainfo_list keyword)" ] ||
  fail "keywords differ: desktop entry $(desktop_list Keywords | paste -sd,), metadata $(metainfo_list keyword | paste -sd,)"
binaries=$(metainfo_list binary)
exec_binary=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
grep -qxF "$exec_binary" <<<"$binaries" ||
  fail "the metadata does not provide the binary the desktop entry starts ($exec_binary)"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
if [ ${#missing_tools[@]} -ne 0 ]; then
  printf 'SKIP: not installed: %s\n' "${missing_tools[@]}"
  exit 77
fi
echo "desktop entry, AppStream metadata and icons: ok"
