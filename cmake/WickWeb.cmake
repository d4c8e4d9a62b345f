# The browser build (emcmake cmake, or Emscripten's toolchain file): what the
# engine and every program on it are compiled and linked with there, and
#   wick_web_page(target RESOURCES dir [FONTS file...] [SHELL file])
# which makes the target a page: TARGET.html (the page), .js, .wasm and .data
# (the resource folder, preloaded as /Resources, and the font files at their
# own paths). Installed with the engine, so a program of one's own calls it
# after find_package(Tumblewick).
if(NOT EMSCRIPTEN)
  return()
endif()

# Threads are the engine's (loading, saving, music): pages need to be
# served cross-origin isolated (COOP and COEP headers).
add_compile_options(-pthread)
add_link_options(-pthread)
set(WICK_WEB_SHELL ${CMAKE_CURRENT_LIST_DIR}/web/shell.html)

function(wick_web_page target)
  cmake_parse_arguments(PAGE "" "RESOURCES;SHELL" "FONTS" ${ARGN})
  if(NOT PAGE_SHELL)
    set(PAGE_SHELL ${WICK_WEB_SHELL})
  endif()
  if(NOT PAGE_FONTS)
    set(PAGE_FONTS
      /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
      /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
      /usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf
      /usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf)
  endif()
  set(preload)
  if(PAGE_RESOURCES)
    list(APPEND preload "SHELL:--preload-file ${PAGE_RESOURCES}@/Resources")
  endif()
  foreach(font ${PAGE_FONTS})
    if(EXISTS ${font})
      list(APPEND preload "SHELL:--preload-file ${font}@${font}")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX .html)
  target_link_options(${target} PRIVATE
    ${preload}
    "SHELL:--shell-file ${PAGE_SHELL}"
    # Debian's emcc cannot minify the page; the code itself is.
    -sMINIFY_HTML=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sPTHREAD_POOL_SIZE=8
    # Every draw reads its vertices from buffer objects: WebGL as it is,
    # without the compiler's emulation of client-memory arrays.
    -sMAX_WEBGL_VERSION=2
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
    -lEGL -lGL -lopenal)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PAGE_SHELL})
  # The .data file is made by the link: a changed resource links the page
  # again, so it never ships the files of an earlier build.
  if(PAGE_RESOURCES)
    file(GLOB_RECURSE page_files CONFIGURE_DEPENDS ${PAGE_RESOURCES}/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page_files})
  endif()
endfunction()
