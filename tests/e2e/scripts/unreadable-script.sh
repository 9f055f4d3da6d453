#!/bin/sh
# A --script that is a folder or a file that cannot be read ends the run with status 2 and a
# message naming it, before anything runs.
#   unreadable-script.sh GAME
set -u
game=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failed=0
check() { # NAME WANTED-MESSAGE
    "$game" --headless --script "$1" >"$folder/out" 2>"$folder/err"
    status=$?
    if [ "$status" -ne 2 ] || ! grep -q "cannot read the script $1: $2" "$folder/err"; then
        echo "unreadable-script: --script $1 ended with status $status, wanted 2 and \"$2\":" >&2
        cat "$folder/err" >&2
        failed=1
    fi
}
check "$folder" "it is a folder"
check "$folder/missing.script" "No such file or directory"
exit $failed
