// A short, deterministic stand-in for libFuzzer, so that every fuzz target runs in the
// ordinary test suite: each seed as it is, then mutations of the seeds (bytes flipped,
// inserted, removed, ranges repeated or cut, seeds spliced) until the time is up.
// Usage: fuzz_smoke_<name> SEEDS_DIR SECONDS. A crash or hang fails the test.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

// Replays byte inputs through the fuzz target it is linked with, with no coverage feedback. main
// loads the seeds with ReadSeeds, runs each once unchanged, then until the deadline copies a
// random seed, passes it through Mutate one to four times and hands the result to the target. The
// generator is created once with a fixed seed and shared by reference, so the sequence of choices
// depends on the order of the seeds, while the time limit decides only how far along it a run
// gets.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> ReadSeeds(const std::filesystem::path& dir) {
    std::vector<Bytes> seeds;
    std::error_code ec;
    // The error_code form does not throw, so a missing directory simply leaves the list empty.
    if (std::filesystem::is_directory(dir, ec))
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
    std::sort(seeds.begin(), seeds.end());  // the same order on every machine
    // One empty input keeps the list non-empty, which main needs because it takes rng() %
    // seeds.size().
    if (seeds.empty()) seeds.push_back({});
    return seeds;
}

void Mutate(Bytes& b, const std::vector<Bytes>& seeds, std::mt19937& rng) {
    // Returns an index from 0 to n - 1, or 0 when n is 0, which avoids a modulo by zero. Callers
    // pass size + 1 where the end position is also a valid choice.
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    static const uint8_t interesting[] = {0,   1,   0x7F, 0x80, 0xFF, '"', '[', ']',
                                          '{', '}', ',',  ':',  '\\', '0', '-', 'e'};
    switch (rng() % 7) {
        case 0:
            if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)),
                     interesting[pick(sizeof interesting)]);
            break;
        case 2:
            if (!b.empty()) {
                // The length is capped by what is left after at: with 10 bytes and at = 7 it is 1
                // to 3, so at + n never passes the end.
                size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(b.size() - at, 16));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
            break;
        case 3:
            // The size check stops the repeats from growing an input that has already reached 1
            // MiB.
            if (!b.empty() && b.size() < (1u << 20)) {
                size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(b.size() - at, 64));
                // The piece is copied out first because a vector cannot insert a range of its own
                // elements, and b.begin() is taken anew for each insert since growth may move the
                // storage.
                Bytes piece(b.begin() + static_cast<std::ptrdiff_t>(at),
                            b.begin() + static_cast<std::ptrdiff_t>(at + n));
                for (int r = 1 + static_cast<int>(rng() % 4); r > 0; --r)
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
            }
            break;
        case 4: b.resize(pick(b.size() + 1)); break;
        case 5: {
            const Bytes& other = seeds[pick(seeds.size())];
            size_t from = pick(other.size() + 1);
            // Keeps a random prefix of b and appends a random tail of the other seed; either part
            // may be empty.
            b.resize(pick(b.size() + 1));
            b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
            break;
        }
        default:
            if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(rng());
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SEEDS_DIR SECONDS\n", argv[0]);
        return 2;
    }
    const auto seeds = ReadSeeds(argv[1]);
    // Text that is not a number gives 0, so then only the unchanged seeds are run.
    const double seconds = std::atof(argv[2]);
    long runs = 0;
    for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size()), ++runs;
    std::mt19937 rng(12345);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // Starting from a fresh copy keeps the seeds intact and limits an input to four mutations.
        Bytes b = seeds[rng() % seeds.size()];
        for (int m = 1 + static_cast<int>(rng() % 4); m > 0; --m) Mutate(b, seeds, rng);
        LLVMFuzzerTestOneInput(b.data(), b.size());
        ++runs;
    }
    std::printf("%ld runs over %zu seeds\n", runs, seeds.size());
    return 0;
}
