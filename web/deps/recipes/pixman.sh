# pixman: the compositing core.
SRC_PKG=pixman VERSION_FROM=libpixman-1-dev DEPS=()
build_recipe() {
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$PREFIX" --disable-shared --enable-static --disable-openmp \
    --disable-mmx --disable-sse2 --disable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon \
    --disable-arm-iwmmxt --disable-mips-dspr2 --disable-gtk --disable-libpng --disable-timers
  emmake make -C pixman -j"$JOBS" install
  emmake make install-pkgconfigDATA
}
