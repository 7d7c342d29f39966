# FreeType: glyph outlines for cairo's text.
SRC_PKG=freetype VERSION_FROM=libfreetype-dev DEPS=(zlib)
build_recipe() {
  emcmake cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_INCLUDE_DIR="$DEP_zlib/include" -DZLIB_LIBRARY="$DEP_zlib/lib/libz.a"
  cmake --build build -j"$JOBS"
  cmake --install build
}
