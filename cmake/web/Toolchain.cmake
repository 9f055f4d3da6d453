# CMake toolchain for the browser build: Debian's Emscripten, with the faults of its 3.1.6
# worked around. Used for the libraries scripts/build-web builds and for the game itself.

set(LURV_EMSCRIPTEN_ROOT "/usr/share/emscripten" CACHE PATH "Emscripten's installation folder")
include("${LURV_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# Programs built for node during configure checks run under plain node. emcmake would add
# --experimental-wasm-threads, which node 20 rejects, so every try_run "failed" and a library's
# configure checks came out wrong. Node's own fetch is switched off: the generated loader
# prefers fetch when it exists, and node's refuses the file paths the loader asks for.
find_program(LURV_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${LURV_NODE};--no-experimental-fetch" CACHE STRING
    "Runs programs built for the browser under node" FORCE)

# Where scripts/build-web installs the libraries built for wasm (and the header-only ones).
set(LURV_WEB_PREFIX "" CACHE PATH "Prefix holding the libraries built for the browser")
if(LURV_WEB_PREFIX)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${LURV_WEB_PREFIX}")
    list(PREPEND CMAKE_PREFIX_PATH "${LURV_WEB_PREFIX}")
    # pkg-config reads only the wasm libraries' files, never the host's.
    set(ENV{PKG_CONFIG_LIBDIR} "${LURV_WEB_PREFIX}/lib/pkgconfig:${LURV_WEB_PREFIX}/share/pkgconfig")
    set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
    set(ENV{PKG_CONFIG_PATH} "")
endif()
set(PKG_CONFIG_EXECUTABLE "${CMAKE_CURRENT_LIST_DIR}/pkg-config-static" CACHE FILEPATH
    "pkg-config giving static libraries' dependencies too" FORCE)
