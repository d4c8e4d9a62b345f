# The engine's Windows install stands alone: beside the engine's libraries
# it holds the static libraries they link (built by scripts/windows into
# WICK_WINDOWS_LIBRARIES) with their headers, pkg-config files and Box2D's
# CMake package, and the toolchain file a program of one's own is configured
# with (cmake/windows/toolchain.cmake.in). Nothing in it names the build
# machine's folders: the .pc files find their prefix from their own place
# (${pcfiledir}), the CMake files from theirs.

#   wick_package_windows()
# Called by wick_package_install() in a Windows build.
function(wick_package_windows)
  set(libs "${WICK_WINDOWS_LIBRARIES}")
  if(NOT libs)
    message(WARNING "WICK_WINDOWS_LIBRARIES is not set: the install holds the engine without the libraries it links")
    return()
  endif()
  string(REGEX REPLACE "/+$" "" libs "${libs}")
  get_filename_component(libs_real "${libs}" REALPATH)

  # The compilers by name (found on PATH where the program is built).
  get_filename_component(WICK_WINDOWS_C_COMPILER "${CMAKE_C_COMPILER}" NAME)
  get_filename_component(WICK_WINDOWS_CXX_COMPILER "${CMAKE_CXX_COMPILER}" NAME)
  string(REGEX REPLACE "-gcc(-[a-z]+)?$" "" WICK_WINDOWS_TARGET "${WICK_WINDOWS_C_COMPILER}")
  set(WICK_WINDOWS_RC_COMPILER ${WICK_WINDOWS_TARGET}-windres)
  file(RELATIVE_PATH WICK_WINDOWS_UP /${WICK_INSTALL_CMAKEDIR}/windows /)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/toolchain.cmake.in ${PROJECT_BINARY_DIR}/windows-toolchain.cmake @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/windows-toolchain.cmake DESTINATION ${WICK_INSTALL_CMAKEDIR}/windows
    RENAME toolchain.cmake)

  # The libraries the engine links; GoogleTest and SDL2main are the
  # engine's tests' and no program's.
  file(GLOB archives "${libs}/lib/*.a")
  list(FILTER archives EXCLUDE REGEX "/lib(gtest|gtest_main|SDL2main)\\.a$")
  install(FILES ${archives} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY "${libs}/include/" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} PATTERN gtest EXCLUDE)
  # GL ES 3's header (WickDeps.cmake), which the libraries' prefix lacks.
  install(DIRECTORY ${PROJECT_BINARY_DIR}/windows-include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(DIRECTORY "${libs}/lib/cmake/box2d" DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake)

  # Their .pc files, with the prefix they were built in replaced by the
  # folder the file lies in.
  file(RELATIVE_PATH up /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" up "${up}")
  file(GLOB pcs "${libs}/lib/pkgconfig/*.pc")
  list(FILTER pcs EXCLUDE REGEX "/gtest[^/]*\\.pc$")
  set(made)
  foreach(pc ${pcs})
    get_filename_component(name "${pc}" NAME)
    file(READ "${pc}" text)
    string(REPLACE "${libs}" "\${pcfiledir}/${up}" text "${text}")
    string(REPLACE "${libs_real}" "\${pcfiledir}/${up}" text "${text}")
    file(WRITE ${PROJECT_BINARY_DIR}/windows-pkgconfig/${name} "${text}")
    list(APPEND made ${PROJECT_BINARY_DIR}/windows-pkgconfig/${name})
  endforeach()
  install(FILES ${made} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
