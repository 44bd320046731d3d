# The web build (configured by `tools/web` through the `web` preset with Emscripten's toolchain).
# The wasm dependencies come from a prefix built from Debian's sources (CMAKE_FIND_ROOT_PATH);
# GLM and nlohmann-json are copied there too, so /usr/include never reaches the wasm compiler.

# The loader throws and catches: wasm's own exceptions are smaller and faster than the JavaScript
# emulation (-fexceptions) and every browser with WebGL 2 that we aim at runs them.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Optimised for size: the download is what a phone player waits for, and -Os costs little speed here.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Os" CACHE STRING "" FORCE)

# The app links the game's libraries as one rescanned group; emcc takes the same group options.
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN_SUPPORTED TRUE)
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN "LINKER:--start-group" "LINKER:--end-group")

set(SMOOCH_WEB_DIR ${PROJECT_SOURCE_DIR}/web)

function(smooch_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX .html)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sMINIFY_HTML=0
    # SDL's audio calls into these; written in a file because CMake doubles a `$` given inline.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${SMOOCH_WEB_DIR}/sdl2_js_deps.json"
    -lidbfs.js
    "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
    "--shell-file=${SMOOCH_WEB_DIR}/shell.html"
    "--pre-js=${SMOOCH_WEB_DIR}/pre.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${SMOOCH_WEB_DIR}/shell.html ${SMOOCH_WEB_DIR}/pre.js ${SMOOCH_WEB_DIR}/sdl2_js_deps.json)
endfunction()
