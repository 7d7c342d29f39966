/*
 * Builds a level order as picture indexes: the tutorial picture, the rest of the easy opening,
 * then a run picked from the remaining pictures by rising difficulty and optionally shuffled in
 * bands. IsEasy gates both the tutorial and the opening. The other order, if already arranged, is
 * passed in so that this one can avoid its opening pictures and prefer those it left out. Ties and
 * shuffles depend only on names and the seed, so equal input gives equal output.
 */
#include "tools/bake/Levels.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

namespace bake {

bool IsEasy(const Picture& p, const LevelPlan& plan) {
    if (static_cast<int>(p.Stages.size()) > plan.EasyMaxStages) return false;
    // The empty test has to come first, because the chroma test reads stage 0.
    if (p.Stages.empty() || Chroma(p.Stages[0].Color) < plan.EasyMinChroma) return false;
    for (const Stage& s : p.Stages)
        if (s.GridPixels < plan.EasyMinPixels) return false;
    return true;
}

namespace {

// Ties in difficulty are broken by a fixed hash of the name, so equal pictures come in a
// varied but reproducible order rather than alphabetically.
uint64_t NameHash(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Deterministic everywhere (std::shuffle's algorithm is not fixed by the standard).
void Shuffle(std::vector<int>& v, size_t from, size_t to, std::mt19937_64& rng) {
    // Fisher-Yates over the half-open range [from, to). The range must not be empty: with to at 0
    // the unsigned subtraction would wrap.
    for (size_t i = to - 1; i > from; --i) {
        size_t j = from + static_cast<size_t>(rng() % (i - from + 1));
        std::swap(v[i], v[j]);
    }
}

}  // namespace

bool ArrangeOrder(const std::vector<Picture>& pictures, const LevelPlan& plan, int which,
                  const std::vector<int>& otherOrder, std::vector<int>& out, std::string& reason) {
    const OrderPlan& op = plan.Orders[which];
    auto byDifficulty = [&](int a, int b) {
        if (pictures[static_cast<size_t>(a)].Difficulty != pictures[static_cast<size_t>(b)].Difficulty)
            return pictures[static_cast<size_t>(a)].Difficulty < pictures[static_cast<size_t>(b)].Difficulty;
        return NameHash(pictures[static_cast<size_t>(a)].Name) < NameHash(pictures[static_cast<size_t>(b)].Name);
    };
    int tutorial = -1;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].Name == op.Tutorial) tutorial = static_cast<int>(i);
    if (tutorial < 0) return (reason = "tutorial picture \"" + op.Tutorial + "\" was not baked", false);
    if (!IsEasy(pictures[static_cast<size_t>(tutorial)], plan))
        return (reason = "tutorial picture \"" + op.Tutorial + "\" is not easy enough", false);

    std::set<int> inOther(otherOrder.begin(), otherOrder.end());
    std::set<int> otherEasy;
    for (size_t i = 0; i < otherOrder.size() && i < static_cast<size_t>(plan.EasyCount); ++i)
        otherEasy.insert(otherOrder[i]);

    // The easy start: the easiest pictures, those the other order starts with last.
    std::vector<int> easy;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (static_cast<int>(i) != tutorial && IsEasy(pictures[i], plan)) easy.push_back(static_cast<int>(i));
    // Returning ob puts a first when only b opens the other order; within each group difficulty
    // decides.
    std::stable_sort(easy.begin(), easy.end(), [&](int a, int b) {
        bool oa = otherEasy.count(a) > 0, ob = otherEasy.count(b) > 0;
        if (oa != ob) return ob;
        return byDifficulty(a, b);
    });
    // The tutorial fills one easy slot, so the default EasyCount of 10 needs nine more. Failures
    // from here on can leave out changed.
    if (static_cast<int>(easy.size()) < plan.EasyCount - 1)
        return (reason = "only " + std::to_string(easy.size()) + " easy pictures for the first levels", false);
    out.assign(1, tutorial);
    out.insert(out.end(), easy.begin(), easy.begin() + (plan.EasyCount - 1));

    std::set<int> used(out.begin(), out.end());
    std::vector<int> rest;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (!used.count(static_cast<int>(i))) rest.push_back(static_cast<int>(i));
    std::sort(rest.begin(), rest.end(), byDifficulty);
    size_t need = static_cast<size_t>(plan.Count) - out.size();
    if (rest.size() < need)
        return (reason = "only " + std::to_string(pictures.size()) + " pictures for " + std::to_string(plan.Count) +
                         " levels",
                false);

    // A spread over the difficulty range so the order ends on the hardest pictures; a
    // second order fills its spread with pictures the first left out where it can.
    std::vector<int> chosen;
    if (otherOrder.empty() || rest.size() == need) {
        // Even steps from the first to the last of rest: with 5 left and 3 needed, indexes 0, 2
        // and 4. As rest holds at least need entries, each step is at least 1 and no index
        // repeats. A need of 1 is handled apart to avoid dividing by zero.
        for (size_t i = 0; i < need; ++i) chosen.push_back(rest[need == 1 ? 0 : i * (rest.size() - 1) / (need - 1)]);
    } else {
        std::vector<int> spare, shared;
        for (int r : rest) (inOther.count(r) ? shared : spare).push_back(r);
        chosen = spare;
        // Spare and shared together make up rest, so shared has at least missing entries. With 3
        // spare, 7 shared and 5 needed, shared entries 0 and 6 fill the gap; the sort below then
        // puts the mixture back in order of difficulty.
        size_t missing = need > chosen.size() ? need - chosen.size() : 0;
        if (chosen.size() > need) chosen.resize(need);
        for (size_t i = 0; i < missing; ++i)
            chosen.push_back(shared[missing == 1 ? 0 : i * (shared.size() - 1) / (missing - 1)]);
        std::sort(chosen.begin(), chosen.end(), byDifficulty);
    }
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    if (chosen.size() != need) return (reason = "could not pick distinct pictures for every level", false);
    size_t start = out.size();
    out.insert(out.end(), chosen.begin(), chosen.end());
    // Bands start after the easy opening, which stays in place. One generator runs through all
    // bands, so changing the band size changes later draws too. 163 levels in bands of 20 leave a
    // last band of 3.
    if (op.ShuffleBand > 0) {
        std::mt19937_64 rng(op.Seed);
        for (size_t b = start; b < out.size(); b += static_cast<size_t>(op.ShuffleBand))
            Shuffle(out, b, std::min(out.size(), b + static_cast<size_t>(op.ShuffleBand)), rng);
    }
    return true;
}

}  // namespace bake
