# The browser build: the whole game compiled to WebAssembly with emscripten, drawn with WebGL 2
# (the renderer's GLES 3 path) and packaged with its assets. Configured by `scripts/web` through the
# `web` preset; CLEARWAY_WEB_DEPS holds what emscripten cannot find for itself: Bullet built from
# its sources, and an include folder with the header-only libraries (glm, nlohmann-json, fmt, stb).

set(CLEARWAY_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "Web build dependencies")
set(CLEARWAY_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "The UI font")
set(BULLET_SOURCE_DIR "${CLEARWAY_WEB_DEPS}/bullet-src/src")
set(BULLET_BUILD_DIR "${CLEARWAY_WEB_DEPS}/bullet-build/src")
foreach(required "${CLEARWAY_WEB_DEPS}/include/glm" "${BULLET_SOURCE_DIR}/btBulletDynamicsCommon.h"
        "${BULLET_BUILD_DIR}/LinearMath/libLinearMath.a" "${CLEARWAY_WEB_FONT}")
  if(NOT EXISTS "${required}")
    message(FATAL_ERROR "web build: '${required}' is missing; run scripts/web, which prepares it")
  endif()
endforeach()

file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/foundation/*.cpp ${PROJECT_SOURCE_DIR}/game/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX "/engine/platform/sdl/")
list(APPEND WEB_SOURCES ${PROJECT_SOURCE_DIR}/app/WebMain.cpp ${PROJECT_SOURCE_DIR}/app/AppOptions.cpp)

add_executable(clearway-web ${WEB_SOURCES})
set_target_properties(clearway-web PROPERTIES OUTPUT_NAME clearway SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
target_include_directories(clearway-web PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/app)
target_include_directories(clearway-web SYSTEM PRIVATE
  ${PROJECT_SOURCE_DIR}/web/compat ${CLEARWAY_WEB_DEPS}/include ${CLEARWAY_WEB_DEPS}/include/stb ${BULLET_SOURCE_DIR})
target_compile_definitions(clearway-web PRIVATE FMT_HEADER_ONLY=1)
# The content loaders report bad files by catching the JSON library's exceptions. WebAssembly's own
# exception handling: emscripten's JavaScript-based kind routes every call that may throw through
# JavaScript and made a frame many times slower.
target_compile_options(clearway-web PRIVATE -fwasm-exceptions)
# Every source parsed the same standard, maths and (header-only) formatting headers again; built
# once and shared, a clean build compiles in far less time (it is part of every ./scripts/test run).
target_precompile_headers(clearway-web PRIVATE <algorithm> <cmath> <cstdint> <functional> <memory> <string>
  <string_view> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <fmt/core.h> <fmt/format.h>)
target_link_libraries(clearway-web PRIVATE
  ${BULLET_BUILD_DIR}/BulletDynamics/libBulletDynamics.a
  ${BULLET_BUILD_DIR}/BulletCollision/libBulletCollision.a
  ${BULLET_BUILD_DIR}/LinearMath/libLinearMath.a)

set(WEB_EXPORTS "_main,_clearway_stats,_clearway_reset_stats,_clearway_flush_trace")
target_link_options(clearway-web PRIVATE
  -fwasm-exceptions
  -sENVIRONMENT=web
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=${WEB_EXPORTS}
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString,addRunDependency,removeRunDependency
  -lopenal -lidbfs.js
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CLEARWAY_WEB_FONT}@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set_property(TARGET clearway-web APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js)

# The page, its manifest, icons and service worker sit beside the compiled game; the worker's cache
# is named after a hash of the build, so an installed game updates to a new one.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/page/*)
add_custom_command(TARGET clearway-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/web/page $<TARGET_FILE_DIR:clearway-web>
  COMMAND ${CMAKE_COMMAND} -DSITE=$<TARGET_FILE_DIR:clearway-web> -P ${PROJECT_SOURCE_DIR}/cmake/WebStamp.cmake
  VERBATIM)
# A change to the page alone also refreshes the site.
add_custom_target(clearway-web-page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/web/page ${CMAKE_BINARY_DIR}/site
  COMMAND ${CMAKE_COMMAND} -DSITE=${CMAKE_BINARY_DIR}/site -P ${PROJECT_SOURCE_DIR}/cmake/WebStamp.cmake
  DEPENDS clearway-web ${WEB_PAGE_FILES}
  VERBATIM)
