# Link settings of the web build's executable: stencil.js + stencil.wasm + stencil.data
# (the baked resources, mounted at /assets) beside the page's shell files (web/shell).
# No threads (they would need cross-origin isolation); memory grows as the game needs.
set(STENCIL_WEB_ASSETS "" CACHE PATH "The baked resource folder to package (the native build's assets)")
if(NOT IS_DIRECTORY "${STENCIL_WEB_ASSETS}")
  message(FATAL_ERROR "STENCIL_WEB_ASSETS must be the baked resource folder (scripts/web passes build/assets)")
endif()
# SDL's Emscripten back end calls these runtime helpers from its JavaScript (in a file:
# the shell would expand their "$" names).
file(WRITE ${PROJECT_BINARY_DIR}/sdl-js-helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(stencil PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1
  -sEXIT_RUNTIME=0
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/sdl-js-helpers.json"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','dynCall']"
  "-sEXPORTED_FUNCTIONS=['_main','_stencil_profile_mark','_stencil_profile_since_mark']"
  "--pre-js=${PROJECT_SOURCE_DIR}/web/shell/persist.js"
  "--preload-file=${STENCIL_WEB_ASSETS}@/assets"
  --use-preload-cache=0)
set_property(TARGET stencil APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell/persist.js
             ${STENCIL_WEB_ASSETS}/Manifest.json)
set_target_properties(stencil PROPERTIES SUFFIX ".js")
