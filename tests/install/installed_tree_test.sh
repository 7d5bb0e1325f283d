#!/usr/bin/env bash
# Installs the build into a scratch folder with DESTDIR, then checks the tree:
# every file in its place, each passed by its validator, the desktop entry's
# command and file types, and the one version everywhere.
#   installed_tree_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr > /dev/null
usr=$root/usr
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
icon=$usr/share/icons/hicolor/scalable/apps/$id.svg
mimetype=$usr/share/mime/packages/$id.xml
for program in velliqor velliqor-report; do
  [ -x "$usr/bin/$program" ] || fail "bin/$program is not installed"
  [ -s "$usr/share/man/man1/$program.1" ] || fail "share/man/man1/$program.1 is not installed"
done
for file in "$desktop" "$metainfo" "$icon" "$mimetype"; do
  [ -s "$file" ] || fail "${file#$root} is not installed"
done
[ "$failures" -eq 0 ] || exit 1

# The validators: nothing to say about the entry, success for the metainfo,
# no warning from groff for the pages.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$report" ] || fail "desktop-file-validate: $report"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
for program in velliqor velliqor-report; do
  warnings=$(man --warnings -l "$usr/share/man/man1/$program.1" 2>&1 > /dev/null) || fail "man $program.1 failed"
  [ -z "$warnings" ] || fail "man $program.1: $warnings"
done

grep -qx 'Exec=velliqor %F' "$desktop" || fail "the entry does not run 'velliqor %F'"
grep -qx "Icon=$id" "$desktop" || fail "the entry's icon is not $id"
mimetypes=$(sed -n 's/^MimeType=//p' "$desktop")
for type in text/plain text/x-log application/gzip application/x-gzip application/x-xz \
            application/x-bzip2 application/x-bzip application/zstd application/x-velliqor-results; do
  [[ ";$mimetypes" == *";$type;"* ]] || fail "the entry lacks the file type $type"
done
grep -q '<svg' "$icon" || fail "the icon is no SVG"

# The results file's type, as the desktop's database compiles it: by its name
# and by its first bytes (with its folder on the search path, the compiler
# has nothing to say but a fault).
warnings=$(XDG_DATA_DIRS=$usr/share update-mime-database "$usr/share/mime" 2>&1) || fail "update-mime-database failed"
[ -z "$warnings" ] || fail "update-mime-database: $warnings"
grep -qx '50:application/x-velliqor-results:\*.vqr' "$usr/share/mime/globs2" ||
  fail "*.vqr is not application/x-velliqor-results"
grep -qa 'application/x-velliqor-results' "$usr/share/mime/magic" || fail "the results file's first bytes tell no type"

# The one version: both programs, the metainfo release and both pages.
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/velliqor" --version) || true
[ "$shown" = "velliqor $version" ] || fail "velliqor --version says '$shown', not 'velliqor $version'"
reported=$("$usr/bin/velliqor-report" --version) || true
[ "$reported" = "velliqor-report $version" ] ||
  fail "velliqor-report --version says '$reported', not 'velliqor-report $version'"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
for program in velliqor velliqor-report; do
  head -n 1 "$usr/share/man/man1/$program.1" | grep -qF "\"Velliqor $version\"" ||
    fail "$program.1 does not name version $version"
done

# --chart finds its module where the install put it, and needs no display.
log=$root/access.log
echo '10.0.0.1 - - [07/Mar/2024:10:18:00 +0100] "GET / HTTP/1.1" 200 1 "https://www.google.com/search?q=red+shoes&start=10" "-"' > "$log"
env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/velliqor-report" --chart "$root/chart.svg" "$log" > /dev/null 2>&1 ||
  fail "velliqor-report --chart failed"
grep -q '<svg' "$root/chart.svg" 2>/dev/null || fail "velliqor-report --chart wrote no SVG"

# The Dask driver is installed beside velliqor-report and runs that one, with
# none on the PATH: its table is the report's.
if [ -x "$usr/bin/velliqor-dask.py" ]; then
  reported=$("$usr/bin/velliqor-report" "$log" 2> /dev/null) || fail "velliqor-report failed"
  counted=$(env PATH=/nonexistent "$usr/bin/velliqor-dask.py" --workers 1 "$log" 2> /dev/null) ||
    fail "velliqor-dask.py failed"
  [ "$counted" = "$reported" ] || fail "velliqor-dask.py gave '$counted', velliqor-report '$reported'"
else
  fail "bin/velliqor-dask.py is not installed"
fi

[ "$failures" -eq 0 ] && echo "installed tree: all checks passed"
exit $((failures > 0))
