// Writes numbered values into both stores in the folder argv[1], starting at argv[2],
// and prints each number on stdout once both writes have returned. Runs until killed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/ProtectedPrefs.h"
#include "engine/io/StoredPrefs.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    engine::Log::SetStderrEnabled(false);
    engine::io::ProtectedPrefs::Open(argv[1]);
    engine::io::StoredPrefs::Open(argv[1]);
    for (int i = std::atoi(argv[2]);; ++i) {
        engine::io::ProtectedPrefs::SetInt("value_" + std::to_string(i), i);
        engine::io::StoredPrefs::SetString("text_" + std::to_string(i), "text " + std::to_string(i));
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
