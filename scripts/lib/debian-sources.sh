# Shell helpers shared by the scripts that build the engine's libraries from
# Debian's own source packages for another target (scripts/web for the
# browser, scripts/windows for Windows). Sourced, not run.
#
# A script sets log(), defines its recipe (one row a library: name, Debian
# source package, how it is built, options), what each library needs first,
# and build_one NAME SRCDIR KIND ARGS..., then calls the functions below.

# Two builds at once (two clones, a test run beside a developer's build)
# share the cache: its apt lists, its sources and its work folders. The
# first to come fetches and builds; the other waits for it, then finds the
# libraries built. Held on file descriptor 8 until cache_unlock.
cache_lock() { # cache root
  mkdir -p "$1"
  exec 8>"$1/.lock"
  if ! flock -n 8; then
    log "waiting for another build of the libraries in $1"
    flock 8
  fi
}
cache_unlock() {
  exec 8>&-
}

# Private apt lists with deb-src lines, pinned to the machine's release, in
# APTDIR (the machine's own apt setup is not touched). Sets APTOPTS and RELEASE.
# The next release's sources are listed too, but taken only where a recipe
# names them (PKG/SUITE): the mirror here keeps no source of a few of the
# release's own packages (libunibreak, openal-soft), and keeps the next's.
DEBSRC_NEXT=trixie
debsrc_lists() { # aptdir
  local aptdir=$1 lists
  mkdir -p "$aptdir/lists/partial" "$aptdir/etc"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    lists=$(sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
      printf '\nTypes: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' "$DEBSRC_NEXT")
    rm -f "$aptdir/etc/src.list"
    [ "$lists" = "$(cat "$aptdir/etc/src.sources" 2>/dev/null)" ] || { printf '%s\n' "$lists" > "$aptdir/etc/src.sources"; rm -rf "$aptdir/lists"; }
  else
    lists=$(grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /'
      echo "deb-src http://deb.debian.org/debian $DEBSRC_NEXT main")
    [ "$lists" = "$(cat "$aptdir/etc/src.list" 2>/dev/null)" ] || { printf '%s\n' "$lists" > "$aptdir/etc/src.list"; rm -rf "$aptdir/lists"; }
  fi
  mkdir -p "$aptdir/lists/partial"
  APTOPTS=(-o APT::Sandbox::User=root -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::sourceparts=$aptdir/etc" -o "Dir::State::Lists=$aptdir/lists")
  RELEASE=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  if [ -z "$(ls "$aptdir/lists" 2>/dev/null | grep -i sources)" ] || [ -n "$(find "$aptdir/lists" -maxdepth 0 -mmin +1440)" ]; then
    apt-get "${APTOPTS[@]}" update -qq
    touch "$aptdir/lists"
  fi
}

# PKG as apt-get source takes it: pinned to the machine's release unless
# the recipe names a suite (PKG/SUITE).
debsrc_spec() { # pkg
  case $1 in */*) echo "$1" ;; *) echo "$1/$RELEASE" ;; esac
}

# The .dsc addresses of the source packages: what the cache key rests on.
debsrc_uris() { # pkg...
  local p
  for p in "$@"; do apt-get "${APTOPTS[@]}" source --print-uris -qq "$(debsrc_spec "$p")" | grep -o "'[^']*\.dsc'"; done
}

# Where the mirror keeps a package's upstream tarball but not the rest of
# its source package (.dsc, Debian's changes), the tarball alone, checked
# against the SHA256 the signed Sources index gives for it.
debsrc_fetch_orig() { # pkg
  local uri file size sum got=0
  # Listed from / : apt leaves out what the current folder already holds.
  while read -r uri file size sum; do
    case $file in *.orig.tar.*) ;; *) continue ;; esac
    case $file in *.asc) continue ;; esac
    uri=${uri//\'/}
    curl -fsS -o "$file.part" "$uri" || { rm -f "$file.part"; return 1; }
    if [ "$(sha256sum < "$file.part" | cut -d' ' -f1)" != "${sum#SHA256:}" ]; then
      echo "debian-sources: $file does not match the SHA256 of Debian's index" >&2
      rm -f "$file.part"; return 1
    fi
    mv "$file.part" "$file"; got=1
  done < <(cd / && apt-get "${APTOPTS[@]}" source --print-uris -qq "$(debsrc_spec "$1")")
  [ "$got" = 1 ]
}

# Fetches and unpacks the source packages' upstream tarballs into DIR, once.
debsrc_unpack() { # dir pkg...
  local dir=$1; shift
  [ -f "$dir/.unpacked" ] && return 0
  mkdir -p "$dir"
  (cd "$dir" && for p in "$@"; do
      apt-get "${APTOPTS[@]}" source --download-only -qq "$(debsrc_spec "$p")" >/dev/null 2>&1 || debsrc_fetch_orig "$p" || exit 1
    done &&
    for f in *.orig.tar.*; do case $f in *.asc) ;; *) tar xf "$f";; esac; done && touch .unpacked)
}

# The top folder Debian's tarball of PKG unpacks to.
srcdir_of() {
  case ${1%%/*} in libpng1.6) echo libpng-;; tiff) echo libtiff-;; libsdl2) echo SDL2-;; *) echo "${1%%/*}-";; esac
}

# Writes $PREFIX/lib/pkgconfig/NAME.pc.
write_pc() { # name version libs cflags [requires]
  printf 'prefix=%s\nincludedir=${prefix}/include\nlibdir=${prefix}/lib\nName: %s\nDescription: %s\nVersion: %s\nRequires: %s\nLibs: -L${libdir} %s\nCflags: %s\n' \
    "$PREFIX" "$1" "$1" "$2" "${5:-}" "$3" "$4" > "$PREFIX/lib/pkgconfig/$1.pc"
}

# Box2D is compiled from its sources without its own CMake build, so no
# CMake package comes with it: this writes the one find_package(box2d)
# reads, an imported box2d::box2d on $PREFIX/lib/libbox2d.a (found from
# wherever the prefix is moved to) with the version rule "the same major,
# not older", as $PREFIX/lib/cmake/box2d/box2dConfig{,Version}.cmake.
write_box2d_package() { # version
  mkdir -p "$PREFIX/lib/cmake/box2d"
  printf '%s\n' 'if(NOT TARGET box2d::box2d)' \
    '  get_filename_component(_box2d_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)' \
    '  add_library(box2d::box2d STATIC IMPORTED)' \
    '  set_target_properties(box2d::box2d PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_box2d_prefix}/include"' \
    '    IMPORTED_LINK_INTERFACE_LANGUAGES CXX IMPORTED_LOCATION "${_box2d_prefix}/lib/libbox2d.a")' \
    '  unset(_box2d_prefix)' 'endif()' > "$PREFIX/lib/cmake/box2d/box2dConfig.cmake"
  printf '%s\n' "set(PACKAGE_VERSION $1)" \
    "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION OR (PACKAGE_FIND_VERSION AND NOT PACKAGE_FIND_VERSION_MAJOR EQUAL ${1%%.*}))" \
    '  set(PACKAGE_VERSION_COMPATIBLE FALSE)' 'else()' '  set(PACKAGE_VERSION_COMPATIBLE TRUE)' \
    '  if(PACKAGE_FIND_VERSION VERSION_EQUAL PACKAGE_VERSION)' '    set(PACKAGE_VERSION_EXACT TRUE)' '  endif()' 'endif()' \
    > "$PREFIX/lib/cmake/box2d/box2dConfigVersion.cmake"
}

# Builds every row of RECIPE (a function printing the rows) not yet built in
# $CACHE with build_one, side by side: a library starts once what NEEDS (a
# function: NAME -> names) lists is built. Most of a cold build is spent in
# configure checks, one process each. Resumable: what an interrupted run
# fetched ($WORK/src) and built ($CACHE/built-NAME) is kept.
deps_build_all() { # recipe needs
  local recipe=$1 needs=$2
  WORK=$CACHE.work
  mkdir -p "$WORK/src" "$PREFIX/lib/pkgconfig" "$PREFIX/include"
  # shellcheck disable=SC2086
  debsrc_unpack "$WORK/src" $PKGS || { log "could not fetch the sources of:" $PKGS; return 1; }
  local -A row=() running=()
  local name pkg kind args dir need ready pid failed=
  local todo=()
  while read -r name pkg kind args; do
    [ -f "$CACHE/built-$name" ] && continue
    row[$name]="$pkg $kind $args"
    todo+=("$name")
  done < <($recipe)
  while [ ${#todo[@]} -gt 0 ] || [ ${#running[@]} -gt 0 ]; do
    local left=()
    for name in "${todo[@]}"; do
      ready=1
      for need in $($needs "$name"); do [ -f "$CACHE/built-$need" ] || ready=; done
      if [ -z "$ready" ] || [ -n "$failed" ]; then left+=("$name"); continue; fi
      read -r pkg kind args <<< "${row[$name]}"
      dir=/usr/include
      [ "$kind" = system ] || dir=$(ls -d "$WORK/src/$(srcdir_of "$pkg")"*/ | head -1)
      [ "$args" = "-" ] && args=
      # Not under && or ||, where bash would ignore the set -e of the
      # recipes' steps and a failed step could pass unseen.
      # shellcheck disable=SC2086
      (set +e; build_one "$name" "${dir%/}" "$kind" $args) &
      running[$!]=$name
    done
    todo=("${left[@]}")
    if [ ${#running[@]} -eq 0 ]; then
      # Nothing can start: a library it needs failed.
      [ -n "$failed" ] || failed="${todo[*]}"
      break
    fi
    pid=
    if wait -n -p pid "${!running[@]}"; then touch "$CACHE/built-${running[$pid]}"; else failed+=" ${running[$pid]}"; fi
    unset "running[$pid]"
  done
  if [ -n "$failed" ]; then log "not built:$failed"; return 1; fi
  rm -rf "$WORK"
}
