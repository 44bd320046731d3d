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

# The fonts go in cut down to the characters the text renderer bakes (host/render/Font.cpp keeps the
# list): the whole fonts would be a third of the download.
set(SMOOCH_WEB_GLYPHS "U+0020-007E,U+00A0-00FF,U+0152,U+0153,U+0178,U+05D0-05EA,U+2013,U+2014,U+2018,U+2019,U+201C,U+201D,U+2022,U+2026,U+20AC,U+2605,U+2665,U+2764,U+FFFD")
file(GLOB SMOOCH_FONTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/fonts/*.ttf)
set(SMOOCH_WEB_FONTS "")
foreach(font ${SMOOCH_FONTS})
  get_filename_component(name ${font} NAME)
  set(out ${PROJECT_BINARY_DIR}/web-fonts/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/web-fonts
    COMMAND /usr/bin/python3 -m fontTools.subset ${font} --output-file=${out} --unicodes=${SMOOCH_WEB_GLYPHS}
            --layout-features=* --no-hinting --desubroutinize
    DEPENDS ${font} VERBATIM)
  list(APPEND SMOOCH_WEB_FONTS ${out})
endforeach()
add_custom_target(smooch_web_fonts DEPENDS ${SMOOCH_WEB_FONTS})

# The assets packed into smooch.data: every folder as it is, but the fonts from their cut copies.
file(GLOB SMOOCH_ASSET_ENTRIES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/* ${PROJECT_SOURCE_DIR}/assets/fonts/*)
set(SMOOCH_WEB_PRELOADS "--preload-file=${PROJECT_BINARY_DIR}/web-fonts@/assets/fonts")
foreach(entry ${SMOOCH_ASSET_ENTRIES})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${entry})
  if(NOT rel STREQUAL "assets/fonts" AND NOT rel MATCHES "\\.ttf$")
    list(APPEND SMOOCH_WEB_PRELOADS "--preload-file=${entry}@/${rel}")
  endif()
endforeach()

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
    ${SMOOCH_WEB_PRELOADS}
    "--shell-file=${SMOOCH_WEB_DIR}/shell.html"
    "--pre-js=${SMOOCH_WEB_DIR}/pre.js")
  add_dependencies(${target} smooch_web_fonts)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${SMOOCH_WEB_DIR}/shell.html ${SMOOCH_WEB_DIR}/pre.js ${SMOOCH_WEB_DIR}/sdl2_js_deps.json ${SMOOCH_WEB_FONTS})
endfunction()
