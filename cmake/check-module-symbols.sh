#!/usr/bin/env bash
# Fails when a module calls something the program that loads it does not
# give it: every symbol the module leaves undefined must be exported by the
# program or defined by a library the module links. Otherwise the module
# still links, and fails only when loaded.
#   check-module-symbols.sh PROGRAM MODULE [STAMP]
set -euo pipefail
program=${1:?usage: check-module-symbols.sh PROGRAM MODULE [STAMP]}
module=${2:?usage: check-module-symbols.sh PROGRAM MODULE [STAMP]}
stamp=${3:-}

names() { sed 's/@.*//' | sort -u; }
needed=$(nm -D --undefined-only "$module" | awk '$1 == "U" { print $2 }' | names)
provided=$(
    {
        nm -D --defined-only "$program"
        ldd "$module" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' | while read -r lib; do nm -D --defined-only "$lib"; done
    } | awk 'NF >= 3 { print $3 }' | names
)
missing=$(comm -23 <(echo "$needed") <(echo "$provided"))
if [ -n "$missing" ]; then
    echo "$(basename "$module") calls what $(basename "$program") does not export (add it to the export list):" >&2
    c++filt <<<"$missing" | sed 's/^/  /' >&2
    exit 1
fi
[ -z "$stamp" ] || touch "$stamp"
