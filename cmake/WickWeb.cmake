# The browser build (emcmake cmake, or Emscripten's toolchain file): what the
# engine and every program on it are compiled and linked with there, and
#   wick_web_page(target RESOURCES dir [FIRST list] [FONTS file...] [TEXT file...] [SHELL file] [THREADS]
#                 [NAME text ICON png [ORIENTATION landscape|portrait|any]])
# which makes the target a page: TARGET.html (the page), .js, .wasm and .data
# (the resource folder, preloaded as /Resources, and the font files at their
# own paths). With FIRST (a file naming, one a line, the resource files the
# first screen reads) only those are preloaded: the rest go into
# TARGET.later.data, which the page fetches after its first frame
# (cmake/web/later.py; the page's shell waits for a file asked before it has
# arrived). TEXT names the files holding the text the program shows (its
# sources, its strings): a face for a script the default faces lack
# (Devanagari, Chinese and Japanese) is bundled only when that text holds
# the script, cut down to the characters it uses where Debian's hb-subset
# (libharfbuzz-bin) is installed. With a NAME and an ICON (a 512 x 512 PNG, made by the build or
# not) the page can be installed and starts offline: TARGET.webmanifest,
# TARGET.icon.png and TARGET.offline.js (a service worker keeping the page's
# files) are made beside it. Installed with the engine, so a program of one's own calls it
# after find_package(Tumblewick).
if(NOT EMSCRIPTEN)
  return()
endif()

# Every object is compiled for threads, so one build of the engine and its
# libraries links either kind of page. A page is linked without threads
# unless asked: the engine's own threaded work (saves, loading, music
# streaming) runs on the page's main thread between frames anyway, and a
# page without threads starts from any static host, where a threaded one
# needs the two cross-origin isolation headers (COOP and COEP) from its
# server. THREADS (or WICK_WEB_THREADS=ON for every page) links a page with
# threads, for a program that starts threads of its own.
add_compile_options(-pthread)
option(WICK_WEB_THREADS "Link the web pages with threads (they then need a cross-origin isolated server)" OFF)
set(WICK_WEB_SHELL ${CMAKE_CURRENT_LIST_DIR}/web/shell.html)
set(WICK_WEB_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
# A face for each script the default faces lack: its code points, its
# Debian file (the path the engine looks for it at in the page).
set(WICK_WEB_SCRIPT_FACES
  "0900-097F,1CD0-1CFF,A8E0-A8FF /usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf"
  "2E80-2FFF,3000-30FF,31F0-31FF,3400-4DBF,4E00-9FFF,F900-FAFF,FF00-FFEF /usr/share/fonts/truetype/wqy/wqy-microhei.ttc")

function(wick_web_page target)
  cmake_parse_arguments(PAGE "THREADS" "RESOURCES;SHELL;NAME;ICON;ORIENTATION;FIRST" "FONTS;TEXT" ${ARGN})
  if(PAGE_THREADS OR WICK_WEB_THREADS)
    target_link_options(${target} PRIVATE -pthread -sPTHREAD_POOL_SIZE=8)
  endif()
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
  if(PAGE_RESOURCES AND PAGE_FIRST)
    # Split again at each link, so the two never hold an earlier build's files.
    find_program(WICK_PYTHON3 python3 REQUIRED)
    # Beside the page's own files, not among them.
    set(stage ${CMAKE_CURRENT_BINARY_DIR}/${target}-split/first)
    set(index ${CMAKE_CURRENT_BINARY_DIR}/${target}-split/later.js)
    add_custom_command(TARGET ${target} PRE_LINK
      COMMAND ${WICK_PYTHON3} ${WICK_WEB_CMAKE_DIR}/web/later.py ${PAGE_RESOURCES} ${PAGE_FIRST} ${stage}
        $<TARGET_FILE_DIR:${target}>/${target}.later.data ${index} ${target}.later.data
      VERBATIM)
    list(APPEND preload "SHELL:--preload-file ${stage}@/Resources" "SHELL:--pre-js ${index}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PAGE_FIRST} ${WICK_WEB_CMAKE_DIR}/web/later.py)
  elseif(PAGE_RESOURCES)
    list(APPEND preload "SHELL:--preload-file ${PAGE_RESOURCES}@/Resources")
  endif()
  if(NOT PAGE_FIRST)
    # Nor is a package of an earlier build's later files left to be shipped.
    add_custom_command(TARGET ${target} PRE_LINK
      COMMAND ${CMAKE_COMMAND} -E rm -f $<TARGET_FILE_DIR:${target}>/${target}.later.data VERBATIM)
  endif()
  foreach(font ${PAGE_FONTS})
    if(EXISTS ${font})
      list(APPEND preload "SHELL:--preload-file ${font}@${font}")
    endif()
  endforeach()
  if(PAGE_TEXT)
    # Chosen when the build is configured: an edited text configures it again.
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    string(JOIN ";" faces ${WICK_WEB_SCRIPT_FACES})
    execute_process(COMMAND ${Python3_EXECUTABLE} ${WICK_WEB_CMAKE_DIR}/web/script-faces.py
        ${CMAKE_CURRENT_BINARY_DIR}/${target}-faces "${faces}" ${PAGE_TEXT}
      OUTPUT_VARIABLE bundled RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "wick_web_page(${target}): the faces of the scripts in ${PAGE_TEXT} could not be made")
    endif()
    string(REPLACE "\n" ";" bundled "${bundled}")
    foreach(face ${bundled})
      if(face MATCHES "^(.+)\\|(.+)$")
        list(APPEND preload "SHELL:--preload-file ${CMAKE_MATCH_1}@${CMAKE_MATCH_2}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_MATCH_1})
      endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PAGE_TEXT})
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX .html)
  target_link_options(${target} PRIVATE
    ${preload}
    "SHELL:--shell-file ${PAGE_SHELL}"
    # Debian's emcc cannot minify the page; the code itself is.
    -sMINIFY_HTML=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    # Every draw reads its vertices from buffer objects: WebGL as it is,
    # without the compiler's emulation of client-memory arrays.
    -sMAX_WEBGL_VERSION=2
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall']"
    # The page saves what is set when it is hidden or closed, and its
    # wickSaveTrace() hands the frame trace over as a download (shell.html).
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_wick_web_store_saves','_wick_web_save_trace']"
    -lEGL -lGL)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PAGE_SHELL})
  if(PAGE_NAME AND PAGE_ICON)
    if(NOT PAGE_ORIENTATION)
      set(PAGE_ORIENTATION any)
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DDIR=$<TARGET_FILE_DIR:${target}> -DTARGET=${target} "-DNAME=${PAGE_NAME}"
        -DICON=${PAGE_ICON} -DORIENTATION=${PAGE_ORIENTATION}
        -DTEMPLATE=${WICK_WEB_CMAKE_DIR}/web/offline.js.in -P ${WICK_WEB_CMAKE_DIR}/web/offline.cmake
      VERBATIM)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PAGE_ICON}
      ${WICK_WEB_CMAKE_DIR}/web/offline.js.in ${WICK_WEB_CMAKE_DIR}/web/offline.cmake)
  elseif(PAGE_NAME OR PAGE_ICON)
    message(FATAL_ERROR "wick_web_page(${target}): NAME and ICON go together (an installable page needs both)")
  endif()
  # The .data file is made by the link: a changed resource links the page
  # again, so it never ships the files of an earlier build.
  if(PAGE_RESOURCES)
    file(GLOB_RECURSE page_files CONFIGURE_DEPENDS ${PAGE_RESOURCES}/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page_files})
  endif()
endfunction()
