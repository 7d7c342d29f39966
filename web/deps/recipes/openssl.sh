# OpenSSL's libcrypto, for the protected store's HMAC-SHA-256 and its random key. No
# assembly (wasm), no threads, no sockets, no engines.
SRC_PKG=openssl VERSION_FROM=libssl-dev DEPS=()
build_recipe() {
  CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 --prefix="$PREFIX" --libdir=lib \
    no-asm no-threads no-shared no-dso no-engine no-afalgeng no-sock no-ui-console no-tests \
    no-async no-secure-memory no-stdio -DOPENSSL_NO_SECURE_MEMORY $CFLAGS
  emmake make -j"$JOBS" build_generated
  emmake make -j"$JOBS" libcrypto.a
  mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include"
  cp libcrypto.a "$PREFIX/lib/"
  cp -r include/openssl "$PREFIX/include/"
  cat >"$PREFIX/lib/pkgconfig/libcrypto.pc" <<PC
prefix=$PREFIX
Name: OpenSSL-libcrypto
Description: OpenSSL cryptography library
Version: $(sed -n 's/^#[ ]*define OPENSSL_FULL_VERSION_STR "\(.*\)"/\1/p' include/openssl/opensslv.h)
Libs: -L\${prefix}/lib -lcrypto
Cflags: -I\${prefix}/include
PC
}
