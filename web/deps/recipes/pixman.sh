# pixman: the compositing core, the most of a spraying frame's work. Its SSE2 paths are
# built onto WebAssembly's 128-bit SIMD through emscripten's SSE2 headers (the patch gives
# wasm the SSE2 implementation in place of cpuid, and lets configure's check pass without
# the MMX header emscripten lacks); the rest is vectorised where the compiler can.
SRC_PKG=pixman VERSION_FROM=libpixman-1-dev DEPS=()
build_recipe() {
  patch -p1 <"$PATCHES/pixman-wasm-simd.patch"
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$PREFIX" --disable-shared --enable-static --disable-openmp \
    --disable-mmx --enable-sse2 --disable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon \
    --disable-arm-iwmmxt --disable-mips-dspr2 --disable-gtk --disable-libpng --disable-timers \
    CFLAGS="$CFLAGS -O3 -msimd128" SSE2_CFLAGS="-msimd128 -msse2"
  emmake make -C pixman -j"$JOBS" install
  emmake make install-pkgconfigDATA
}
