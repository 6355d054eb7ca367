# The WebAssembly build (Emscripten's toolchain; scripts/wasm.sh configures
# it). It leaves out what has no place there: the SDL window, libcurl (the
# HTTP client goes through fetch), the server and the GoogleTest suite, which
# run natively. DYEWORKS_WASM_ENV picks where the program runs: "node" for
# the headless game as a command-line program reading the real file system,
# "browser" for the game in a page (platform/web, scripts/web.sh).

set(DYEWORKS_WASM_ENV node CACHE STRING "Where the wasm program runs: node, or browser")
set(DYEWORKS_WINDOW OFF)
set(DYEWORKS_SERVER OFF)
set(DYEWORKS_BUILD_TESTS OFF)
set(DYEWORKS_BUILD_BENCH OFF)
set(DYEWORKS_HTTP fetch)

# The standard headers this libc++ (13) lacks or keeps short: <stop_token>,
# and std::jthread in <thread>.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/engine/compat/include)

# The game reports its errors by exception in places; wasm builds have them
# off unless asked. Clang 14 finds the coroutine library in its experimental
# place and warns about it each time.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Emscripten's linker runs JavaScript tools that need Debian's node modules
# (acorn), which a node from elsewhere does not look for.
set(DYEWORKS_NODE_PATH /usr/share/nodejs CACHE PATH "Where node finds Emscripten's modules")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${DYEWORKS_NODE_PATH})

if(DYEWORKS_WASM_ENV STREQUAL "node")
  # A program like the native one: the real files (saved games, scripts), its
  # exit status, and nothing kept alive after main returns.
  add_link_options(-sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  # The fetch back end tried under node, with a stand-in for the browser's
  # XMLHttpRequest (tests/wasm/compare_dumps.sh runs it). The client is
  # compiled in again under AddressSanitizer, which tells if a late reply
  # touches memory already freed.
  set(xhr ${CMAKE_SOURCE_DIR}/tests/wasm/node_xhr.js)
  set(client ${CMAKE_SOURCE_DIR}/engine/Http.cpp ${CMAKE_SOURCE_DIR}/engine/HttpFetch.cpp)
  add_executable(dyeworks_http_check ${CMAKE_SOURCE_DIR}/tests/wasm/programs/HttpFetchCheck.cpp ${client})
  target_compile_options(dyeworks_http_check PRIVATE -fsanitize=address)
  target_link_libraries(dyeworks_http_check PRIVATE dyeworks_engine)
  target_link_options(dyeworks_http_check PRIVATE -fsanitize=address -sINITIAL_MEMORY=134217728
    "SHELL:--pre-js ${xhr}")
  set_target_properties(dyeworks_http_check PROPERTIES LINK_DEPENDS ${xhr})
elseif(DYEWORKS_WASM_ENV STREQUAL "browser")
  # The game in a page (scripts/web.sh builds the site around it): the data
  # folder on IndexedDB, the fonts packed into the page's own file system.
  add_link_options(-sENVIRONMENT=web -lidbfs.js "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','HEAPF32','stringToUTF8','UTF8ToString']")
  file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
  list(FILTER WEB_SOURCES EXCLUDE REGEX "/platform/web/WebMain\\.cpp$")
  add_library(dyeworks_web STATIC ${WEB_SOURCES})
  target_compile_options(dyeworks_web PRIVATE -Wall -Wextra)
  target_link_libraries(dyeworks_web PUBLIC dyeworks_engine dyeworks_raster)

  # The page's program: game.js, game.wasm and game.data (the fonts), so it
  # never shares a name with the command line's dyeworks.js beside it.
  set(DYEWORKS_FONT_FILES
    /usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf
    /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  add_executable(dyeworks_page ${CMAKE_SOURCE_DIR}/platform/web/WebMain.cpp)
  set_target_properties(dyeworks_page PROPERTIES OUTPUT_NAME game LINK_DEPENDS "${DYEWORKS_FONT_FILES}")
  target_compile_options(dyeworks_page PRIVATE -Wall -Wextra)
  target_link_libraries(dyeworks_page PRIVATE dyeworks_web dyeworks_app dyeworks_game)
  foreach(font IN LISTS DYEWORKS_FONT_FILES)
    get_filename_component(name ${font} NAME)
    target_link_options(dyeworks_page PRIVATE "SHELL:--preload-file ${font}@/fonts/${name}")
  endforeach()
  # A phone's canvas is some 12 MB of pixels: start with room for it.
  target_link_options(dyeworks_page PRIVATE -sINITIAL_MEMORY=67108864
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free']")
else()
  message(FATAL_ERROR "DYEWORKS_WASM_ENV: unknown environment '${DYEWORKS_WASM_ENV}'")
endif()
