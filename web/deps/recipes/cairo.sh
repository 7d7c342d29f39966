# cairo with FreeType (no fontconfig: the game loads its fonts from its resources), and
# without locks: the page has one thread. Vectorised with WebAssembly SIMD, as pixman.
SRC_PKG=cairo VERSION_FROM=libcairo2-dev DEPS=(zlib libpng freetype pixman)
build_recipe() {
  # Debian's patches to configure.ac are about its own build (maintainer mode, perf
  # utilities); the tarball's generated files stand, as no autotools are installed.
  touch aclocal.m4 && touch configure config.h.in && find . -name Makefile.in -exec touch {} +
  # WebAssembly traps on a call through a function pointer of another type; this
  # release passes two-argument line-to functions as three-argument spline callbacks.
  patch -p1 <"$PATCHES/cairo-spline-callbacks.patch"
  # This release's config.sub predates the emscripten triplet; any 32-bit little-endian
  # cross host makes configure compile its checks without running them (so the float
  # word order, which it would run a program for, is given).
  ax_cv_c_float_words_bigendian=no emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$PREFIX" --disable-shared --enable-static \
    --enable-ft --disable-fc --enable-png --disable-xlib --disable-xlib-xrender --disable-xcb \
    --disable-gl --disable-glesv2 --disable-glesv3 --disable-egl --disable-glx --disable-wgl \
    --disable-quartz --disable-win32 --disable-script --disable-ps --disable-pdf --disable-svg \
    --disable-interpreter --disable-trace --disable-gobject --disable-valgrind --disable-symbol-lookup \
    --disable-full-testing --enable-pthread=no CFLAGS="$CFLAGS -msimd128 -DCAIRO_NO_MUTEX=1"
  emmake make -C src -j"$JOBS" install
}
