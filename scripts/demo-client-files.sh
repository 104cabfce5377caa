#!/usr/bin/env bash
# The demo client's files from those its site-sim wrote (scripts/demo.sh runs it at every start):
#   bash scripts/demo-client-files.sh DEMO_DIR
# DEMO_DIR/site/client goes to the client's cache DEMO_DIR/var/cache, DEMO_DIR/site/etc and the
# logging set-up to DEMO_DIR/etc. The client's other files (its journal, alarms, traces, blank
# zones) are left as they are; its zones, blank and logical, come from the device services as it
# connects to them.
#
# What the client holds comes from the operator, who may have edited it in an earlier run, and the
# client wrote it back at its exit:
# - The preference files (the main window's and the archive window's) are the operator's: the
#   site's values (its map views, the management agents' ports) go in only where the client holds
#   none.
# - The device list, the zones and the archive's connection are the site's, but the operator may
#   have set something in them (a camera's stream address, a zone, a device taken out). A start
#   with other site-sim options moves the site (addresses, ports, the number of devices and with it
#   their places and zones), so neither the client's file nor the site's may simply win. The site's
#   files as the last start gave them are kept in DEMO_DIR/given: whatever the client holds as it
#   was given follows the new site; whatever differs is the operator's and stays. Lists merge
#   element by element: devices matched by their id, a camera's streams and the logical zones by
#   their place. One the new site no longer has goes, one the operator took out stays out, one the
#   operator added stays, one new to the site comes in. The login tokens of the last run's
#   services go: the new services know none of them. With no record of the last start (the first
#   start, or a demo directory of an earlier demo), the site's file replaces the client's.
# - Each file written keeps the mode of the client's file it replaces, and is written whole or not
#   at all. The client writes the device list, the archive's connection and the two preference
#   files for their owner alone (they hold the login tokens, a camera's address may hold its
#   password); these never come out more open than that.
set -euo pipefail
cd "$(dirname "$0")/.."

demo_dir="$(cd "${1:?usage: $0 DEMO_DIR}" && pwd)"
site_dir="$demo_dir/site"
given_dir="$demo_dir/given"
mkdir -p "$demo_dir/etc" "$demo_dir/var/cache" "$demo_dir/tmp"

# The client's file ($client) merged with this start's ($site), what the last start gave ($given)
# telling the operator's edits from the site's values. $lists are the paths, below the value
# merged, of the lists whose elements merge one by one, matched by their place: a camera's
# streams, the logical zones and their types, where the operator sets one element and leaves the
# others. Every other list (a zone's corners, say) is one value, the client's or the site's whole:
# corners taken apart would make a shape neither drew.
merge_program='
def merged($given; $site; $lists):
    # A list whose elements merge by their place, as devices do by their id: in an element the
    # new site has, what the operator changed stays and the rest follows the new site; one the new
    # site no longer has goes; one the operator added stays, and one new to the site comes in
    # after them. One the operator took out stays out.
    def by_place($given; $site):
        . as $client
        | [range(0; $client | length) as $i
           | if $i >= ($given | length) then $client[$i]
             elif $i < ($site | length) then $client[$i] | merged($given[$i]; $site[$i]; [])
             else empty end]
          + $site[($given | length):];
    if . == $given then $site
    elif type == "object" and ($given | type) == "object" and ($site | type) == "object" then
        . as $client
        | reduce ((($site | keys_unsorted) + ($client | keys_unsorted)) | unique)[] as $key ({};
            if ($client | has($key)) | not then .[$key] = $site[$key]
            elif ($site | has($key)) | not then
                if ($given | has($key)) and $client[$key] == $given[$key] then . else .[$key] = $client[$key] end
            else .[$key] = ($client[$key]
                            | merged($given[$key]; $site[$key];
                                     [$lists[] | select(length > 0 and .[0] == $key) | .[1:]])) end)
    elif type == "array" and ($given | type) == "array" and ($site | type) == "array"
         and any($lists[]; . == []) then
        by_place($given; $site)
    else . end;

def by_id: map({key: .id, value: .}) | from_entries;

def merged_devices($given; $site):
    ($given | by_id) as $was
    | ($site | by_id) as $now
    | map(.id) as $held
    | [.[] | .id as $id
           | select(($now | has($id)) or (($was | has($id)) | not))
           | if $now | has($id) then
                 merged($was[$id]; $now[$id]; [["camera_device", "streams"]])
                 | .refresh_token = $now[$id].refresh_token
             else . end]
      + [$site[] | .id as $id | select((any($held[]; . == $id) or ($was | has($id))) | not)];

def one_object: if length == 1 and (.[0] | type) == "object" then .[0] else error("not one JSON object") end;

($client | one_object) as $client
| ($site | one_object) as $site
| ($given | one_object) as $given
| if $name == "orvex-oculon_devices.json" then
      ($client | del(.devices) | merged($given | del(.devices); $site | del(.devices); []))
      + {devices: ($client.devices // [] | merged_devices($given.devices // []; $site.devices // []))}
  elif $name == "orvex-oculon_archive.json" then
      $client | merged($given; $site; []) | .refresh_token = $site.refresh_token
  else
      $client | merged($given; $site; [["logical_zones", "zones"], ["logical_zones", "types", "typesList"]])
  end
'

# The files the client itself writes readable and writable by their owner alone, at every write:
# they hold the login tokens, and a camera's stream address may hold its password.
owner_only_files=" orvex-oculon_devices.json orvex-oculon_archive.json orvex-oculon.conf orvex-oculon_archive_prefs.json "

# The mode for the file the merge writes in the client's place: that of the client's file it
# replaces, else the one the client gives a new file. For an owner-only file never more than the
# owner's reading and writing: the client narrows it so at its next write, and a wider one comes
# only from an earlier merge that wrote it anew for everyone.
client_mode() {
    local name="$1" replaced="$2" mode
    if [ -e "$replaced" ]; then
        mode=$((8#$(stat -c '%a' "$replaced")))
    else
        mode=$((8#666 & ~8#$(umask)))
    fi
    case "$owner_only_files" in
        *" $name "*) mode=$((mode & 8#600)) ;;
    esac
    printf '%o' "$mode"
}

# Writes what the command prints into FILE with MODE, whole or not at all: into a temporary file
# beside it, readable by nobody else from its start (mktemp makes it 0600), renamed over FILE
# once written. A command that fails leaves FILE as it was and returns its failure; a failure to
# put the file in place ends the script (set -e does not hold in a function called as a condition).
#   write_file FILE MODE COMMAND...
written=""
trap '[ -z "$written" ] || rm -f "$written"' EXIT
write_file() {
    local file="$1" mode="$2"
    shift 2
    written="$(mktemp "$(dirname "$file")/.$(basename "$file").XXXXXX")" || exit 1
    if ! "$@" > "$written"; then
        rm -f "$written"
        written=""
        return 1
    fi
    chmod "$mode" "$written" && sync "$written" && mv -f "$written" "$file" || exit 1
    written=""
}

for site_file in "$site_dir/client/"*; do
    name="$(basename "$site_file")"
    client_file="$demo_dir/var/cache/$name"
    given_file="$given_dir/$name"
    mode="$(client_mode "$name" "$client_file")"
    merge=()
    case "$name" in
        orvex-oculon.conf | orvex-oculon_archive_prefs.json)
            # jq's '*' merges objects member by member, the right side's values winning.
            merge=(jq -n --slurpfile site "$site_file" --slurpfile client "$client_file"
                'if ($client | length) == 1 and ($client[0] | type) == "object" then $site[0] * $client[0]
                 else error("not one JSON object") end')
            ;;
        *)
            # Only with a record of the last start that reads; else the site's file replaces the client's.
            if jq -e 'type == "object"' "$given_file" > /dev/null 2>&1; then
                merge=(jq -n --arg name "$name" --slurpfile site "$site_file" --slurpfile client "$client_file"
                    --slurpfile given "$given_file" "$merge_program")
            fi
            ;;
    esac
    if [ -e "$client_file" ] && [ "${#merge[@]}" -gt 0 ]; then
        if write_file "$client_file" "$mode" "${merge[@]}" 2> "$demo_dir/merge.err"; then
            continue
        fi
        # The client could not read it either: the site's file takes its place, and the
        # unreadable one is kept beside it.
        mv "$client_file" "$client_file.unreadable"
        echo "demo: $client_file is no JSON object ($(head -n 1 "$demo_dir/merge.err")); the site's" \
            "file replaces it, and it is kept as $client_file.unreadable" >&2
    fi
    write_file "$client_file" "$mode" cat "$site_file"
done
# What this start gave, for the next start to tell the operator's edits from the site's values;
# copied beside the last record first, so that an end midway leaves the one or the other.
rm -rf "$given_dir.new"
cp -r "$site_dir/client" "$given_dir.new"
rm -rf "$given_dir"
mv "$given_dir.new" "$given_dir"
cp "$site_dir/etc/orvex-oculon.yaml" "$demo_dir/etc/"
cp src/orvex-oculon/orvex-oculon.log.ini "$demo_dir/etc/"
