/*
 * Tests the scene algebra of the renderer. Scenes hold pictures keyed by a layer and a rank;
 * combining orders by layer, then rank, then combine order, and renderScene flattens them into one
 * picture drawn depth first. Pictures are tagged with text leaves, and drawOrder reads the leaves
 * back, so most tests compare the drawing order as a list of labels. Other tests fix the move from
 * window pixels (top-left origin, y down) to centred coordinates under a 640 by 480 context, NaN
 * ranks, stimes and its precondition, the RenderM computation, and the corner each shape primitive
 * is moved to.
 */
#include "Render.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using vorn::Context;
using vorn::Scene;

// Declared order is drawing order: Base first, Hud last, as the layer test expects.
enum class Layer { Base, Upright, Air, Hud };

// With 640 x 480, sceneAt turns window (x, y) into a translation of (x - 320, 240 - y).
const Context ctx{640, 480};

gfx::Picture tag(const std::string& s) {
    return gfx::text(s);
}

// The labels of a picture's leaves in the order the renderer draws them (depth first).
void collect(const gfx::Picture& p, std::vector<std::string>& out) {
    // Text leaves give their label; groups recurse in order; Translate and Colored are unwrapped;
    // any other kind adds nothing.
    if (const auto* t = p.as<gfx::Text>()) out.push_back(t->text);
    if (const auto* g = p.as<gfx::Pictures>())
        for (const auto& q : g->pictures)
            collect(q, out);
    if (const auto* t = p.as<gfx::Translate>()) collect(t->picture, out);
    if (const auto* c = p.as<gfx::Colored>()) collect(c->picture, out);
}
std::vector<std::string> drawOrder(const gfx::Picture& p) {
    std::vector<std::string> out;
    collect(p, out);
    return out;
}
using Order = std::vector<std::string>;

// A one-picture scene placed at window (x, y), whose rank is y.
Scene<Layer> at(Layer l, int x, int y, const std::string& label) {
    return vorn::runRenderM(ctx, vorn::sceneAt(l, x, y, tag(label)));
}

TEST(SceneAlgebra, EqualKeysDrawInCombineOrder) {
    auto a = at(Layer::Upright, 10, 96, "p");
    auto b = at(Layer::Upright, 50, 96, "q");
    // Both pictures share the key (Upright, 96), so only combine order separates them.
    EXPECT_EQ(drawOrder(vorn::renderScene(vorn::combine(a, b))), (Order{"p", "q"}));
    EXPECT_EQ(drawOrder(vorn::renderScene(vorn::combine(b, a))), (Order{"q", "p"}));
}

TEST(SceneAlgebra, LayerDecidesBeforeRankAndRankBeforeCombineOrder) {
    auto low = at(Layer::Upright, 0, 100, "low");
    // Rank is y, and the smaller rank draws first: high at 64 comes before low at 100.
    auto high = at(Layer::Upright, 0, 64, "high");
    auto air = at(Layer::Air, 0, 10, "air");
    auto hud = at(Layer::Hud, 0, 0, "hud");
    auto base = at(Layer::Base, 0, 400, "base");
    Order expected{"base", "high", "low", "air", "hud"};
    // The same result from reversed input shows that order in the list plays no part across
    // different keys.
    EXPECT_EQ(drawOrder(vorn::renderScene(vorn::mconcat<Layer>({hud, air, low, high, base}))),
              expected);
    EXPECT_EQ(drawOrder(vorn::renderScene(vorn::mconcat<Layer>({base, high, low, air, hud}))),
              expected);
}

// A rank that is not a number must still give the scene's map a consistent order: after every
// number, equal to another NaN, with == and the comparisons agreeing.
TEST(SceneAlgebra, NanRanksSortLastAndTogether) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto s = vorn::mconcat<Layer>({vorn::mkScene(Layer::Upright, 1.0f, tag("1")),
                                   vorn::mkScene(Layer::Upright, nan, tag("nan-a")),
                                   vorn::mkScene(Layer::Upright, 2.0f, tag("2")),
                                   vorn::mkScene(Layer::Upright, -nan, tag("nan-b")),
                                   vorn::mkScene(Layer::Air, -5.0f, tag("air"))});
    // Five scenes give four keys, because the two NaN ranks share one key.
    EXPECT_EQ(s.pictures.size(), 4u);
    // nan-a before nan-b comes from combine order inside the shared key, not from the sign of the
    // NaN.
    EXPECT_EQ(drawOrder(vorn::renderScene(s)), (Order{"1", "2", "nan-a", "nan-b", "air"}));

    using P = vorn::Priority<Layer>;
    const float inf = std::numeric_limits<float>::infinity();
    P n{Layer::Upright, nan}, big{Layer::Upright, inf}, air{Layer::Air, -inf};
    EXPECT_TRUE(n == (P{Layer::Upright, -nan}));
    EXPECT_FALSE(n == big);
    EXPECT_TRUE(big < n && n <= n && n >= n && !(n < n) && n > big);
    EXPECT_TRUE(n < air); // the layer still decides first
    // max of infinity and NaN is the NaN priority, since NaN ranks above every number.
    EXPECT_TRUE(std::isnan(std::max(big, n).rank));
    EXPECT_EQ(std::min(n, big), big);
}

TEST(SceneAlgebra, SceneAtTranslatesToCentredCoordinatesAndRanksByY) {
    struct Case {
        float x, y, dx, dy;
    };
    auto check = [](const Scene<Layer>& s, Case c) {
        ASSERT_EQ(s.pictures.size(), 1u);
        const auto& [key, pic] = *s.pictures.begin();
        EXPECT_EQ(key.layer, Layer::Air);
        EXPECT_EQ(key.rank, c.y);
        const auto* t = pic.as<gfx::Translate>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->dx, c.dx);
        EXPECT_EQ(t->dy, c.dy);
        EXPECT_EQ(t->picture, tag("x"));
    };
    // Worked case: (32, 64) gives dx = 32 - 320 = -288 and dy = 240 - 64 = 176; the rank stays 64.
    for (Case c : {Case{0, 0, -320, 240}, Case{32, 64, -288, 176}, Case{640, 480, 320, -240},
                   Case{100, 50, -220, 190}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        check(vorn::runRenderM(ctx, vorn::sceneAt(Layer::Air, static_cast<std::int64_t>(c.x),
                                                  static_cast<std::int64_t>(c.y), tag("x"))),
              c);
    }
    // A sliding actor's float position goes through unchanged, with float arithmetic.
    float x = 173.71428f;
    check(vorn::runRenderM(ctx, vorn::sceneAt(Layer::Air, x, 224.0f, tag("x"))),
          Case{x, 224.0f, x + (-640.0f / 2), 16.0f});
    auto s = vorn::runRenderM(ctx, vorn::sceneAt(Layer::Air, x, 224.0f, tag("x")));
    // 173.71428 - 320 = -146.28572, kept as a float rather than rounded to a pixel.
    EXPECT_NEAR(s.pictures.begin()->second.as<gfx::Translate>()->dx, -146.28572f, 1e-4f);
}

TEST(SceneAlgebra, RenderAtTranslatesLikeSceneAt) {
    // renderAt yields a bare picture with no scene key, moved exactly as sceneAt moves it.
    auto p = vorn::runRenderM(ctx, vorn::renderAt(32, 64, tag("x")));
    const auto* t = p.as<gfx::Translate>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->dx, -288.0f);
    EXPECT_EQ(t->dy, 176.0f);
}

TEST(SceneAlgebra, EmptySceneIsIdentityOnBothSidesAndFlattensToNothing) {
    auto s = vorn::combine(at(Layer::Upright, 0, 32, "a"), at(Layer::Base, 0, 0, "b"));
    Scene<Layer> empty;
    EXPECT_EQ(vorn::combine(s, empty), s);
    EXPECT_EQ(vorn::combine(empty, s), s);
    EXPECT_EQ(vorn::mconcat<Layer>({}), empty);
    // Even an empty scene flattens to a Pictures group, with no children.
    auto flat = vorn::renderScene(empty);
    ASSERT_NE(flat.as<gfx::Pictures>(), nullptr);
    EXPECT_TRUE(flat.as<gfx::Pictures>()->pictures.empty());
}

TEST(SceneAlgebra, ScenesSharingAKeyNestInSequenceOrder) {
    std::vector<Scene<Layer>> three{at(Layer::Upright, 0, 96, "1"), at(Layer::Upright, 5, 96, "2"),
                                    at(Layer::Upright, 9, 96, "3")};
    for (const auto& s : {vorn::mconcat(three), vorn::sconcat(three)}) {
        ASSERT_EQ(s.pictures.size(), 1u);
        EXPECT_EQ(drawOrder(s.pictures.begin()->second), (Order{"1", "2", "3"}));
    }
    // With one element, sconcat returns that element.
    EXPECT_EQ(vorn::sconcat<Layer>({three[1]}), three[1]);
}

TEST(SceneAlgebra, StimesRepeatsEveryPicture) {
    auto s = vorn::combine(at(Layer::Upright, 0, 96, "a"), at(Layer::Air, 0, 0, "b"));
    EXPECT_EQ(vorn::stimes(1, s), s);
    for (int n : {2, 3, 5, 8}) {
        SCOPED_TRACE(n);
        // stimes repeats each key's pictures n times in place, so the n copies of "a" under its
        // key draw before those of "b".
        auto r = vorn::stimes(n, s);
        Order expected(static_cast<std::size_t>(n), "a");
        expected.insert(expected.end(), static_cast<std::size_t>(n), "b");
        EXPECT_EQ(drawOrder(vorn::renderScene(r)), expected);
    }
}

TEST(SceneAlgebraDeathTest, StimesNeedsAPositiveCount) {
    auto s = at(Layer::Upright, 0, 96, "a");
    for (int n : {0, -1}) {
        // A count below 1 makes stimes exit with code 1 and print this message on stderr.
        EXPECT_EXIT(vorn::stimes(n, s), ::testing::ExitedWithCode(1),
                    "vorn_tests: stimes: positive multiplier expected");
    }
}

TEST(RenderComputation, CombinedComputationsShareTheContextLeftFirst) {
    using M = vorn::Monoid<vorn::RenderM<Scene<Layer>>>;
    auto left = vorn::sceneAt(Layer::Upright, 0, 96, tag("left"));
    auto right = vorn::sceneAt(Layer::Upright, 0, 96, tag("right"));
    // Combining two RenderM computations gives one that runs both with the same context and
    // combines the scenes left first.
    auto both = M::combine(left, right);
    auto s = vorn::runRenderM(Context{100, 50}, both);
    ASSERT_EQ(s.pictures.size(), 1u);
    EXPECT_EQ(drawOrder(s.pictures.begin()->second), (Order{"left", "right"}));
    // Both halves were placed with the 100 x 50 context.
    const auto* g = s.pictures.begin()->second.as<gfx::Pictures>();
    for (const auto& p : g->pictures)
        EXPECT_EQ(p.as<gfx::Translate>()->dx, -50.0f);
    // The empty computation runs to the empty scene whatever the context.
    EXPECT_EQ(vorn::runRenderM(ctx, M::empty()), Scene<Layer>{});
}

// Each shape sits inside its box: the offset of the translation, then the facility's shape.
TEST(ShapePrimitives, AreMovedSoTheirTopLeftCornerIsTheOrigin) {
    struct Case {
        const char* name;
        gfx::Picture pic;
        float dx, dy;
        gfx::Picture shape;
    };
    std::vector<gfx::Point> box32{{-16, -16}, {-16, 16}, {16, 16}, {16, -16}};
    // A wire outline repeats its first point to close the loop; the filled polygon does not.
    std::vector<gfx::Point> closed32 = box32;
    closed32.push_back(box32.front());
    std::vector<gfx::Point> hud{{-320, -48}, {-320, 48}, {320, 48}, {320, -48}};
    std::vector<gfx::Point> odd{{-1.5f, -2.5f}, {-1.5f, 2.5f}, {1.5f, 2.5f}, {1.5f, -2.5f}};
    std::vector<gfx::Point> oddClosed = odd;
    oddClosed.push_back(odd.front());
    std::vector<Case> cases{
        {"circle", vorn::circle(10), 10, -10, gfx::circle(10)},
        {"thickCircle", vorn::thickCircle(5, 16), 16, -16, gfx::thickCircle(5, 16)},
        {"circleSolid", vorn::circleSolid(16), 16, -16, gfx::thickCircle(8, 16)},
        {"rectangleSolid", vorn::rectangleSolid(640, 96), 320, -48, gfx::polygon(hud)},
        {"rectangleWire", vorn::rectangleWire(3, 5), 1.5f, -2.5f, gfx::line(oddClosed)},
        {"rectangleSolidOdd", vorn::rectangleSolid(3, 5), 1.5f, -2.5f, gfx::polygon(odd)},
        {"squareSolid", vorn::squareSolid(32), 16, -16, gfx::polygon(box32)},
        {"squareWire", vorn::squareWire(32), 16, -16, gfx::line(closed32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* t = c.pic.as<gfx::Translate>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->dx, c.dx);
        EXPECT_EQ(t->dy, c.dy);
        EXPECT_EQ(t->picture, c.shape);
    }
}

TEST(ShapePrimitives, SquarePlacedBySceneAtCoversItsWindowPixels) {
    // squareSolid 32 at window pixel (64, 96): facility x from -256 to -224, y from 144 to 112,
    // i.e. window columns 64..96 and rows 96..128.
    auto s = vorn::runRenderM(ctx, vorn::sceneAt(Layer::Base, 64, 96, vorn::squareSolid(32)));
    const auto* outer = s.pictures.begin()->second.as<gfx::Translate>();
    const auto* inner = outer->picture.as<gfx::Translate>();
    const auto* poly = inner->picture.as<gfx::Polygon>();
    ASSERT_NE(poly, nullptr);
    float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
    for (auto p : poly->points) {
        // A corner's final position is its own point plus both nested translations.
        float x = p.x + inner->dx + outer->dx, y = p.y + inner->dy + outer->dy;
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
    // Back to window pixels: column = x + 320 and row = 240 - y.
    EXPECT_EQ(left + 320, 64.0f);
    EXPECT_EQ(right + 320, 96.0f);
    EXPECT_EQ(240 - top, 96.0f);
    EXPECT_EQ(240 - bottom, 128.0f);
}

} // namespace
