# SDL2 with its own Emscripten back end (canvas, events, Web Audio).
SRC_PKG=libsdl2 VERSION_FROM=libsdl2-dev DEPS=()
build_recipe() {
  emcmake cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake --build build -j"$JOBS"
  cmake --install build
}
