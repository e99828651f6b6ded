#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The picture value of our small 2D drawing facility. Pictures are immutable trees that the
// game builds every frame and that tests can take apart; only the OpenGL renderer draws them.
// Facility coordinates: origin at the window centre, x to the right, y upwards.
namespace gfx {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

Color makeColor(float r, float g, float b, float a);
extern const Color black, white, red, green, blue, yellow, cyan, magenta, rose, violet, azure,
    aquamarine, chartreuse, orange;
Color greyN(float n); // grey of brightness n, opaque

// Decoded RGBA pixels, first row at the top. Loaded once; the renderer keys its texture cache on
// the bitmap's identity, so a bitmap shared between frames is uploaded once.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, row-major, top row first
};

struct Point {
    float x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

class Picture;

struct Blank {
    friend bool operator==(const Blank&, const Blank&) = default;
};
struct BitmapPic { // drawn centred on the origin
    std::shared_ptr<const Bitmap> bitmap;
    friend bool operator==(const BitmapPic&, const BitmapPic&) = default; // same bitmap object
};
struct Translate;
struct Pictures;
struct Colored;
struct Circle {
    float radius = 0;
    friend bool operator==(const Circle&, const Circle&) = default;
};
struct ThickCircle {
    float radius = 0;
    float thickness = 0;
    friend bool operator==(const ThickCircle&, const ThickCircle&) = default;
};
struct Polygon { // filled
    std::vector<Point> points;
    friend bool operator==(const Polygon&, const Polygon&) = default;
};
struct Line {
    std::vector<Point> points;
    friend bool operator==(const Line&, const Line&) = default;
};
struct Text { // baseline starts at the origin
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};

class Picture {
public:
    struct Node; // holds a PictureNode, defined once every alternative is complete

    Picture(); // the empty picture
    explicit Picture(std::shared_ptr<const Node> n) : node_(std::move(n)) {}

    const auto& node() const; // the PictureNode variant
    template <class T> const T* as() const;

    friend bool operator==(const Picture& a, const Picture& b);

private:
    std::shared_ptr<const Node> node_;
};

struct Translate {
    float dx = 0, dy = 0;
    Picture picture;
    friend bool operator==(const Translate&, const Translate&) = default;
};
struct Pictures { // drawn in list order, later over earlier
    std::vector<Picture> pictures;
    friend bool operator==(const Pictures&, const Pictures&) = default;
};
struct Colored {
    Color color;
    Picture picture;
    friend bool operator==(const Colored&, const Colored&) = default;
};

using PictureNode = std::variant<Blank, BitmapPic, Translate, Pictures, Circle, ThickCircle,
                                 Polygon, Line, Colored, Text>;

struct Picture::Node {
    PictureNode v;
};

inline const auto& Picture::node() const { return node_->v; }
template <class T> const T* Picture::as() const { return std::get_if<T>(&node_->v); }

Picture blank();
Picture bitmap(std::shared_ptr<const Bitmap> b);
Picture translate(float dx, float dy, Picture p);
Picture pictures(std::vector<Picture> ps);
Picture group2(Picture a, Picture b); // the facility's combine: a, then b over it
Picture circle(float radius);
Picture thickCircle(float radius, float thickness);
Picture polygon(std::vector<Point> points);
Picture line(std::vector<Point> points);
Picture color(Color c, Picture p);
Picture text(std::string s);

} // namespace gfx
