# Run by CPack between staging the installation and packing it: moves the game's executable
# from usr/bin to usr/games, where Debian's packages keep games. The installed game finds its
# data relative to its own folder, and usr/games is as far from usr/share as usr/bin is.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/lurvanetto"
    "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/lurvanetto")
if(NOT staged)
    message(FATAL_ERROR "DebianGamesFolder: no usr/bin/lurvanetto under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(exe ${staged})
    cmake_path(GET exe PARENT_PATH bin)
    cmake_path(GET bin PARENT_PATH usr)
    file(MAKE_DIRECTORY ${usr}/games)
    file(RENAME ${exe} ${usr}/games/lurvanetto)
    file(GLOB left "${bin}/*")
    if(NOT left)
        file(REMOVE_RECURSE "${bin}")
    endif()
endforeach()
