# System libraries, all from Debian packages (see scripts/setup).
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/WickWeb.cmake)
# In the browser, GL and EGL are the compiler's own (linked by
# wick_web_page), OpenAL is OpenAL Soft from the libraries' prefix (the
# engine mixes the page's sound itself: its filters, reverb and echo) and
# fonts come from a table of bundled faces.
set(WICK_BROWSER_MODULES EGL GLESV2 FONTCONFIG)
# On Windows (mingw-w64, bash scripts/windows) the libraries are the static
# ones scripts/windows builds into WICK_WINDOWS_LIBRARIES: GL is
# opengl32.dll with the engine's own loader of the names beyond GL 1.1
# (engine/platform/windows/gl), OpenAL Soft is linked in, fonts come
# bundled; no EGL.
if(WIN32)
  set(WICK_WINDOWS_LIBRARIES "" CACHE PATH "The prefix of the libraries built for Windows (bash scripts/windows --print-prefix)")
  if(WICK_WINDOWS_LIBRARIES)
    set(ENV{PKG_CONFIG_LIBDIR} "${WICK_WINDOWS_LIBRARIES}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
  endif()
  foreach(module EGL GLESV2 FONTCONFIG)
    if(NOT TARGET PkgConfig::${module})
      add_library(PkgConfig::${module} INTERFACE IMPORTED)
    endif()
  endforeach()
  pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
  # The Khronos and OpenAL headers declare their functions for linking
  # against import libraries unless told they are defined in the program.
  # GL ES 3's header too (multisampling, where the context has it), which
  # the libraries' prefix lacks: Debian's libgles-dev's, as the prefix's
  # GLES2 and KHR are.
  file(COPY /usr/include/GLES3 DESTINATION ${PROJECT_BINARY_DIR}/windows-include)
  set_target_properties(PkgConfig::GLESV2 PROPERTIES INTERFACE_COMPILE_DEFINITIONS KHRONOS_STATIC
    INTERFACE_INCLUDE_DIRECTORIES "${WICK_WINDOWS_LIBRARIES}/include;${PROJECT_BINARY_DIR}/windows-include"
    INTERFACE_LINK_LIBRARIES opengl32)
  # M_PI and the other constants of <cmath>, which mingw-w64 gives in a
  # strict standard mode only when asked.
  add_compile_definitions(_USE_MATH_DEFINES)
  # C99's printf (%zu, %lld) from mingw-w64's own implementation, not the
  # old msvcrt.dll's. GCC still checks a printf-like format against
  # msvcrt's, which knows no %zu: those checks are the Linux build's.
  add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)
  add_compile_options(-Wno-format)
elseif(EMSCRIPTEN)
  foreach(module ${WICK_BROWSER_MODULES})
    if(NOT TARGET PkgConfig::${module})
      add_library(PkgConfig::${module} INTERFACE IMPORTED)
    endif()
  endforeach()
  pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
else()
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
endif()
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
if(WICK_TEXT_SHAPING)
  pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
  pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
  pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
endif()
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)

# The header-only libraries the engine's public headers include, as imported
# targets like the others, so that an installed engine's package config can
# make them again where it is used (cmake/TumblewickConfig.cmake.in).
if(NOT TARGET WickDeps::uthash)
  add_library(WickDeps::uthash INTERFACE IMPORTED)
  set_target_properties(WickDeps::uthash PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${UTHASH_INCLUDE_DIR}")
endif()
if(NOT TARGET WickDeps::rapidjson)
  add_library(WickDeps::rapidjson INTERFACE IMPORTED)
  set_target_properties(WickDeps::rapidjson PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${RAPIDJSON_INCLUDE_DIR}")
endif()

# The same libraries by their pkg-config names, for the installed
# tumblewick.pc (cmake/WickPackage.cmake); threads have no .pc file.
set(WICK_PC_REQUIRES
  egl glesv2 sdl2 tinyxml2 minizip zlib libpng libjpeg libtiff-4 libwebp
  freetype2 fontconfig openal sndfile RapidJSON)
if(WICK_TEXT_SHAPING)
  list(APPEND WICK_PC_REQUIRES harfbuzz fribidi libunibreak)
endif()
if(WICK_PHYSICS)
  list(APPEND WICK_PC_REQUIRES box2d)
endif()
set(WICK_PC_LIBS_PRIVATE -pthread)
set(WICK_PC_CFLAGS)
if(WIN32)
  # On Windows GL is opengl32.dll and there is no EGL or fontconfig;
  # RapidJSON is headers alone beside the libraries' (no .pc file).
  list(REMOVE_ITEM WICK_PC_REQUIRES egl glesv2 fontconfig RapidJSON)
  list(APPEND WICK_PC_LIBS_PRIVATE -lopengl32 -lshell32 -lole32)
  set(WICK_PC_CFLAGS " -DKHRONOS_STATIC")
endif()
