# The libraries of the web build: emcc builds from Debian's sources (web/deps/build), one
# install prefix each, passed in STENCIL_WEB_DEPS. They get the imported target names of
# the desktop build so that no module's CMakeLists.txt knows the difference. Web
# requests go through the browser's fetch: CURL is an empty target there.
set(STENCIL_WEB_DEPS "" CACHE STRING "Install prefixes of the web build's libraries (web/deps/build)")
if(NOT STENCIL_WEB_DEPS)
  message(FATAL_ERROR "STENCIL_WEB_DEPS is empty: configure the web build through scripts/web")
endif()

function(stencil_web_library target header lib)
  foreach(_p ${STENCIL_WEB_DEPS})
    if(EXISTS ${_p}/lib/${lib})
      set(_prefix ${_p})
    endif()
  endforeach()
  if(NOT _prefix)
    message(FATAL_ERROR "web build: ${lib} is in none of STENCIL_WEB_DEPS")
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(_incs ${_prefix}/include)
  foreach(_sub ${ARGN})
    list(APPEND _incs ${_prefix}/include/${_sub})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_incs}"
                        INTERFACE_LINK_LIBRARIES ${_prefix}/lib/${lib})
endfunction()

stencil_web_library(PkgConfig::ZLIB zlib.h libz.a)
stencil_web_library(PkgConfig::PNG png.h libpng16.a libpng16)
stencil_web_library(PkgConfig::FREETYPE ft2build.h libfreetype.a freetype2)
stencil_web_library(PkgConfig::PIXMAN pixman.h libpixman-1.a pixman-1)
stencil_web_library(PkgConfig::CAIRO cairo.h libcairo.a cairo)
stencil_web_library(PkgConfig::SDL2 SDL.h libSDL2.a SDL2)
stencil_web_library(PkgConfig::SQLITE sqlite3.h libsqlite3.a)
stencil_web_library(PkgConfig::CRYPTO openssl/evp.h libcrypto.a)
# Link order: cairo needs pixman, FreeType and libpng; those need zlib.
set_property(TARGET PkgConfig::CAIRO APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             PkgConfig::PIXMAN PkgConfig::FREETYPE PkgConfig::PNG PkgConfig::ZLIB)
set_property(TARGET PkgConfig::FREETYPE APPEND PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::ZLIB)
set_property(TARGET PkgConfig::PNG APPEND PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::ZLIB)
add_library(PkgConfig::CURL INTERFACE IMPORTED GLOBAL)

# Header-only libraries come from the machine's Debian packages; only their own folders
# are put on the include path (never /usr/include, whose C library is the host's).
set(_hdr ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_hdr})
foreach(_dir glm nlohmann)
  if(NOT EXISTS ${_hdr}/${_dir})
    file(CREATE_LINK /usr/include/${_dir} ${_hdr}/${_dir} SYMBOLIC)
  endif()
endforeach()
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_hdr})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_hdr})
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Every object of the web build: C++ exceptions caught as natively (the JSON and MS-NRBF
# readers report malformed input through them) with WebAssembly's own exceptions, which
# cost nothing until one is thrown (emscripten's JavaScript catching wraps every call
# that may throw in a call out to JavaScript); the Coroutines TS header is used on
# purpose (engine/core/Coroutine.h); a routine resuming another is a tail call (clang's
# symmetric transfer), which WebAssembly has as a feature of its own. Only those required
# tail calls, though: this clang also turns ordinary calls in tail position into tail
# calls, and one that hands on a struct by value (a std::string_view, copied into the
# caller's stack frame) leaves the callee reading a frame that is already gone (the three
# keys of a stored date read as the first one). 128-bit SIMD for what the compiler can
# vectorise (the libraries' recipes use it too). All of these are in every current browser.
add_compile_options(-fwasm-exceptions -mtail-call -fno-optimize-sibling-calls -msimd128
                    $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fwasm-exceptions -mtail-call -msimd128)
# emcc predefines "unix", a name the code uses; the standard library's missing
# floating-point charconv comes from a compatibility header.
add_compile_options(-Uunix
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/engine/core/CharconvCompat.h>")
