#!/usr/bin/env bash
# Fails when a source file includes across the layers the wrong way. Includes run one way: desktop/* and
# conduit/ over common/ and handheld/, over platform/. The platform layers know nothing of this
# application (they raise the error catalogue's one error type, common/Error.h, and write their files
# through the one owner-only file writer, common/OwnerOnlyFile.h, and nothing else of common/);
# desktop/core includes no window; the conduit's sync core includes no dialog.
# Usage: check_includes.sh SOURCE_DIR
set -uo pipefail
src=${1:?source folder}
cd "$src" || exit 2
failed=0

# forbid FOLDER PATTERN WHY [ALLOWED]: no file below FOLDER includes a path matching PATTERN (an extended
# regular expression on the quoted include path), unless the path matches ALLOWED.
forbid() {
    local folder=$1 pattern=$2 why=$3 allowed=${4:-}
    [ -d "$folder" ] || return 0
    local hits
    hits=$(grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"($pattern)" \
        "$folder" || true)
    if [ -n "$allowed" ] && [ -n "$hits" ]; then
        hits=$(printf '%s\n' "$hits" | grep -vE "#[[:space:]]*include[[:space:]]+\"($allowed)\"" || true)
    fi
    if [ -n "$hits" ]; then
        printf '%s:\n%s\n\n' "$why" "$hits"
        failed=1
    fi
}

forbid platform 'conduit/|desktop/|handheld/' "platform/ includes the application"
forbid platform 'common/' "platform/ includes common/ beyond the error catalogue and the file writer" \
    'common/(Error|OwnerOnlyFile)\.h'
forbid common 'conduit/|desktop/|handheld/' "common/ includes a layer above it"
forbid handheld 'conduit/|desktop/' "handheld/ includes a layer above it"
forbid conduit 'desktop/' "the conduit includes the desktop program"
forbid desktop 'conduit/' "the desktop program includes the conduit"
forbid conduit/data 'conduit/(dialog|sync|merge)/' "the conduit's data layer includes the sync run"
forbid conduit/merge 'conduit/dialog/' "the sync core includes the dialog"
forbid conduit/sync 'conduit/dialog/' "the sync core includes the dialog"
# desktop/core is the windows' foundation: it includes no window folder and not the start-up, whether
# the path is written from the project root or from desktop/.
forbid_core_windows() {
    local hits
    hits=$(grep -rnE --include='*.cpp' --include='*.h' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]+"(desktop/|patient_list/|details/|charges/|codes/|lists/|reports/|app/)' \
        desktop/core | grep -vE '#[[:space:]]*include[[:space:]]+"desktop/core/' || true)
    if [ -n "$hits" ]; then
        printf '%s:\n%s\n\n' "desktop/core includes a window folder" "$hits"
        failed=1
    fi
}
forbid_core_windows
# The start-up sits above every window: no window includes it.
app_hits=$(grep -rnE --include='*.cpp' --include='*.h' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]+"(desktop/)?app/' desktop | grep -v '^desktop/app/' || true)
if [ -n "$app_hits" ]; then
    printf '%s:\n%s\n\n' "a window includes the start-up" "$app_hits"
    failed=1
fi

# The sync core links no Widgets: no window class is included outside the conduit's dialog.
widget_hits=$(grep -rnE --include='*.cpp' --include='*.h' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]+<(QtWidgets/|QWidget|QDialog|QApplication|QMessageBox|QPushButton|QLabel|QCheckBox|QRadioButton|QGroupBox|QButtonGroup)' \
    conduit handheld common platform/palm/*.h platform/palm/*.cpp 2>/dev/null | grep -v '^conduit/dialog/' || true)
if [ -n "$widget_hits" ]; then
    printf '%s:\n%s\n\n' "a library without windows includes a window class" "$widget_hits"
    failed=1
fi

if [ "$failed" -eq 0 ]; then
    echo "includes run one way"
fi
exit "$failed"
