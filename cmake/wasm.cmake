# The browser build: both programs as WebAssembly modules for a Web Worker, each linked twice.
# NAME.js reads its input from a ring in shared memory (pages that are cross-origin isolated);
# NAME-asyncify.js takes the page's messages by giving the worker back now and then (every other
# page). The settings file and the books are packed into the module's file system at the
# fall-back folder, where the programs look for them.

set(wasm_platform "${CMAKE_SOURCE_DIR}/platform/wasm")
set(wasm_data_dir "${KORVEL_DATA_DIR}")
if(NOT wasm_data_dir MATCHES "/$")
  string(APPEND wasm_data_dir "/")
endif()

set(wasm_link_options
    -O3
    # One factory function, KorvelEngine(module), called by the worker script.
    -sENVIRONMENT=worker -sMODULARIZE=1 -sEXPORT_NAME=KorvelEngine
    # The default tables (32 MB) fit at start; a larger Hash grows the memory.
    -sINITIAL_MEMORY=64MB -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=1GB
    # The search recurses as deep as on a desktop, whose stack is 8 MB.
    -sTOTAL_STACK=8MB
    # "quit" and the bench end the program, and the page hears of it.
    -sEXIT_RUNTIME=1
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/korvelinit.txt@${wasm_data_dir}korvelinit.txt"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/KorvelWhite.bk@${wasm_data_dir}KorvelWhite.bk"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/KorvelBlack.bk@${wasm_data_dir}KorvelBlack.bk")

set(shared_link_options "SHELL:--pre-js ${wasm_platform}/input_ring.js"
                        "SHELL:--js-library ${wasm_platform}/console_shared.js")
set(asyncify_link_options
    "SHELL:--js-library ${wasm_platform}/console_asyncify.js" -sASYNCIFY=1
    "SHELL:-sASYNCIFY_IMPORTS=['KorvelConsoleReadByte','KorvelConsoleInputWaiting']"
    # Deep searches unwind through many frames.
    -sASYNCIFY_STACK_SIZE=1048576)

foreach(program KorvelChess FastKorvel)
  add_executable(${program}-asyncify app/main.cpp)
  get_target_property(variant ${program} COMPILE_DEFINITIONS)
  target_compile_definitions(${program}-asyncify PRIVATE ${variant})
  target_link_libraries(${program}-asyncify PRIVATE korvel_core)

  target_link_options(${program} PRIVATE ${wasm_link_options} ${shared_link_options})
  set_target_properties(${program} PROPERTIES LINK_DEPENDS
                        "${wasm_platform}/input_ring.js;${wasm_platform}/console_shared.js")
  target_link_options(${program}-asyncify PRIVATE ${wasm_link_options} ${asyncify_link_options})
  set_target_properties(${program}-asyncify PROPERTIES LINK_DEPENDS
                        "${wasm_platform}/console_asyncify.js")
endforeach()

# The tools (the book builder among them) have no use in a browser: the build leaves them out.
get_property(wasm_tool_targets DIRECTORY "${CMAKE_SOURCE_DIR}/tools" PROPERTY BUILDSYSTEM_TARGETS)
set_target_properties(${wasm_tool_targets} PROPERTIES EXCLUDE_FROM_ALL TRUE)
