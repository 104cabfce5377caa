#!/usr/bin/env bash
# Runs the client with its fixed directories bound to those of ROOT, in private mount and IPC
# namespaces (through sudo when not root), as the calling user:
#   bash scripts/run-in-namespace.sh ROOT PROGRAM [ARGS...]
# ROOT/etc becomes /etc/orvex, ROOT/var /var/lib/orvex (with the cache in ROOT/var/cache) and
# ROOT/tmp /tmp/orvex, so a real installation's files are never touched. DISPLAY, XAUTHORITY,
# LIBGL_ALWAYS_SOFTWARE and OCULON_FRAME_LOG pass through. The client keeps this script's process
# id when run as root; under sudo it is sudo's child.
set -euo pipefail
root="$(cd "${1:?usage: $0 ROOT PROGRAM [ARGS...]}" && pwd)"
program="${2:?usage: $0 ROOT PROGRAM [ARGS...]}"
shift 2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
mkdir -p "$root/etc" "$root/var/cache" "$root/tmp"
$sudo mkdir -p /etc/orvex /var/lib/orvex /tmp/orvex
uid="$(id -u)"
gid="$(id -g)"
# Arguments reach the inner shell as its positional parameters, never as code.
exec $sudo env DISPLAY="${DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-}" LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-}" \
    OCULON_FRAME_LOG="${OCULON_FRAME_LOG:-}" HOME="$root" \
    unshare -m -i --propagation private bash -c '
set -e
root="$1" uid="$2" gid="$3"
shift 3
mount --bind "$root/etc" /etc/orvex
mount --bind "$root/var" /var/lib/orvex
mount --bind "$root/tmp" /tmp/orvex
exec setpriv --reuid "$uid" --regid "$gid" --clear-groups "$@"
' run-in-namespace "$root" "$uid" "$gid" "$program" "$@"
