#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "engine/render/vector/VectorPath.h"

using namespace engine::vector;

namespace {

VectorPath Parse(const char* d) {
    VectorPath p;
    std::string error;
    EXPECT_TRUE(ParsePathData(d, p, error)) << d << ": " << error;
    return p;
}

Point LastPoint(const VectorPath& p) { return p.Points().back(); }

}  // namespace

// Each row is a construct the emoji art uses; the end point and verb sequence show that
// the numbers were split and the command applied correctly.
TEST(PathData, ConstructsReachTheRightEndPoint) {
    struct Case {
        const char* Data;
        double X, Y;
        const char* Verbs;  // M L C Z
    } cases[] = {
        {"M1 2L3 4", 3, 4, "ML"},
        {"m1 2l3 4", 4, 6, "ML"},
        {"M1 2 3 4 5 6", 5, 6, "MLL"},  // implicit repeat after M is a line
        {"m1 1 1 1 1 1", 3, 3, "MLL"},  // relative implicit lines
        {"M0 0H5V7", 5, 7, "MLL"},
        {"M1 1h5v7", 6, 8, "MLL"},
        {"M.5.5.5.5", .5, .5, "ML"},   // packed decimals
        {"M1-2-3-4", -3, -4, "ML"},    // signs separate numbers
        {"M1e-3 2E1", 1e-3, 20, "M"},  // exponents
        {"M0 0C1 1 2 2 3 3", 3, 3, "MC"},
        {"M0 0c1 1 2 2 3 3 1 1 2 2 3 3", 6, 6, "MCC"},
        {"M0 0C0 1 1 2 2 2S4 3 4 4", 4, 4, "MCC"},
        {"M0 0s1 1 2 2", 2, 2, "MC"},
        {"M0 0Q1 1 2 0T4 0", 4, 0, "MCC"},
        {"M0 0q1 1 2 0t2 0", 4, 0, "MCC"},
        {"M0 0A1 1 0 0 1 2 0", 2, 0, "MCC"},  // half circle: two quarter cubics
        {"M0 0a1 1 0 01.5 1", .5, 1, "MC"},   // packed arc flags
        {"M0 0a1 1 0 1 0 0 0", 0, 0, "M"},    // zero-length arc draws nothing
        {"M0 0a0 1 0 0 1 3 3", 3, 3, "ML"},   // zero radius is a line
        {"M1 1L2 2Zl1 0", 2, 1, "MLZL"},      // after Z the pen is back at the start
        {"M1,1 , 2,2z", 2, 2, "MLZ"},
    };
    for (const Case& c : cases) {
        VectorPath p = Parse(c.Data);
        std::string verbs;
        for (PathVerb v : p.Verbs()) verbs += "MLCZ"[static_cast<int>(v)];
        EXPECT_EQ(verbs, c.Verbs) << c.Data;
        ASSERT_FALSE(p.Points().empty()) << c.Data;
        EXPECT_NEAR(LastPoint(p).X, c.X, 1e-9) << c.Data;
        EXPECT_NEAR(LastPoint(p).Y, c.Y, 1e-9) << c.Data;
    }
}

TEST(PathData, ArcStaysOnTheCircle) {
    // A half circle of radius 5 around (5, 0); the middle of the curve must sit on it.
    VectorPath p = Parse("M0 0A5 5 0 0 1 10 0");
    ASSERT_EQ(p.Verbs().size(), 3u);
    const Point* c = &p.Points()[1];
    // Midpoint of the first cubic (t = 0.5) of a quarter arc lies on the circle.
    Point p0 = p.Points()[0];
    double mx = (p0.X + 3 * c[0].X + 3 * c[1].X + c[2].X) / 8, my = (p0.Y + 3 * c[0].Y + 3 * c[1].Y + c[2].Y) / 8;
    EXPECT_NEAR(std::hypot(mx - 5, my), 5, 1e-3);
    // Sweep flag 1 on a y-down canvas goes through negative y (above the chord).
    EXPECT_LT(c[2].Y, 0);
}

TEST(PathData, ArcRadiiTooSmallAreScaledUp) {
    VectorPath p = Parse("M0 0A1 1 0 0 1 10 0");
    Point mid = p.Points()[3];
    EXPECT_NEAR(mid.X, 5, 1e-9);
    EXPECT_NEAR(mid.Y, -5, 1e-9);
}

TEST(PathData, BadDataIsRefusedWithAReason) {
    struct Case {
        const char* Data;
        const char* Reason;
    } cases[] = {
        {"L1", "L needs two numbers"},         {"1 2", "number without a command"},
        {"M0 0X1", "unknown command 'X'"},     {"M0 0A1 1 0 2 0 3 3", "two flags"},
        {"M0 0C1 2 3", "C needs six numbers"}, {"M0 0 #", "unexpected character"},
        {"M0 0 L#", "L needs two numbers"},    {"M0 0Z 1 2", "number without a command"},
        {"M1e999 0", "M needs two numbers"},
    };
    for (const Case& c : cases) {
        VectorPath p;
        p.MoveTo({7, 7});
        std::string error;
        EXPECT_FALSE(ParsePathData(c.Data, p, error)) << c.Data;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Data << " -> " << error;
        EXPECT_EQ(p.Points().size(), 1u) << "output untouched on failure: " << c.Data;
    }
}

TEST(PathData, WrittenDataReadsBackTheSame) {
    VectorPath p = Parse("M1.25 2q3 4 5 6a2 3 10 1 0 4 -1h-2.5z");
    VectorPath back = Parse(p.ToPathData(6).c_str());
    ASSERT_EQ(back.Verbs(), p.Verbs());
    for (size_t i = 0; i < p.Points().size(); ++i) {
        EXPECT_NEAR(back.Points()[i].X, p.Points()[i].X, 1e-6);
        EXPECT_NEAR(back.Points()[i].Y, p.Points()[i].Y, 1e-6);
    }
    EXPECT_EQ(Parse("M-0.001 3L2.5 0").ToPathData(2), "M0 3 L2.5 0");
}

TEST(PathData, NumbersReadAsTheExactNearestDouble) {
    // The shapes' pixels depend on every bit of the coordinates: each number must be the
    // double from_chars reads, whichever way the parser takes to it.
    std::vector<std::string> numbers = {"0",
                                        "-0",
                                        "1.",
                                        ".5",
                                        "+7.25",
                                        "-12.375",
                                        "0.1",
                                        "0.3",
                                        "123456.789",
                                        "999999999999999",
                                        "9999999999999999",
                                        "0.000000000000001",
                                        "1e3",
                                        "2.5E-2",
                                        "1234567.89012345678",
                                        "00000000000000000001.5"};
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Decimals as the art has them (up to four places), and longer ones.
        const int places = int(random() % 9);
        std::string n = std::to_string(random() % 2000000) + (places ? "." : "");
        for (int k = 0; k < places; ++k) n += char('0' + random() % 10);
        numbers.push_back(random() % 3 == 0 ? "-" + n : n);
    }
    for (const std::string& n : numbers) {
        const VectorPath p = Parse(("M" + n + " 0").c_str());
        double want = 0;
        const char* from = n.c_str() + (n[0] == '+');
        std::from_chars(from, n.c_str() + n.size(), want);
        ASSERT_EQ(p.Points()[0].X, want) << n;  // exact: not a double near it
    }
}
