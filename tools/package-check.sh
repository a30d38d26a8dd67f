#!/usr/bin/env bash
# Checks the installation of the build in build/ (which tools/test.sh leaves; made here when it
# is missing):
#   - the Debian package: its fields, maintainer scripts and exact contents;
#   - `cmake --install` into a staging folder: the same files, valid menu entries whose command
#     and icon are installed;
#   - the staged launchers, run with a temporary HOME on Qt's offscreen platform: each makes its
#     per-user folder and starts its program in it, and refuses a folder that is another user's
#     or holds another user's entries.
# Everything goes into a temporary folder; nothing is installed into the machine's own folders.
set -euo pipefail
cd "$(dirname "$0")/.."

[ -f build/CMakeCache.txt ] || tools/test.sh
cmake --build build -j "$(nproc)" > /dev/null

work=$(mktemp -d)
pid=""  # the program that a launcher started, while it runs
run_as=()  # the command through which start_launcher runs a launcher as another user
cleanup() {
    [ -z "$pid" ] || stop_program
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "package-check: $*" >&2
    exit 1
}

# Every file installed, relative to the prefix: the three programs, the launchers, the menu
# entries, the icon and the documentation, and nothing else (no tests, simulator, benchmarks,
# nor a settings file).
expected_files="bin/Corvane
bin/CorvaneSample
bin/corvane-sample-start
bin/corvane-start
sbin/corvane-settings
share/applications/corvane-sample.desktop
share/applications/corvane.desktop
share/doc/corvane/README.md
share/doc/corvane/changelog.gz
share/doc/corvane/copyright
share/icons/hicolor/128x128/apps/corvane.png
share/icons/hicolor/256x256/apps/corvane.png
share/icons/hicolor/32x32/apps/corvane.png
share/icons/hicolor/48x48/apps/corvane.png
share/icons/hicolor/64x64/apps/corvane.png
share/icons/hicolor/scalable/apps/corvane.svg"

# The files under `root` (the prefix), one per line, sorted.
installed_files() {
    (cd "$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
}

expect_files() {
    local found
    found=$(installed_files "$1")
    [ "$found" = "$(LC_ALL=C sort <<< "$expected_files")" ] ||
        fail "$2 holds other files than expected:"$'\n'"$(diff <(LC_ALL=C sort <<< "$expected_files") - <<< "$found")"
}

expect_match() {
    grep -Eq "$2" <<< "$1" || fail "$3: \"$1\" does not match $2"
}

field() {
    dpkg-deb --field "$deb" "$1"
}

# The icon at every size the theme folder names, and the programs stripped.
check_file_types() {
    local prefix=$1 size program
    for size in 32 48 64 128 256; do
        expect_match "$(file -b "$prefix/share/icons/hicolor/${size}x$size/apps/corvane.png")" \
            "^PNG image data, $size x $size," "icon ${size}x$size"
    done
    expect_match "$(file -b "$prefix/share/icons/hicolor/scalable/apps/corvane.svg")" "SVG" "scalable icon"
    for program in bin/Corvane bin/CorvaneSample sbin/corvane-settings; do
        expect_match "$(file -b "$prefix/$program")" "^ELF .*, stripped$" "$program"
    done
}

check_package() {
    local library info contents program
    cpack -G DEB --config build/CPackConfig.cmake -B "$work/deb" > "$work/cpack.log" 2>&1 ||
        fail "cpack failed:"$'\n'"$(cat "$work/cpack.log")"
    deb=$work/deb/corvane_1.0_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "cpack made no $deb"

    expect_match "$(field Package)" '^corvane$' Package
    expect_match "$(field Version)" '^1\.0$' Version
    expect_match "$(field Section)" '^net$' Section
    expect_match "$(field Priority)" '^optional$' Priority
    expect_match "$(field Maintainer)" '^[^<]+ <[^>]+@[^>]+>$' Maintainer
    expect_match "$(field Description)" '^operator.s console for PoE stations' Description
    expect_match "$(field Recommends)" 'fonts-arphic-uming' Recommends
    expect_match "$(field Recommends)" 'fonts-freefont-ttf' Recommends
    # Found from the binaries by dpkg-shlibdeps.
    for library in libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6 libcrypt1; do
        expect_match "$(field Depends)" "(^|, )$library( |,|$)" Depends
    done

    # Maintainer scripts: postinst and postrm, no conffiles (the settings file is not shipped).
    info=$(dpkg-deb --info "$deb")
    expect_match "$info" ' postinst ' "maintainer scripts"
    expect_match "$info" ' postrm ' "maintainer scripts"
    ! grep -q ' conffiles ' <<< "$info" || fail "the package ships conffiles"
    dpkg-deb --ctrl-tarfile "$deb" | tar -x -O ./postinst |
        grep -qF "mkdir -p \"\${DPKG_ROOT:-}\"'/etc/corvane'" ||
        fail "postinst does not make the settings file's folder under DPKG_ROOT"

    # Owned by root, programs executable by all, and exactly the expected files under /usr.
    contents=$(dpkg-deb --contents "$deb")
    ! awk '$2 != "root/root"' <<< "$contents" | grep -q . || fail "files not owned by root"
    for program in bin/Corvane bin/CorvaneSample bin/corvane-start bin/corvane-sample-start \
        sbin/corvane-settings; do
        expect_match "$(awk -v p="./usr/$program" '$6 == p {print $1}' <<< "$contents")" \
            '^-rwxr-xr-x$' "mode of /usr/$program"
    done
    dpkg-deb -x "$deb" "$work/unpacked"
    [ "$(ls "$work/unpacked")" = usr ] || fail "the package installs outside /usr"
    expect_files "$work/unpacked/usr" "the package"
    check_file_types "$work/unpacked/usr"
}

dpkg_in_root() {
    dpkg --root="$work/root" --force-script-chrootless --force-not-root --force-depends \
        --log=/dev/null "$@" > "$work/dpkg.log" 2>&1 || fail "dpkg $*:"$'\n'"$(cat "$work/dpkg.log")"
}

# dpkg installs, removes and purges the package in a root folder of its own (the maintainer
# scripts run with DPKG_ROOT set to it): the first install makes the settings file's folder
# and no file, which the administrator's tool can then write; a removal keeps the file, a
# purge removes it, the tool's lock file and the temporary files of its saves, and the folder
# once nothing else is in it: the administrator's own copy of the file stays.
check_package_lifecycle() {
    local root=$work/root settings=$work/root/etc/corvane/corvane.conf
    mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
    touch "$root/var/lib/dpkg/status"
    dpkg_in_root --install "$deb"
    [ -d "$root/etc/corvane" ] || fail "the first install made no /etc/corvane"
    [ ! -e "$settings" ] || fail "the first install wrote a settings file"
    "$root/usr/sbin/corvane-settings" --file "$settings" --default-password abcd ||
        fail "corvane-settings cannot write into the installed /etc/corvane"
    [ "$(stat -c %a "$root/etc/corvane/.corvane.conf.lock")" = 600 ] ||
        fail "corvane-settings left no lock file of mode 0600 beside the settings"
    dpkg_in_root --remove corvane
    [ ! -e "$root/usr/bin/Corvane" ] || fail "a removal left Corvane"
    [ -f "$settings" ] || fail "a removal lost the settings file"
    # What a save of the settings file that was killed leaves beside it.
    echo "a copy of the settings" > "$root/etc/corvane/.corvane.conf.corvane-save-Xy12ab"
    dpkg_in_root --purge corvane
    [ ! -e "$root/etc/corvane" ] || fail "a purge left /etc/corvane:"$'\n'"$(ls -A "$root/etc/corvane")"

    dpkg_in_root --install "$deb"
    "$root/usr/sbin/corvane-settings" --file "$settings" --default-password abcd ||
        fail "corvane-settings cannot write into the installed /etc/corvane again"
    echo "the administrator's copy" > "$root/etc/corvane/.corvane.conf.backup"
    echo "a copy of the settings" > "$root/etc/corvane/.corvane.conf.corvane-save-Zq81kP"
    dpkg_in_root --purge corvane
    [ "$(ls -A "$root/etc/corvane")" = .corvane.conf.backup ] ||
        fail "a purge did not keep exactly the administrator's copy:"$'\n'"$(ls -A "$root/etc/corvane")"
}

check_staged_install() {
    local stage=$work/stage entry command icon
    cmake --install build --prefix "$stage" > "$work/install.log" 2>&1 ||
        fail "cmake --install failed:"$'\n'"$(cat "$work/install.log")"
    expect_files "$stage" "the staged installation"
    for entry in "$stage"/share/applications/*.desktop; do
        desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
        command=$(sed -n 's/^Exec=//p' "$entry")
        [ -x "$stage/bin/$command" ] || fail "$entry starts $command, which is not installed"
        icon=$(sed -n 's/^Icon=//p' "$entry")
        [ -f "$stage/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
            fail "$entry shows the icon $icon, which is not installed"
    done
}

# Whether process `pid` runs (a child that has ended stays a zombie until it is waited for).
running() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2> /dev/null) || return 1
    [ "${state%% *}" != Z ]
}

# Waits up to ten seconds for `pid` to run `program`: the launcher has then made its folder and
# replaced itself with the program.
wait_for_program() {
    local pid=$1 program=$2 _
    for _ in $(seq 100); do
        [ "$(readlink "/proc/$pid/exe" 2> /dev/null)" = "$program" ] && return 0
        running "$pid" || return 1
        sleep 0.1
    done
    return 1
}

# Starts `launcher` (as given, from folder `from`, through the command `run_as` when it is set)
# with HOME `home` and XDG_DATA_HOME `data` (unset when empty); checks that `program` runs in
# `folder` (where a link leads), open to its owner only.
# Sets `pid` to the running program's id.
start_launcher() {
    local launcher=$1 from=$2 home=$3 data=$4 program=$5 folder=$6
    local data_home=(-u XDG_DATA_HOME)
    [ -z "$data" ] || data_home=("XDG_DATA_HOME=$data")
    mkdir -p "$home"
    # Through env, which hands the launcher its path as given (bash's exec would make it
    # absolute).
    (cd "$from" && exec "${run_as[@]}" env "${data_home[@]}" HOME="$home" \
        QT_QPA_PLATFORM=offscreen "$launcher") > "$work/launcher.log" 2>&1 &
    pid=$!
    wait_for_program "$pid" "$program" ||
        fail "$launcher did not start $program:"$'\n'"$(cat "$work/launcher.log")"
    [ "$(readlink "/proc/$pid/cwd")" = "$folder" ] ||
        fail "$launcher started $program in $(readlink "/proc/$pid/cwd"), not in $folder"
    [ "$(stat -L -c %a "$folder")" = 700 ] || fail "$folder is open to others"
}

stop_program() {
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    pid=""
}

# Started through a link in another folder, the launcher starts the program beside itself, not
# a program of that name beside the link.
check_launcher_through_link() {
    local bin=$work/stage/bin links=$work/links
    mkdir -p "$links"
    ln -s "$bin/corvane-start" "$links/corvane-start"
    printf '#!/bin/sh\ntouch "%s"\nexec sleep 30\n' "$work/wrong-program" > "$links/Corvane"
    chmod 0755 "$links/Corvane"
    start_launcher "$links/corvane-start" / "$work/home" "" "$bin/Corvane" \
        "$work/home/.local/share/corvane"
    stop_program
    [ ! -e "$work/wrong-program" ] || fail "the launcher started the Corvane beside its link"
}

# A per-user folder that another user owns, as it is or as the target of a link, is refused
# with a word on standard error; nothing is started and the folder keeps its mode. As root the
# folders are made and given to another user; others link to a folder of root's.
check_folder_of_another_owner() {
    local bin=$work/stage/bin others=/ home folder mode status case cases=link
    if [ "$(id -u)" = 0 ]; then
        others=$work/others
        mkdir -m 0777 "$others"
        chown 65534 "$others"
        cases="link folder"
    fi
    for case in $cases; do
        home=$work/home-$case
        folder=$home/.local/share/corvane
        mkdir -p "$home/.local/share"
        if [ "$case" = link ]; then
            ln -s "$others" "$folder"
        else
            mkdir -m 0777 "$folder"
            chown 65534 "$folder"
        fi
        mode=$(stat -L -c %a "$folder")
        status=0
        HOME=$home QT_QPA_PLATFORM=offscreen timeout 10 "$bin/corvane-start" \
            > "$work/launcher.log" 2>&1 || status=$?
        [ "$status" = 1 ] || fail "corvane-start in another user's folder ($case) ended with $status"
        grep -qF "the folder $folder belongs to another user" "$work/launcher.log" ||
            fail "corvane-start in another user's folder ($case): $(cat "$work/launcher.log")"
        [ "$(stat -L -c %a "$folder")" = "$mode" ] ||
            fail "corvane-start changed the mode of another user's folder ($case)"
    done
}

# A folder of the user's own that holds what another user put there (a file, a link) is refused
# at every start, each such entry named on standard error, until the entries are gone; nothing
# is started meanwhile. Only root can give an entry to another user.
check_entries_of_another_owner() {
    local bin=$work/stage/bin home=$work/home-planted folder status entry start
    folder=$home/.local/share/corvane
    if [ "$(id -u)" != 0 ]; then
        echo "package-check: not run as root, so no entry of another user's is planted" >&2
        return
    fi
    mkdir -p "$folder"
    chmod 0700 "$folder"
    echo /tmp/another-users-program > "$folder/IEPATH.log"
    ln -s /tmp/another-users-list "$folder/NetCfg.cfg"
    chown 65534 "$folder/IEPATH.log"
    chown -h 65534 "$folder/NetCfg.cfg"
    for start in first second; do
        status=0
        HOME=$home QT_QPA_PLATFORM=offscreen timeout 10 "$bin/corvane-start" \
            > "$work/launcher.log" 2>&1 || status=$?
        [ "$status" = 1 ] ||
            fail "corvane-start with another user's entries ($start start) ended with $status"
        for entry in IEPATH.log NetCfg.cfg; do
            grep -qxF "corvane-start: $folder/$entry belongs to another user; the folder is not used until you remove it" \
                "$work/launcher.log" ||
                fail "corvane-start did not name $entry ($start start): $(cat "$work/launcher.log")"
        done
    done
    rm "$folder/IEPATH.log" "$folder/NetCfg.cfg"
    start_launcher "$bin/corvane-start" / "$home" "" "$bin/Corvane" "$folder"
    stop_program
}

# The first id from `1` on that neither an account nor a group has.
free_id() {
    local id=$1
    while getent passwd "$id" > /dev/null || getent group "$id" > /dev/null; do
        id=$((id + 1))
    done
    echo "$id"
}

# The user whom the checks below run the launcher as: as root, an id that no account has, with a
# group of the same id; `as_tester` runs a command as it, in a mount namespace of its own (when
# one can be made) where copies of /etc/passwd and /etc/group name it `corvane-tester` with that
# private group (which lists it), add the group `corvane-crew`, which lists it and nobody, and
# the user `corvane-other`, whose primary group `loose` has no entry. Not as root, the user who
# runs the check.
tester=$(id -u)
crew=""
loose=""
as_tester=()
make_tester() {
    local namespace
    [ "$(id -u)" = 0 ] || return 0
    tester=$(free_id 4243)
    crew=$(free_id $((tester + 1)))
    loose=$(free_id $((crew + 1)))
    {
        cat /etc/passwd
        echo "corvane-tester:x:$tester:$tester::/nonexistent:/bin/sh"
        echo "corvane-other:x:$loose:$loose::/nonexistent:/bin/sh"
    } > "$work/passwd"
    {
        cat /etc/group
        echo "corvane-tester:x:$tester:corvane-tester"
        echo "corvane-crew:x:$crew:corvane-tester,nobody"
    } > "$work/group"
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    namespace=(unshare -m sh -c 'mount --bind "$1" /etc/passwd && mount --bind "$2" /etc/group &&
        shift 2 && exec "$@"' sh "$work/passwd" "$work/group")
    if [ "$("${namespace[@]}" getent group "$crew" 2> /dev/null)" != \
        "corvane-crew:x:$crew:corvane-tester,nobody" ]; then
        echo "package-check: no mount namespace, so no group with another member but nobody" \
            "is planted" >&2
        namespace=()
        crew=""
        loose=""
    fi
    as_tester=("${namespace[@]}" setpriv --reuid="$tester" --regid="$tester" --clear-groups)
    # The tester reaches the staged programs and its home folders through the check's own folder.
    chmod 0711 "$work"
}

# Makes entry `name` in `folder` of the kind `kind`: the tester's (in its private group unless
# the kind names another group), or another user's.
plant() {
    local kind=$1 path=$2/$3 elsewhere=$work/tester-elsewhere/$3
    case "$kind" in
        second-name-open | second-name)
            echo "a file of the tester's" > "$elsewhere"
            ln "$elsewhere" "$path"
            ;;
        own-link) ln -s /etc/hostname "$path" ;;
        own-folder) mkdir "$path" && echo "a file" > "$path/inside" ;;
        open-folder | foreign-empty) mkdir "$path" ;;
        foreign-full | foreign-open | foreign-sticky) mkdir "$path" && touch "$path/inside" ;;
        *) echo /tmp/another-users-program > "$path" ;;
    esac
    if [ "$(id -u)" = 0 ]; then
        chown -hR "$tester:$tester" "$path"
        case "$kind" in
            group-nobody) chgrp 65534 "$path" ;;
            group-crew) chgrp "$crew" "$path" ;;
            group-loose) chgrp "$loose" "$path" ;;
            foreign-*) chown -hR 65534 "$path" ;;
        esac
    fi
    case "$kind" in
        second-name-open | open-file) chmod 0666 "$path" ;;
        others-write) chmod 0602 "$path" ;;
        group-nobody) chmod 0660 "$path" ;;
        group-crew | group-loose) chmod 0620 "$path" ;;
        own-private) chmod 0664 "$path" ;;
        open-folder | foreign-open) chmod 0777 "$path" ;;
        foreign-sticky) chmod 1777 "$path" ;;
        own-folder) chmod 0700 "$path" ;;
    esac
}

# The entries of the folder that someone other than the user can write, each row: its name
# (escapes as printf's %b reads them) | how it is made (plant) | why the launcher refuses it,
# empty where the entry is kept | who can remove it. GROUP65534 stands for the name of group 65534,
# the primary group of nobody, LOOSE for the id of corvane-other's group.
entry_cases=(
    "IEPATH.log|second-name-open|has more than one name (a hard link, which another user may hold)|you"
    "odd\\nname|second-name|has more than one name (a hard link, which another user may hold)|you"
    "NetCfg.cfg|open-file|can be written by all users|you"
    "pasw.psw|others-write|can be written by all users|you"
    "boards|open-folder|can be written by all users|you"
    "SysInfo.inf|group-nobody|can be written by the group GROUP65534, which has other members|you"
    "ErrorRec.err|group-crew|can be written by the group corvane-crew, which has other members|you"
    "Setting.dat|group-loose|can be written by the group LOOSE, which has other members|you"
    "a.dat|foreign-file|belongs to another user|you"
    "empty|foreign-empty|belongs to another user|you"
    "open|foreign-open|belongs to another user|you"
    "full|foreign-full|belongs to another user|administrator"
    "sticky|foreign-sticky|belongs to another user|administrator"
    "Setting.log|own-private||"
    "list|own-link||"
    "saved|own-folder||"
)

# What a refusal says that `1` (you, administrator) must do.
advice() {
    if [ "$1" = you ]; then
        echo "until you remove it"
    else
        echo "until an administrator removes it (you cannot)"
    fi
}

# The row's fields into `name`, `kind`, `why` and `who`.
read_case() {
    IFS='|' read -r name kind why who <<< "$1"
    printf -v name '%b' "$name"
    why=${why//GROUP65534/$(getent group 65534 | cut -d: -f1)}
    why=${why//LOOSE/$loose}
}

# The tester's launcher, started from / with HOME `home` (and XDG_DATA_HOME `data` if given),
# must end with 1; its words are in `log`, between newlines.
refused_start() {
    local home=$1 data=(-u XDG_DATA_HOME) status=0
    [ -z "${2:-}" ] || data=("XDG_DATA_HOME=$2")
    (cd / && exec "${as_tester[@]}" env "${data[@]}" HOME="$home" QT_QPA_PLATFORM=offscreen \
        timeout 10 "$work/stage/bin/corvane-start") > "$work/launcher.log" 2>&1 || status=$?
    log=$'\n'$(cat "$work/launcher.log")$'\n'
    [ "$status" = 1 ] || fail "corvane-start in $home ended with $status:$log"
}

# Entries that someone other than the user can write, or that are another user's, are refused
# at every start, each named with why and with who can remove it, until they are gone: what the
# user is told to remove, they can. The user's own entries are kept, its files too when they are
# group-writable in a private group (umask 002). Not as root, only the entries that need no other
# user or group are planted.
check_entries_others_can_write() {
    local home=$work/home-tester folder row name kind why who line start planted=() missing
    folder=$home/.local/share/corvane
    mkdir -p "$folder" "$work/tester-elsewhere"
    chmod 0700 "$folder"
    [ "$(id -u)" != 0 ] || chown -R "$tester:$tester" "$home" "$work/tester-elsewhere"
    [ "$(id -u)" = 0 ] ||
        echo "package-check: not run as root, so no entry of another user's or group's is planted" >&2
    for row in "${entry_cases[@]}"; do
        read_case "$row"
        case "$kind" in
            group-crew | group-loose) [ -n "$crew" ] || continue ;;
            group-* | foreign-* | own-private) [ "$(id -u)" = 0 ] || continue ;;
        esac
        plant "$kind" "$folder" "$name"
        planted+=("$row")
    done
    for start in first second; do
        refused_start "$home"
        missing=""
        for row in "${planted[@]}"; do
            read_case "$row"
            if [ -z "$why" ]; then
                [[ $log != *$'\n'"corvane-start: $folder/$name "* ]] ||
                    missing+=$'\n'"$name is refused"
                continue
            fi
            line="corvane-start: $folder/$name $why; the folder is not used $(advice "$who")"
            [[ $log == *$'\n'"$line"$'\n'* ]] || missing+=$'\n'"not said: $line"
        done
        [ -z "$missing" ] || fail "corvane-start ($start start):$missing"$'\n'"It said:$log"
    done
    for row in "${planted[@]}"; do
        read_case "$row"
        case "$who" in
            you)
                "${as_tester[@]}" rm -r -- "$folder/$name" || fail "the tester cannot remove $name"
                ;;
            administrator)
                ! "${as_tester[@]}" rm -r -- "$folder/$name" 2> /dev/null ||
                    fail "the tester could remove $name"
                rm -r -- "${folder:?}/$name"
                ;;
        esac
    done
    run_as=("${as_tester[@]}")
    start_launcher "$work/stage/bin/corvane-start" / "$home" "" "$work/stage/bin/Corvane" "$folder"
    stop_program
    run_as=()
}

# A per-user folder of another user's is refused with who can remove it: the user, a link to it
# or an empty one in a folder of their own; an administrator, one that holds what the user cannot
# remove, or one in a folder where the user may not remove it (XDG_DATA_HOME a folder of root's,
# closed or sticky as /tmp is). Only root can make folders that the tester cannot remove.
check_folder_advice() {
    local case home data folder who
    if [ "$(id -u)" != 0 ]; then
        echo "package-check: not run as root, so no folder that the user cannot remove is planted" >&2
        return
    fi
    mkdir -m 0755 "$work/root-folder" "$work/closed-data"
    mkdir -m 1777 "$work/sticky-data"
    touch "$work/root-folder/inside"
    for case in link:you empty:you full:administrator closed-data:administrator \
        sticky-data:administrator; do
        home=$work/home-advice-${case%:*}
        data=""
        folder=$home/.local/share/corvane
        mkdir -p "$home/.local/share"
        chown -R "$tester:$tester" "$home"
        case "${case%:*}" in
            link) ln -s "$work/root-folder" "$folder" && chown -h "$tester" "$folder" ;;
            empty) mkdir "$folder" ;;
            full) mkdir "$folder" && touch "$folder/inside" ;;
            *-data)
                data=$work/${case%:*}
                folder=$data/corvane
                mkdir "$folder"
                chown 65534 "$folder"
                ;;
        esac
        who=$(advice "${case#*:}")
        refused_start "$home" "$data"
        [[ $log == *$'\n'"corvane-start: the folder $folder belongs to another user; not used $who"$'\n'* ]] ||
            fail "corvane-start in another user's folder (${case%:*}):$log"
    done
}

# A folder of the user's own that others may write, as it is or as the target of a link, is
# closed to them again.
check_folder_open_to_others() {
    local bin=$work/stage/bin home=$work/home-open target=$work/open-target
    mkdir -p "$home/.local/share/corvane" "$target"
    chmod 0777 "$home/.local/share/corvane" "$target"
    start_launcher "$bin/corvane-start" / "$home" "" "$bin/Corvane" "$home/.local/share/corvane"
    stop_program
    ln -s "$target" "$home/.local/share/corvane-sample"
    start_launcher "$bin/corvane-sample-start" / "$home" "" "$bin/CorvaneSample" "$target"
    stop_program
}

check_launchers() {
    local stage=$work/stage bin=$work/stage/bin home=$work/home
    # From the menu: no XDG_DATA_HOME, so under ~/.local/share; the program keeps running.
    start_launcher "$bin/corvane-start" / "$home" "" "$bin/Corvane" "$home/.local/share/corvane"
    [ "$(stat -c %a "$home/.local")" = 700 ] || fail "$home/.local is open to others"
    sleep 3
    running "$pid" || fail "Corvane ended within three seconds of its start:"$'\n'"$(cat "$work/launcher.log")"
    stop_program

    # The sample build in its own folder, under an absolute XDG_DATA_HOME.
    start_launcher "$bin/corvane-sample-start" / "$home" "$work/data" "$bin/CorvaneSample" \
        "$work/data/corvane-sample"
    stop_program

    # Started by a relative path from another folder, with a relative XDG_DATA_HOME, which
    # does not count; the folder made on the first start is used again.
    start_launcher bin/corvane-start "$stage" "$home" relative "$bin/Corvane" \
        "$home/.local/share/corvane"
    stop_program
    [ ! -e "$stage/relative" ] || fail "a relative XDG_DATA_HOME was used"

    check_launcher_through_link
    check_folder_of_another_owner
    check_entries_of_another_owner
    make_tester
    check_entries_others_can_write
    check_folder_advice
    check_folder_open_to_others

    # Without a HOME the launcher says so and starts nothing.
    if (unset HOME XDG_DATA_HOME && QT_QPA_PLATFORM=offscreen timeout 10 "$bin/corvane-start") \
        > "$work/launcher.log" 2>&1; then
        fail "corvane-start without HOME succeeded"
    fi
    grep -q "HOME is not an absolute path" "$work/launcher.log" ||
        fail "corvane-start without HOME: $(cat "$work/launcher.log")"
}

check_package
check_package_lifecycle
check_staged_install
check_launchers
echo "package-check: the package, the staged installation and the launchers are sound"
