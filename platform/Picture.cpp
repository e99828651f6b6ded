/*
 * Builds immutable Picture trees: each constructor wraps one PictureNode alternative in a shared
 * const node, so copying a Picture shares its subtree. blank() keeps a single empty node that
 * every default Picture points at. Equality compares nodes by address first, then by value down
 * the tree.
 */
#include "Picture.hpp"

namespace gfx {

Color makeColor(float r, float g, float b, float a) { return {r, g, b, a}; }

const Color black{0, 0, 0, 1};
const Color white{1, 1, 1, 1};
const Color red{1, 0, 0, 1};
const Color green{0, 1, 0, 1};
const Color blue{0, 0, 1, 1};
const Color yellow{1, 1, 0, 1};
const Color cyan{0, 1, 1, 1};
const Color magenta{1, 0, 1, 1};
const Color rose{1, 0, 0.5f, 1};
const Color violet{0.5f, 0, 1, 1};
const Color azure{0, 0.5f, 1, 1};
const Color aquamarine{0, 1, 0.5f, 1};
const Color chartreuse{0.5f, 1, 0, 1};
const Color orange{1, 0.5f, 0, 1};

Color greyN(float n) { return {n, n, n, 1}; }

namespace {
template <class Alt> Picture make(Alt a) {
    return Picture(std::make_shared<const Picture::Node>(Picture::Node{PictureNode{std::move(a)}}));
}
} // namespace

Picture::Picture() : node_(blank().node_) {}

bool operator==(const Picture& a, const Picture& b) {
    // Shared subtrees compare equal without descending; otherwise the variants compare
    // recursively, and bitmaps by object, not pixels.
    return a.node_ == b.node_ || a.node_->v == b.node_->v;
}

Picture blank() {
    // Built on first use, so default Pictures made during other static initialisation still find
    // it.
    static const Picture empty = make(Blank{});
    return empty;
}
Picture bitmap(std::shared_ptr<const Bitmap> b) { return make(BitmapPic{std::move(b)}); }
Picture translate(float dx, float dy, Picture p) { return make(Translate{dx, dy, std::move(p)}); }
Picture pictures(std::vector<Picture> ps) { return make(Pictures{std::move(ps)}); }
Picture group2(Picture a, Picture b) { return pictures({std::move(a), std::move(b)}); }
Picture circle(float radius) { return make(Circle{radius}); }
Picture thickCircle(float radius, float thickness) { return make(ThickCircle{radius, thickness}); }
Picture polygon(std::vector<Point> points) { return make(Polygon{std::move(points)}); }
Picture line(std::vector<Point> points) { return make(Line{std::move(points)}); }
Picture color(Color c, Picture p) { return make(Colored{c, std::move(p)}); }
Picture text(std::string s) { return make(Text{std::move(s)}); }

} // namespace gfx
