# Cross-build to WebAssembly with the system's Emscripten (Debian's emscripten package): the
# toolchain file that Emscripten ships is found through em-config, wherever it is installed.
find_program(KORVEL_EM_CONFIG em-config)
if(NOT KORVEL_EM_CONFIG)
  message(FATAL_ERROR "em-config not found: install Emscripten (apt-get install emscripten)")
endif()
execute_process(COMMAND "${KORVEL_EM_CONFIG}" EMSCRIPTEN_ROOT OUTPUT_VARIABLE KORVEL_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include("${KORVEL_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# Emscripten's linker runs its JavaScript optimiser under Node.js with the acorn parser. Debian
# installs acorn in /usr/share/nodejs, which only Debian's own Node.js searches: with another
# Node.js build the link is given that folder as NODE_PATH.
execute_process(COMMAND node -e "require('acorn')" RESULT_VARIABLE korvel_acorn_missing
                OUTPUT_QUIET ERROR_QUIET)
if(korvel_acorn_missing AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=/usr/share/nodejs")
endif()

# The browsers the page is for (every current one) run WebAssembly's fixed-width vectors, bulk
# memory copies and the sign-extension and saturating-conversion instructions; the search gains
# from them and from optimising the whole program at the link (at the linker's highest level,
# which it does not take from -O3), about a tenth together.
set(korvel_wasm_flags "-msimd128 -mbulk-memory -msign-ext -mnontrapping-fptoint -flto")
set(CMAKE_CXX_FLAGS_INIT "${korvel_wasm_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${korvel_wasm_flags} -Wl,--lto-O3")
