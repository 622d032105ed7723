# The browser build's libraries, under the same target names the desktop build finds
# through pkg-config and CMake packages, so engine/ and src/ link them unchanged.
# SDL2 and SQLite come from scripts/web-deps.sh; the header-only libraries
# from Debian's -dev packages.
set(FF_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Where scripts/web-deps.sh installed")
if(NOT EXISTS "${FF_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${FF_WEB_DEPS}: run scripts/web-deps.sh")
endif()

# Only these folders of /usr/include: the rest of it is the host's C library.
set(FF_WEB_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
foreach(dir glm nlohmann fmt stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/deps.sh")
  endif()
  file(MAKE_DIRECTORY "${FF_WEB_HEADERS}")
  file(CREATE_LINK "/usr/include/${dir}" "${FF_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()

include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")

# No threads: a page gets shared memory only when its host sends cross-origin isolation
# headers, and the game is to run from any static host. What the desktop hands to a worker
# (the food models' prewarm, loads, the analytics check) runs on the page's one thread, at
# once or a little each frame (core/Threads.h). The libraries from scripts/web-deps.sh are
# built without threads too.
# A routine resuming another is a tail call; browsers have run them since 2023.
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)

function(ff_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()

ff_interface(PkgConfig::SDL2 "${FF_WEB_DEPS}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${FF_WEB_DEPS}/lib/libSDL2.a")
# SDL's audio and event code call page functions that Emscripten leaves out unless asked
# (named in a file: their "$" does not survive make and the shell).
target_link_options(PkgConfig::SDL2 INTERFACE "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-library-funcs.txt")
ff_interface(PkgConfig::SQLITE "${FF_WEB_DEPS}/include")
target_link_libraries(PkgConfig::SQLITE INTERFACE "${FF_WEB_DEPS}/lib/libsqlite3.a")
# WebGL 2 stands for OpenGL ES 3.0; its headers are Emscripten's own. The renderer asks
# for no extension, so the context is made without turning on every one the browser has
# (a round trip to the GPU each, 30 ms of the first frame's wait in headless Chromium).
# It draws only from buffer objects and never maps one, so it needs none of the emulation
# of what WebGL lacks (client-side arrays, glMapBufferRange: FULL_ES3). GL errors are the
# browser's own; Emscripten's checks of its arguments on top are left out (GL_TRACK_ERRORS).
add_library(PkgConfig::GLES INTERFACE IMPORTED GLOBAL)
target_link_options(PkgConfig::GLES INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sGL_TRACK_ERRORS=0)
ff_interface(PkgConfig::STB "${FF_WEB_HEADERS}/stb")
ff_interface(glm::glm "${FF_WEB_HEADERS}")
ff_interface(nlohmann_json::nlohmann_json "${FF_WEB_HEADERS}")
ff_interface(fmt::fmt "${FF_WEB_HEADERS}")
# fmt's fixed thousands separator keeps std::locale out of the page: the game formats no
# number by the C++ locale (it groups digits itself), and std::locale brings every facet of
# libc++ with it (money, time, wide characters): 31 KB gzip of the module.
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY FMT_STATIC_THOUSANDS_SEPARATOR=0x2c)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# In the page the data folder and the fonts are packed at these paths.
set(FF_DATA_DIR "/data")
set(FF_WEB_FONT "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf")
set(FF_WEB_FALLBACK_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
# The page carries the fonts cut to what its texts can show, without hinting (the game's
# rasteriser reads none): Quicksand with Latin in full, punctuation and currency signs, and
# DejaVu with the signs Quicksand lacks (arrows, stars, check marks, a heart, the
# replacement character). Both also keep every letter of the text catalogues, so a language
# added to data/Lang is covered in the page as it is on the desktop. 27 KB gzip, where the
# whole fonts are 105 KB (47 and 58).
find_program(FF_PYFTSUBSET pyftsubset)
if(NOT FF_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing (Debian package fonttools): run scripts/deps.sh --web")
endif()
set(FF_WEB_FONT_LETTERS "U+0020-017F,U+2000-206F,U+20A0-20CF")
set(FF_WEB_FALLBACK_LETTERS "U+2190-2199,U+2605-2606,U+2713-2718,U+2764,U+FFFD")
# Exceptions are caught in the game (catalogue and stored-value errors), so they stay on, as
# WebAssembly's own: the browser unwinds a throw, where Emscripten's JavaScript exceptions
# sent every call that may throw past a destructor out through a JavaScript trampoline.
# flipfeast.wasm is 732 KB gzip, was 776 (1.80 MB unpacked, was 2.08), and flipfeast.js 34,
# was 37, without its 80 trampolines; a frame's own work at ratio 1 is about a fifth shorter
# (8.9-10.4 ms against 10.7-12.9 in six alternate runs of the phone test). Every browser
# with tail calls (above) has them.
# libc++, libc++abi and libunwind built for them come in Debian's emscripten package, with
# the rest of its frozen library cache. The browser's simulated endless main loop would
# throw a JavaScript exception out of main, and native exceptions run the destructors it
# passes: App::Run returns instead.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Built for speed: -Os makes the module 5% smaller (992 KB gzip against 1044) but the
# game's own work a frame about twice as long (27-32 ms against 10-16 ms in headless
# Chromium at ratio 1), which a phone would feel more than 52 KB once.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

# Code that runs at start-up or now and then, never in a frame's drawing or its tweens, is
# built for size: the start-up and the command line, the autoplayer, the catalogues and
# their readers, ads and analytics, the preference store.
function(ff_web_cold_code)
  set(cold)
  foreach(dir src/app src/autoplay src/model src/services engine/prefs)
    file(GLOB_RECURSE found "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND cold ${found})
  endforeach()
  set_source_files_properties(${cold} DIRECTORY "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/engine"
    PROPERTIES COMPILE_OPTIONS -Os)
endfunction()

# The page around the game: index.html, the module (.js, .wasm) and one packed data file
# holding data/ and the fonts (the game synthesises its sounds as it starts); the install
# manifest with the icons the game's icon code draws, and the service worker that keeps
# all of them for offline.
function(ff_web_page target)
  ff_web_cold_code()
  # The icons are drawn by the desktop build of the icon code, then given a palette of
  # 256 colours and alpha levels: 27 KB where the full-colour files are 76.
  find_program(FF_PNGQUANT pngquant)
  if(NOT FF_PNGQUANT)
    message(FATAL_ERROR "pngquant is missing (Debian package pngquant): run scripts/deps.sh --web")
  endif()
  set(host "${CMAKE_BINARY_DIR}/host")
  set(icons "${CMAKE_BINARY_DIR}/icon-192.png" "${CMAKE_BINARY_DIR}/icon-512.png"
    "${CMAKE_BINARY_DIR}/icon-maskable-512.png")
  add_custom_target(ff_web_host
    COMMAND ${CMAKE_COMMAND} -S "${CMAKE_SOURCE_DIR}" -B "${host}"
      -DCMAKE_BUILD_TYPE=Release -DFF_TESTS=OFF -DFF_BENCH=OFF > /dev/null
    COMMAND ${CMAKE_COMMAND} -E env MAKEFLAGS=--no-print-directory ${CMAKE_COMMAND} --build "${host}" --target flipfeast-appicon
    COMMAND "${host}/flipfeast-appicon" "${CMAKE_BINARY_DIR}/icon-192.png" 192
    COMMAND "${host}/flipfeast-appicon" "${CMAKE_BINARY_DIR}/icon-512.png" 512
    COMMAND "${host}/flipfeast-appicon" "${CMAKE_BINARY_DIR}/icon-maskable-512.png" 512 --maskable
    COMMAND "${FF_PNGQUANT}" --force --ext .png --speed 1 --strip 256 -- ${icons}
    BYPRODUCTS ${icons}
    COMMENT "Drawing the icons with the desktop build of the icon code"
    VERBATIM)
  add_dependencies(${target} ff_web_host)
  file(GLOB catalogues CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/Lang/*.json")
  set(catalogue_letters)
  foreach(catalogue ${catalogues})
    list(APPEND catalogue_letters "--text-file=${catalogue}")
  endforeach()
  set(fonts)
  foreach(pair "${FF_WEB_FONT}|${FF_WEB_FONT_LETTERS}" "${FF_WEB_FALLBACK_FONT}|${FF_WEB_FALLBACK_LETTERS}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 font)
    list(GET pair 1 letters)
    get_filename_component(name "${font}" NAME)
    set(cut "${CMAKE_BINARY_DIR}/fonts/${name}")
    add_custom_command(OUTPUT "${cut}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/fonts"
      COMMAND "${FF_PYFTSUBSET}" "${font}" "--unicodes=${letters}" ${catalogue_letters} --no-hinting
        --layout-features=kern --drop-tables+=FFTM "--output-file=${cut}"
      DEPENDS "${font}" ${catalogues}
      COMMENT "Cutting ${name} to the letters and signs the game may show"
      VERBATIM)
    list(APPEND fonts "${cut}")
    list(APPEND font_files "--preload-file=${cut}@${font}")
  endforeach()
  add_custom_target(ff_web_fonts DEPENDS ${fonts})
  add_dependencies(${target} ff_web_fonts)
  set(web "${CMAKE_SOURCE_DIR}/web")
  # SDL's lookup of GL functions by name answers only the few SDL calls itself: Emscripten's
  # would keep every GL function in the page (flipfeast.js 4 KB gzip, the module 5 KB).
  target_sources(${target} PRIVATE "${web}/SdlWithoutThreads.c" "${web}/GlProcAddress.c")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web}/pre.js;${web}/externs.js;${fonts}")
  # The page's JavaScript (Emscripten's runtime, web/pre.js, the EM_ASM blocks) goes through
  # the Closure Compiler's ADVANCED pass, which renames what only the module itself reads
  # and drops what nothing calls: flipfeast.js is 44 KB gzip, was 69. Its version is the one
  # this emscripten was made for, installed from npm by scripts/web-build.sh
  # (tools/closure-compiler/); emscripten takes it from EM_CLOSURE_COMPILER, set for the link
  # only. What the page and the tests read by name is quoted (Module['onScene']) or in
  # web/externs.js.
  set(FF_CLOSURE_COMPILER "${CMAKE_SOURCE_DIR}/build/closure-compiler/node_modules/.bin/google-closure-compiler"
    CACHE FILEPATH "The Closure Compiler the page's JavaScript is optimised with")
  if(NOT EXISTS "${FF_CLOSURE_COMPILER}")
    message(FATAL_ERROR "No Closure Compiler at ${FF_CLOSURE_COMPILER}: run scripts/web-build.sh, which installs it")
  endif()
  set_target_properties(${target} PROPERTIES
    CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;EM_CLOSURE_COMPILER=${FF_CLOSURE_COMPILER}")
  target_link_options(${target} PRIVATE
    # A page (no Node.js or worker start-up); the game never leaves its loop but on a
    # start-up error, so nothing is torn down at exit; the heap grows past its start.
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    # The profile folder in IndexedDB (web/pre.js), copied back at each commit (fsync).
    -lidbfs.js "--pre-js=${web}/pre.js" -Wl,--wrap=fsync
    --closure=1 "--closure-args=--externs=${web}/externs.js"
    # Only the Module settings index.html, web/pre.js and the data's loader (preRun) give
    # are read (the rest of Emscripten's list is code the page never runs): a new one goes
    # here too.
    "-sINCOMING_MODULE_JS_API=[arguments,preInit,preRun,canvas,setStatus,instantiateWasm,printErr,onAbort,onExit]"
    # Every browser with WebGL 2 and tail calls has TextDecoder; the page evaluates no
    # strings as code (EM_ASM and EM_JS instead), so a host may forbid eval.
    -sTEXTDECODER=2 -sDYNAMIC_EXECUTION=0
    "--preload-file=${CMAKE_SOURCE_DIR}/data@${FF_DATA_DIR}" ${font_files})
  configure_file("${web}/index.html" "${CMAKE_BINARY_DIR}/index.html" COPYONLY)
  configure_file("${web}/manifest.webmanifest" "${CMAKE_BINARY_DIR}/manifest.webmanifest" COPYONLY)

  # The service worker names every file of the page and a version made from their content.
  set(files index.html manifest.webmanifest flipfeast.js flipfeast.wasm flipfeast.data icon-192.png icon-512.png
    icon-maskable-512.png)
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/sw.js"
    COMMAND ${CMAKE_COMMAND} "-DDIR=${CMAKE_BINARY_DIR}" "-DTEMPLATE=${web}/sw.js" "-DFILES=${files}"
      -P "${CMAKE_SOURCE_DIR}/cmake/WebOffline.cmake"
    DEPENDS ${target} ${icons} "${web}/sw.js" "${CMAKE_SOURCE_DIR}/cmake/WebOffline.cmake"
      "${CMAKE_BINARY_DIR}/index.html" "${CMAKE_BINARY_DIR}/manifest.webmanifest"
    COMMENT "Versioning the service worker"
    VERBATIM)
  add_custom_target(ff_web_offline ALL DEPENDS "${CMAKE_BINARY_DIR}/sw.js")
endfunction()
