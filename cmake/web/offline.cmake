# Run after a page's link (cmake -P): makes what lets the page be installed
# and start offline, beside it in DIR:
#   TARGET.webmanifest  its name, icon, display and orientation
#   TARGET.icon.png     the icon, a copy of ICON
#   TARGET.offline.js   the service worker keeping the page's files, its
#                       version the hash of those files
# and names the manifest in TARGET.html, whose script registers the worker.
foreach(v DIR TARGET NAME ICON TEMPLATE ORIENTATION)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "offline.cmake: ${v} not given")
  endif()
endforeach()
file(COPY_FILE "${ICON}" "${DIR}/${TARGET}.icon.png" ONLY_IF_DIFFERENT)
string(JSON manifest SET "{}" name "\"${NAME}\"")
string(JSON manifest SET "${manifest}" short_name "\"${NAME}\"")
string(JSON manifest SET "${manifest}" start_url "\"./\"")
string(JSON manifest SET "${manifest}" scope "\"./\"")
string(JSON manifest SET "${manifest}" display "\"fullscreen\"")
string(JSON manifest SET "${manifest}" orientation "\"${ORIENTATION}\"")
string(JSON manifest SET "${manifest}" background_color "\"#000000\"")
string(JSON manifest SET "${manifest}" theme_color "\"#000000\"")
string(JSON manifest SET "${manifest}" icons
  "[{\"src\": \"${TARGET}.icon.png\", \"sizes\": \"512x512\", \"type\": \"image/png\", \"purpose\": \"any\"}]")
file(WRITE "${DIR}/${TARGET}.webmanifest" "${manifest}\n")

file(READ "${DIR}/${TARGET}.html" page)
if(NOT page MATCHES "<link rel=\"manifest\"")
  string(REPLACE "</head>"
    "<link rel=\"manifest\" href=\"${TARGET}.webmanifest\" data-orientation=\"${ORIENTATION}\">\n</head>" page "${page}")
  file(WRITE "${DIR}/${TARGET}.html" "${page}")
endif()

set(files)
set(hashes)
foreach(suffix html js wasm data later.data worker.js webmanifest icon.png)
  if(EXISTS "${DIR}/${TARGET}.${suffix}")
    if(NOT suffix STREQUAL "html")
      list(APPEND files "'${TARGET}.${suffix}'")
    endif()
    file(SHA256 "${DIR}/${TARGET}.${suffix}" hash)
    string(APPEND hashes "${hash}")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 WICK_OFFLINE_VERSION)
set(WICK_OFFLINE_PREFIX "${TARGET}-")
list(JOIN files ", " WICK_OFFLINE_FILES)
configure_file("${TEMPLATE}" "${DIR}/${TARGET}.offline.js" @ONLY)
