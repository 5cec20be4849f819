# The browser build (tools/web-build.sh runs it with emcmake): the engine, the components and the
# command line compiled to WebAssembly, with the page's own face in app/web. The scenes, content,
# clips and participant scripts go into a data package preloaded under /evacvr, the folders the
# program reads as natively.
#
# EVACVR_WEB_CLIPS_DIR: the clips as the page carries them (made by tools/web-build.sh).

set(EVACVR_WEB_CLIPS_DIR "" CACHE PATH "Clips for the data package")

# Debian's header-only libraries, seen through links so that no other system header is.
set(_host "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${_host}")
foreach(lib glm nlohmann stb)
  if(NOT EXISTS "${_host}/${lib}")
    file(CREATE_LINK "/usr/include/${lib}" "${_host}/${lib}" SYMBOLIC)
  endif()
endforeach()

set(_common_flags -fexceptions)
# Coroutines come from <experimental/coroutine> here (engine/core/Coroutine.h).
add_compile_options(-Wall -Wextra -Wpedantic -Wno-deprecated-experimental-coroutine ${_common_flags})
add_link_options(${_common_flags})

file(GLOB_RECURSE _engine CONFIGURE_DEPENDS engine/*.cpp)
# libcurl and SDL2 have browser stand-ins: fetch (HttpClientFetch) and the page's own context.
list(FILTER _engine EXCLUDE REGEX "/engine/net/(HttpClient|CurlLibrary)\\.cpp$")
list(FILTER _engine EXCLUDE REGEX "/engine/gl/GlContext\\.cpp$")
file(GLOB_RECURSE _scripts CONFIGURE_DEPENDS
  Scripts/*.cpp HandController/*.cpp "MY MIRROR/*.cpp" Models/*.cpp)
# The outbox keeps to the browser's storage (app/web/BrowserOutboxStorage.cpp).
list(FILTER _scripts EXCLUDE REGEX "/Scripts/DefaultOutboxStorage\\.cpp$")
file(GLOB _app CONFIGURE_DEPENDS app/*.cpp)
list(FILTER _app EXCLUDE REGEX "/app/(main|FaceLauncher)\\.cpp$")
file(GLOB _web CONFIGURE_DEPENDS app/web/*.cpp)

# The window's parts that draw nothing of SDL2's own.
set(_window FaceView DesktopVrRuntime HeadLook ViewerChooser)
list(TRANSFORM _window PREPEND app/window/)
list(TRANSFORM _window APPEND .cpp)
add_executable(evacvr-web ${_engine} ${_scripts} ${_app} ${_window} ${_web})
target_include_directories(evacvr-web PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(evacvr-web SYSTEM PRIVATE "${_host}" "${_host}/stb")
target_compile_definitions(evacvr-web PRIVATE GLM_ENABLE_EXPERIMENTAL
  EVACVR_DATA_DIR="/evacvr")
set_target_properties(evacvr-web PROPERTIES OUTPUT_NAME evacvr SUFFIX ".js")

set(_data
  "${CMAKE_SOURCE_DIR}/scenes@/evacvr/scenes"
  "${CMAKE_SOURCE_DIR}/content/labels.json@/evacvr/content/labels.json"
  "${CMAKE_SOURCE_DIR}/content/pictures@/evacvr/content/pictures"
  "${CMAKE_SOURCE_DIR}/content/vision@/evacvr/content/vision"
  "${CMAKE_SOURCE_DIR}/tests/scripts@/evacvr/tests/scripts"
  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
if(EVACVR_WEB_CLIPS_DIR)
  list(APPEND _data "${EVACVR_WEB_CLIPS_DIR}@/evacvr/clips")
endif()
set(_preload "")
foreach(d ${_data})
  list(APPEND _preload "SHELL:--preload-file \"${d}\"")
endforeach()

target_link_options(evacvr-web PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  # The page waits for answers and the next browser task inside a running script. Only the
  # functions on the way from the command line to that wait are instrumented
  # (cmake/web-unwinding.json: the script runner, its frame, the settling of posts at the end);
  # a frame's own logic stays plain, which halves its cost. A wait reached from any function not
  # listed there aborts the page ("invalid state"), so the list grows with every new caller of
  # HttpClient::waitAll.
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=262144
  "SHELL:-sASYNCIFY_ONLY=@${CMAKE_SOURCE_DIR}/cmake/web-unwinding.json"
  -sINVOKE_RUN=0 -sENVIRONMENT=web -lidbfs.js
  "SHELL:-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=ccall,FS"
  ${_preload})
set_property(TARGET evacvr-web APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/cmake/web-unwinding.json")
