# zlib: the compression under libpng and FreeType.
SRC_PKG=zlib VERSION_FROM=zlib1g-dev DEPS=()
build_recipe() {
  emconfigure ./configure --static --prefix="$PREFIX"
  emmake make -j"$JOBS" libz.a
  emmake make install-libs install-headers 2>/dev/null || emmake make install
}
