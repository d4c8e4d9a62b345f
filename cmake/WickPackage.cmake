# The engine as a package: each library includes from the repository root
# while it is built and from include/tumblewick once installed (the headers
# keep their engine/..., audio/... and extensions/... paths below it), has a
# Tumblewick:: name in both places, and joins the export set that
# find_package(Tumblewick) reads.
include(GNUInstallDirs)

set(WICK_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/tumblewick)
set(WICK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tumblewick)

# A sanitized static library needs the sanitizers' run-time wherever it is
# linked, in this build or in a program built against the installed engine:
# its link options (WICK_SANITIZE_LINK_OPTIONS, from WickWarnings.cmake) go
# with it.

#   wick_package_library(target NAME)
# Gives target its include root, the alias Tumblewick::NAME and its place in
# the export set under that name. A static library is compiled
# position-independent, so that a program can link the engine into a shared
# object of its own (a plugin, a language module): without it the engine's
# thread-local variables alone refuse that link.
function(wick_package_library target name)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} PUBLIC
      $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
      $<INSTALL_INTERFACE:${WICK_INSTALL_INCLUDEDIR}>)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(WICK_SANITIZE_LINK_OPTIONS)
    target_link_options(${target} INTERFACE ${WICK_SANITIZE_LINK_OPTIONS})
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  add_library(Tumblewick::${name} ALIAS ${target})
  install(TARGETS ${target} EXPORT TumblewickTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

#   wick_package_headers(folder...)
# Installs the headers below each folder of the repository root, keeping
# their paths.
function(wick_package_headers)
  foreach(folder ${ARGN})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/
      DESTINATION ${WICK_INSTALL_INCLUDEDIR}/${folder}
      FILES_MATCHING PATTERN "*.h"
      # Windows' own forms of the host's services are the platform layer's
      # inside, behind the host's headers, and need Windows' headers.
      REGEX "/platform/windows/" EXCLUDE)
  endforeach()
endfunction()

# The export set, the package config and its version file. Called once every
# library has joined the set.
function(wick_package_install)
  include(CMakePackageConfigHelpers)
  install(EXPORT TumblewickTargets
    NAMESPACE Tumblewick::
    FILE TumblewickTargets.cmake
    DESTINATION ${WICK_INSTALL_CMAKEDIR})
  configure_package_config_file(
    ${PROJECT_SOURCE_DIR}/cmake/TumblewickConfig.cmake.in
    ${PROJECT_BINARY_DIR}/TumblewickConfig.cmake
    INSTALL_DESTINATION ${WICK_INSTALL_CMAKEDIR})
  write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/TumblewickConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
  install(FILES
    ${PROJECT_BINARY_DIR}/TumblewickConfig.cmake
    ${PROJECT_BINARY_DIR}/TumblewickConfigVersion.cmake
    ${PROJECT_SOURCE_DIR}/cmake/WickWeb.cmake
    DESTINATION ${WICK_INSTALL_CMAKEDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/web/shell.html ${PROJECT_SOURCE_DIR}/cmake/web/offline.cmake
    ${PROJECT_SOURCE_DIR}/cmake/web/script-faces.py
    ${PROJECT_SOURCE_DIR}/cmake/web/offline.js.in
    ${PROJECT_SOURCE_DIR}/cmake/web/later.py
    DESTINATION ${WICK_INSTALL_CMAKEDIR}/web)
  if(EMSCRIPTEN)
    # A web build installs the toolchain file a program of one's own is
    # configured with: the compiler's, plus where the engine and the
    # libraries it was built with are.
    set(WICK_WEB_COMPILER_TOOLCHAIN ${CMAKE_TOOLCHAIN_FILE})
    file(RELATIVE_PATH WICK_WEB_UP /${WICK_INSTALL_CMAKEDIR}/web /)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/web/toolchain.cmake.in ${PROJECT_BINARY_DIR}/web-toolchain.cmake @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/web-toolchain.cmake DESTINATION ${WICK_INSTALL_CMAKEDIR}/web
      RENAME toolchain.cmake)
  elseif(WIN32)
    # A Windows build installs its toolchain file too, with the libraries
    # the engine links, so that the install stands alone.
    include(${PROJECT_SOURCE_DIR}/cmake/WickWindowsPackage.cmake)
    wick_package_windows()
  endif()
endfunction()

#   wick_package_pkgconfig(target...)
# Installs tumblewick.pc for builds without CMake: the given libraries in
# link order (each before the libraries it uses), the system libraries
# they use through Requires.private and Libs.private (pkg-config --static),
# and the include root. Its prefix is found from the file's own place, so
# an installed tree can be moved.
function(wick_package_pkgconfig)
  set(libs)
  foreach(target ${ARGN})
    list(APPEND libs -l$<TARGET_FILE_BASE_NAME:${target}>)
  endforeach()
  list(APPEND libs ${WICK_SANITIZE_LINK_OPTIONS})
  list(JOIN libs " " WICK_PC_LIBS)
  list(JOIN WICK_PC_REQUIRES " " WICK_PC_REQUIRES)
  list(JOIN WICK_PC_LIBS_PRIVATE " " WICK_PC_LIBS_PRIVATE)
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  if(IS_ABSOLUTE "${pcdir}")
    # Installed outside the prefix: the prefix stays where it was set.
    set(WICK_PC_PREFIX_FROM_PCFILEDIR "")
    set(prefix "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH up /${pcdir} /)
    string(REGEX REPLACE "/$" "" WICK_PC_PREFIX_FROM_PCFILEDIR "${up}")
    set(prefix "\${prefix}")
  endif()
  foreach(dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
      set(WICK_PC_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
      set(WICK_PC_${dir} "${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/tumblewick.pc.in
    ${PROJECT_BINARY_DIR}/tumblewick.pc.configured @ONLY)
  # The library names are known once the targets are generated.
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/tumblewick.pc
    INPUT ${PROJECT_BINARY_DIR}/tumblewick.pc.configured)
  install(FILES ${PROJECT_BINARY_DIR}/tumblewick.pc DESTINATION ${pcdir})
endfunction()
