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
# the export set under that name.
function(wick_package_library target name)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} PUBLIC
      $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
      $<INSTALL_INTERFACE:${WICK_INSTALL_INCLUDEDIR}>)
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
      FILES_MATCHING PATTERN "*.h")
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
    DESTINATION ${WICK_INSTALL_CMAKEDIR})
endfunction()
