// Network selection: grouping by ad type and the answer sequences of the four show
// behaviours (fixed random seed), reports, and the ends of the road.
#include "tests/game/sdk/SdkFixture.h"

#include "game/sdk/adsnetworks/AdsNetworksSystem.h"

using namespace vantor;
using namespace vantor::AdsNetworks;
using engine::LogLevel;
using vantor::Config::AdsNetworkInfo;

namespace {

// Builds an AdsNetworksSystem from a weighted list and compares the networks it answers with the
// expected ones. The weights come in through the constructor, but the show type and the quotas
// come from the current configuration, so Metadata runs first. A system remembers its place
// between requests, which makes the order of reports and requests part of each expectation and
// calls for a new system per case. Random draws use the engine-wide generator, which the base
// fixture seeds before each test.
const std::string PREFIX = "<color=white>vantor</color>: ";

class SelectionTest : public sdktest::SdkTest {
protected:
    // Puts a configuration with this metadata in place (the behaviours read it).
    void Metadata(const std::vector<std::pair<std::string, std::string>>& entries) {
        Config::DownloadConfigResult r;
        r.Success = true;
        // The timestamps must be numeric or the parser refuses the document and the metadata with
        // it.
        r.ConfigurationJson.config_ts = r.ConfigurationJson.adn_ts = r.ConfigurationJson.cdn_ts =
            r.ConfigurationJson.meta_ts = "1";
        r.ConfigurationJson.meta.emplace();
        for (const auto& [k, v] : entries) r.ConfigurationJson.meta->push_back({k, v});
        Vantor::OnDownloadConfigCompleted(r);
    }
    static std::vector<AdsNetworkInfo> Weights(const std::vector<std::pair<std::string, double>>& nets,
                                               int typeId = 1) {
        std::vector<AdsNetworkInfo> out;
        int id = 1;
        // Ids count up from 1 in list order, and each network gets the same type.
        for (const auto& [name, w] : nets) out.emplace_back(id++, typeId, name, "interstitial", w);
        return out;
    }
    static std::vector<std::string> Answers(AdsNetworksSystem& s, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(s.NextAdNetworkForType("interstitial").NetworkName);
        return out;
    }
};

TEST_F(SelectionTest, GroupsByTypeInFirstSeenOrder) {
    Metadata({});
    // Network id 1 and type 20 each occur twice, which shows how each list treats repeats.
    AdsNetworksSystem s({AdsNetworkInfo(1, 10, "one", "interstitial", 1), AdsNetworkInfo(2, 20, "two", "video", 1),
                         AdsNetworkInfo(1, 20, "one-again", "video", 1)});
    EXPECT_EQ(s.SupportedAdsTypes(), (std::vector<SupportedAdsType>{{10, "interstitial"}, {20, "video"}}));
    // Id 1 is listed once under the first name seen. The list for the video type below still holds
    // it as one-again.
    EXPECT_EQ(s.SupportedAdsNetworks(), (std::vector<SupportedAdsNetwork>{{1, "one"}, {2, "two"}}));
    EXPECT_EQ(s.GetSupportedAdsNetworksForType("video"),
              (std::vector<SupportedAdsNetwork>{{2, "two"}, {1, "one-again"}}));
    EXPECT_TRUE(s.GetSupportedAdsNetworksForType("banner").empty());
    EXPECT_TRUE(log.Contains(PREFIX + "couldn't find ad type by name: banner", LogLevel::Error));
    EXPECT_EQ(s.NextAdNetworkForType(99), (SupportedAdsNetwork{-1, ""}));
    EXPECT_TRUE(log.Contains(PREFIX + "couldn't find ad type by id.", LogLevel::Error));
    s.ReportAdNetworkFail("video", "nobody");  // ignored
}

TEST_F(SelectionTest, DeterministicBehaviourSequences) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> meta;
        std::vector<std::pair<std::string, double>> nets;
        std::vector<std::string> reports;  // before each answer: "" none, "fail", "ok"
        std::vector<std::string> answers;
    };
    // Show type 1 goes from the highest weight down and starts over. Type 2 starts at the lowest
    // weight and gives each network its quota, taken from the metadata entry with its name, or 1
    // without one: b at 2 gives b, b, a. A failure there drops the rest of the quota. Type 3 stays
    // on the lowest weight; a failure moves to the next, and in its last step a success for a
    // leads back to b.
    const Case cases[] = {
        {"priority rotation",
         {{"show_type", "1"}},
         {{"low", 1}, {"high", 5}, {"mid", 3}},
         {},
         {"high", "mid", "low", "high", "mid", "low"}},
        {"priority with one network", {{"show_type", "1"}}, {{"only", 2}}, {}, {"only", "only", "only"}},
        {"priority keeps equal weights in order", {{"show_type", "1"}}, {{"x", 2}, {"y", 2}}, {}, {"x", "y", "x"}},
        {"specified quotas, lowest first",
         {{"show_type", "2"}, {"b", "2"}},
         {{"a", 5}, {"b", 1}},
         {},
         {"b", "b", "a", "b", "b", "a"}},
        {"specified: a failure moves on at once",
         {{"show_type", "2"}, {"b", "2"}},
         {{"a", 5}, {"b", 1}},
         {"", "fail", "", ""},
         {"b", "a", "b", "b"}},
        {"specified: a quota that is no integer skips the network",
         {{"show_type", "2"}, {"b", "two"}},
         {{"a", 5}, {"b", 1}},
         {},
         {"a", "a", "a"}},
        {"force stays until a failure",
         {{"show_type", "3"}},
         {{"a", 5}, {"b", 1}},
         {"", "", "fail", "", "fail", "fail", "ok"},
         {"b", "b", "a", "a", "b", "a", "b"}},
        {"random never answers a zero weight",
         {{"show_type", "0"}},
         {{"a", 1}, {"zero", 0}},
         {},
         std::vector<std::string>(20, "a")},
        {"unknown show type is random", {{"show_type", "7"}}, {{"a", 1}, {"zero", 0}}, {}, {"a", "a", "a"}},
    };
    for (const auto& c : cases) {
        // Clears the previous row's configuration, so its show type and quotas cannot leak into
        // this one.
        Vantor::Reset();
        Metadata(c.meta);
        AdsNetworksSystem s(Weights(c.nets));
        std::vector<std::string> got;
        std::string last;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            // Rows may list fewer reports than answers; the rest count as none. A report names the
            // network answered just before, so a row cannot sensibly begin with one.
            const std::string report = i < c.reports.size() ? c.reports[i] : "";
            if (report == "fail") s.ReportAdNetworkFail("interstitial", last);
            if (report == "ok") s.ReportAdNetworkSuccess("interstitial", last);
            last = s.NextAdNetworkForType("interstitial").NetworkName;
            got.push_back(last);
        }
        EXPECT_EQ(got, c.answers) << c.what;
    }
}

TEST_F(SelectionTest, WeightedDrawFollowsTheWeightsWithAFixedSeed) {
    // Without a show_type entry the selection is the weighted random one.
    Metadata({});
    AdsNetworksSystem s(Weights({{"three", 3}, {"one", 1}}));
    engine::Random::InitState(42);
    auto first = Answers(s, 400);
    int threes = static_cast<int>(std::count(first.begin(), first.end(), "three"));
    // Three of four parts of the weight means about 300 of 400 draws. The standard deviation is
    // near 9, so a margin of 40 on either side leaves ample room.
    EXPECT_GT(threes, 260);
    EXPECT_LT(threes, 340);
    // The same system is reused, so equal answers also show that a draw depends on the generator
    // and not on earlier draws.
    engine::Random::InitState(42);
    EXPECT_EQ(Answers(s, 400), first) << "same seed, same answers";
}

TEST_F(SelectionTest, NoAnswerEndsTheSelection) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> meta;
        std::vector<std::pair<std::string, double>> nets;
    };
    // A quota of 0 or below allows no shows. With no network able to answer, the search has to end
    // instead of going round the list forever.
    const Case cases[] = {
        {"random with all weights zero", {}, {{"a", 0}, {"b", 0}}},
        {"specified with every quota zero", {{"show_type", "2"}, {"a", "0"}, {"b", "-3"}}, {{"a", 5}, {"b", 1}}},
    };
    for (const auto& c : cases) {
        Vantor::Reset();
        Metadata(c.meta);
        AdsNetworksSystem s(Weights(c.nets));
        // Cleared after construction, so the error found below comes from the requests.
        log.Clear();
        // Asking again does not revive the selection.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(s.NextAdNetworkForType("interstitial"), (SupportedAdsNetwork{-1, ""})) << c.what;
        // The same line is logged although the type exists; it covers a group that has no answer
        // as well as an unknown type.
        EXPECT_TRUE(log.Contains(PREFIX + "couldn't find ad type by id.", LogLevel::Error)) << c.what;
    }
}

}  // namespace
