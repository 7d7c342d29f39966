# libpng: PNG decode and encode (textures, snapshots).
SRC_PKG=libpng1.6 VERSION_FROM=libpng-dev DEPS=(zlib)
build_recipe() {
  emcmake cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_INCLUDE_DIR="$DEP_zlib/include" -DZLIB_LIBRARY="$DEP_zlib/lib/libz.a" -DSKIP_INSTALL_PROGRAMS=ON
  cmake --build build -j"$JOBS"
  cmake --install build
}
