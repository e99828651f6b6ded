#include "Png.hpp"
#include "Render.hpp"
#include "png_craft.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// One fixture image: raw rows as libpng wants them for the given type and depth.
struct PngSpec {
    int width = 2, height = 2;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    Bytes rows; // height rows of packed samples
    std::vector<png_color> palette;
    Bytes trnsAlpha;                       // for palettes
    std::optional<png_color_16> trnsColor; // for grey and RGB
    bool interlaced = false;
};

// Writes the fixture's header, palette, transparency and rows through a ready write struct.
void writeImage(png_structp png, png_infop info, const PngSpec& s) {
    png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    if (!s.trnsAlpha.empty() || s.trnsColor) {
        png_color_16 c = s.trnsColor.value_or(png_color_16{});
        png_set_tRNS(png, info, s.trnsAlpha.empty() ? nullptr : s.trnsAlpha.data(),
                     static_cast<int>(s.trnsAlpha.size()), s.trnsColor ? &c : nullptr);
    }
    png_write_info(png, info);
    std::size_t stride = s.rows.size() / static_cast<std::size_t>(s.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < s.height; ++y)
        rows.push_back(const_cast<png_bytep>(s.rows.data()) + y * stride);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
}

void writePng(const std::string& path, const PngSpec& s) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng could not write the fixture " << path;
        std::fclose(f);
        return;
    }
    png_init_io(png, f);
    writeImage(png, info, s);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

class PngDecoding : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "vornpngXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    static std::string file(const std::string& name) { return (fs::path(dir) / name).string(); }
    static inline std::string dir;
};

struct DecodeCase {
    const char* name;
    PngSpec spec;
    Bytes rgba; // expected, top row first
};

std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cs;
    cs.push_back({"grey8",
                  {2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 128, 200, 255}, {}, {}, {}, false},
                  {0, 0, 0, 255, 128, 128, 128, 255, 200, 200, 200, 255, 255, 255, 255, 255}});
    cs.push_back({"greyAlpha8",
                  {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 20, 200, 255}, {}, {}, {}, false},
                  {10, 10, 10, 20, 200, 200, 200, 255}});
    cs.push_back({"rgb8",
                  {1, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}, {}, {}, {}, false},
                  {1, 2, 3, 255, 250, 251, 252, 255}});
    cs.push_back({"rgba8",
                  {2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 5, 6, 7, 0}, {}, {}, {}, false},
                  {1, 2, 3, 4, 5, 6, 7, 0}});
    cs.push_back({"indexedWithTransparency",
                  {3,
                   1,
                   PNG_COLOR_TYPE_PALETTE,
                   8,
                   {0, 1, 2},
                   {{255, 0, 0}, {0, 0, 255}, {9, 8, 7}},
                   {0, 128},
                   {},
                   false},
                  {255, 0, 0, 0, 0, 0, 255, 128, 9, 8, 7, 255}});
    cs.push_back(
        {"indexedOpaque",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {{255, 0, 0}, {0, 255, 0}}, {}, {}, false},
         {0, 255, 0, 255, 255, 0, 0, 255}});
    cs.push_back({"indexed4bit",
                  {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}, {{1, 2, 3}, {4, 5, 6}}, {}, {}, false},
                  {4, 5, 6, 255, 1, 2, 3, 255}});
    cs.push_back({"grey1bit",
                  {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x40}, {}, {}, {}, false},
                  {0, 0, 0, 255, 255, 255, 255, 255}});
    cs.push_back({"grey16KeepsHighByte",
                  {2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xff, 0xff}, {}, {}, {}, false},
                  {0x12, 0x12, 0x12, 255, 255, 255, 255, 255}});
    cs.push_back({"rgbColourKey",
                  {2,
                   1,
                   PNG_COLOR_TYPE_RGB,
                   8,
                   {1, 2, 3, 4, 5, 6},
                   {},
                   {},
                   png_color_16{0, 1, 2, 3, 0},
                   false},
                  {1, 2, 3, 0, 4, 5, 6, 255}});
    Bytes inter, interOut;
    for (int i = 0; i < 9 * 4; ++i)
        inter.push_back(static_cast<std::uint8_t>(i * 7));
    cs.push_back(
        {"interlacedRgba", {3, 3, PNG_COLOR_TYPE_RGBA, 8, inter, {}, {}, {}, true}, inter});
    return cs;
}

TEST_F(PngDecoding, EveryAcceptedKindDecodesToRgbaTopRowFirst) {
    for (const auto& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        std::string path = file(std::string(c.name) + ".png");
        writePng(path, c.spec);
        auto result = gfx::decodePngFile(path);
        const auto* bmp = std::get_if<gfx::Bitmap>(&result);
        ASSERT_NE(bmp, nullptr) << std::get<gfx::PngError>(result).reason;
        EXPECT_EQ(bmp->width, c.spec.width);
        EXPECT_EQ(bmp->height, c.spec.height);
        EXPECT_EQ(bmp->rgba, c.rgba);
    }
}

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

PngSpec rgbaOfSize(int w, int h) {
    PngSpec s;
    s.width = w;
    s.height = h;
    s.rows.assign(static_cast<std::size_t>(w) * h * 4, 200);
    return s;
}

// Every broken input is an error value: the decoder never aborts and never half-succeeds.
TEST_F(PngDecoding, BrokenStreamsAreErrorsNotCrashes) {
    writePng(file("good.png"), rgbaOfSize(16, 16));
    Bytes good = readAll(file("good.png"));
    ASSERT_GT(good.size(), 60u);

    std::vector<std::pair<const char*, Bytes>> broken;
    broken.push_back({"empty", {}});
    broken.push_back({"signatureOnly", Bytes(good.begin(), good.begin() + 8)});
    broken.push_back({"cutInHeader", Bytes(good.begin(), good.begin() + 20)});
    broken.push_back({"cutInPixels", Bytes(good.begin(), good.begin() + good.size() / 2)});
    broken.push_back({"cutBeforeEnd", Bytes(good.begin(), good.end() - 6)});
    Bytes badCrc = good;
    badCrc[30] ^= 0xff; // inside IHDR
    broken.push_back({"badHeaderCrc", badCrc});
    Bytes badData = good;
    for (std::size_t i = 45; i < good.size() - 20; ++i)
        badData[i] ^= 0x5a;
    broken.push_back({"garbledPixels", badData});
    Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};
    broken.push_back({"text", text});

    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        auto r = gfx::decodePng(bytes.data(), bytes.size());
        EXPECT_TRUE(std::holds_alternative<gfx::PngError>(r));
    }
}

TEST_F(PngDecoding, LoadedBitmapHasItsTopLeftCornerAtTheOrigin) {
    struct Case {
        int w, h;
        float dx, dy;
    };
    for (Case c :
         {Case{64, 32, 32.0f, -16.0f}, Case{33, 17, 16.5f, -8.5f}, Case{1, 1, 0.5f, -0.5f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::string path = file("size" + std::to_string(c.w) + ".png");
        writePng(path, rgbaOfSize(c.w, c.h));
        gfx::Picture p = vorn::loadPng(path);
        const auto* t = p.as<gfx::Translate>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->dx, c.dx);
        EXPECT_EQ(t->dy, c.dy);
        const auto* b = t->picture.as<gfx::BitmapPic>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->bitmap->width, c.w);
        EXPECT_EQ(b->bitmap->height, c.h);
    }
}

// Each kind of unreadable sprite ends the program with status 1 and the path in the message.
TEST_F(PngDecoding, UnreadableFileEndsTheProgramWithItsPath) {
    writePng(file("whole.png"), rgbaOfSize(8, 8));
    Bytes whole = readAll(file("whole.png"));
    writeBytes(file("cut.png"), Bytes(whole.begin(), whole.begin() + whole.size() / 2));
    writeBytes(file("notes.png"), Bytes{'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'});
    fs::create_directory(file("folder.png"));

    for (const char* name : {"missing.png", "folder.png", "notes.png", "cut.png"}) {
        SCOPED_TRACE(name);
        std::string path = file(name);
        EXPECT_EXIT(vorn::loadPng(path), ::testing::ExitedWithCode(1),
                    "vorn_tests: Unable to find file: " + path + "\n");
    }
}

// ---------------------------------------------------------------- hostile files

std::uint32_t load32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::string describe(const gfx::PngResult& r) {
    if (const auto* e = std::get_if<gfx::PngError>(&r)) return "refused: " + e->reason;
    const auto& b = std::get<gfx::Bitmap>(r);
    return "accepted " + std::to_string(b.width) + "x" + std::to_string(b.height);
}

// Each crafted file gets the outcome it deserves, read as a stream or from memory alike.
TEST_F(PngDecoding, CraftedFilesAreRefusedOrAcceptedForTheRightReason) {
    for (const auto& c : craft::cases()) {
        SCOPED_TRACE(c.name);
        std::string path = file(c.name + ".png");
        ASSERT_TRUE(craft::write(path, c));
        auto fromFile = gfx::decodePngFile(path);
        fs::remove(path);
        if (!c.sound) {
            const auto* e = std::get_if<gfx::PngError>(&fromFile);
            ASSERT_NE(e, nullptr) << describe(fromFile);
            EXPECT_NE(e->reason.find(c.why), std::string::npos) << e->reason;
        } else {
            const auto* b = std::get_if<gfx::Bitmap>(&fromFile);
            ASSERT_NE(b, nullptr) << describe(fromFile);
            EXPECT_EQ(b->rgba.size(), static_cast<std::size_t>(b->width) * b->height * 4);
        }
        if (c.sparseSize) continue; // 2 GiB in memory would only test the test
        auto fromMemory = gfx::decodePng(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(describe(fromMemory), describe(fromFile));
        if (c.sound) {
            EXPECT_EQ(std::get<gfx::Bitmap>(fromMemory).rgba, std::get<gfx::Bitmap>(fromFile).rgba);
        }
    }
}

// Above 16 MiB of RGBA the stream is read twice; the second, real pass must put every row in
// its place, interlaced or not.
TEST_F(PngDecoding, LargeImagesDecodeRowForRow) {
    struct Case {
        const char* name;
        int w, h;
        bool interlaced, cut;
    };
    for (Case c :
         {Case{"plain", 4096, 4096, false, false}, Case{"interlaced", 4096, 1100, true, false},
          Case{"interlacedCut", 4096, 1100, true, true}}) {
        SCOPED_TRACE(c.name);
        PngSpec s;
        s.width = c.w;
        s.height = c.h;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.interlaced = c.interlaced;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                s.rows.push_back(static_cast<std::uint8_t>(x * 3 + y * 7));
        std::string path = file(std::string(c.name) + ".png");
        writePng(path, s);
        if (c.cut) fs::resize_file(path, fs::file_size(path) - 30);
        auto r = gfx::decodePngFile(path);
        if (c.cut) {
            EXPECT_TRUE(std::holds_alternative<gfx::PngError>(r)) << describe(r);
            continue;
        }
        const auto* b = std::get_if<gfx::Bitmap>(&r);
        ASSERT_NE(b, nullptr) << describe(r);
        ASSERT_EQ(b->rgba.size(), static_cast<std::size_t>(c.w) * c.h * 4);
        std::size_t wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const std::uint8_t* px = &b->rgba[(static_cast<std::size_t>(y) * c.w + x) * 4];
                auto g = static_cast<std::uint8_t>(x * 3 + y * 7);
                wrong += px[0] != g || px[1] != g || px[2] != g || px[3] != 255;
            }
        EXPECT_EQ(wrong, 0u);
    }
}

// The chunks that are skipped unread (colour space, gamma, significant bits, background, text)
// never changed our pixels; an extreme gamma shows it. Faulty ones would be refused if parsed;
// sound ones, valid for each colour type, would change the pixels if applied: a gamma of 0.1,
// two significant bits a sample, and a background behind the partly transparent rows.
TEST_F(PngDecoding, SkippedColourChunksLeaveThePixelsAsTheyWere) {
    craft::Bytes extra;
    craft::chunk(extra, "gAMA", {0, 0, 0x27, 0x10}); // 0.1
    craft::chunk(extra, "cHRM", craft::Bytes(32, 1));
    craft::chunk(extra, "sRGB", {0});
    craft::chunk(extra, "sBIT", {2, 2, 2});
    craft::chunk(extra, "bKGD", {0, 9, 0, 9, 0, 9});
    craft::chunk(extra, "tEXt", {'a', 0, 'b'});
    for (auto colour : {craft::Rgb, craft::Grey, craft::Indexed}) {
        SCOPED_TRACE(static_cast<int>(colour));
        craft::Bytes plain = craft::image(16, 8, 8, colour);
        craft::Bytes marked = craft::image(16, 8, 8, colour, extra);
        auto a = gfx::decodePng(plain.data(), plain.size());
        auto b = gfx::decodePng(marked.data(), marked.size());
        ASSERT_TRUE(std::holds_alternative<gfx::Bitmap>(a)) << describe(a);
        ASSERT_TRUE(std::holds_alternative<gfx::Bitmap>(b)) << describe(b);
        EXPECT_EQ(std::get<gfx::Bitmap>(a).rgba, std::get<gfx::Bitmap>(b).rgba);
    }
    struct Sound {
        craft::Colour colour;
        std::size_t samples; // per pixel, for sBIT
        craft::Bytes background;
    };
    for (const Sound& c :
         {Sound{craft::Rgba, 4, {0, 200, 0, 9, 0, 90}}, Sound{craft::GreyAlpha, 2, {0, 200}},
          Sound{craft::Rgb, 3, {0, 200, 0, 9, 0, 90}}, Sound{craft::Grey, 1, {0, 200}},
          Sound{craft::Indexed, 3, {7}}}) {
        SCOPED_TRACE("sound chunks, colour type " + std::to_string(static_cast<int>(c.colour)));
        craft::Bytes chunks;
        craft::chunk(chunks, "gAMA", {0, 0, 0x27, 0x10});
        craft::chunk(chunks, "sBIT", craft::Bytes(c.samples, 2));
        craft::chunk(chunks, "bKGD", c.background);
        craft::Bytes plain = craft::image(16, 200, 8, c.colour);
        craft::Bytes marked = craft::image(16, 200, 8, c.colour, chunks);
        auto a = gfx::decodePng(plain.data(), plain.size());
        auto b = gfx::decodePng(marked.data(), marked.size());
        ASSERT_TRUE(std::holds_alternative<gfx::Bitmap>(a)) << describe(a);
        ASSERT_TRUE(std::holds_alternative<gfx::Bitmap>(b)) << describe(b);
        EXPECT_EQ(std::get<gfx::Bitmap>(a).rgba, std::get<gfx::Bitmap>(b).rgba);
    }
}

// Skipped chunks cost no memory, but reading them costs time: the reader stops at a bound.
// The chunks' data are holes of a sparse file, so their CRCs are wrong: skipped all the same.
TEST_F(PngDecoding, ReadingStopsAtTheFileSizeBound) {
    std::string path = file("endless.png");
    craft::Bytes head = craft::signature();
    craft::chunk(head, "IHDR", craft::ihdr(8, 8, 8, craft::Rgba));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    const std::uint32_t length = 1000000;
    off_t at = static_cast<off_t>(head.size());
    for (int i = 0; i < 100; ++i, at += 12 + length) {
        craft::Bytes h;
        craft::chunkStart(h, "vrNm", length, {});
        ASSERT_EQ(::pwrite(fd, h.data(), h.size(), at), 8);
    }
    ASSERT_EQ(::ftruncate(fd, at), 0);
    ::close(fd);
    EXPECT_NE(describe(gfx::decodePngFile(path)).find("refused: file is too large"),
              std::string::npos);
}

// The work a file costs follows its image: the bytes handed to libpng (which inflates all it is
// handed) stay within what a sane encoder needs for the rows, plus libpng's read-ahead, however
// long the stream goes on. Over 1 MiB, where the blocks are counted too, the same files at three
// times the size cost exactly as much, and no more than at 1 MiB.
TEST_F(PngDecoding, CostlyStreamsAreRefusedAfterWhatTheirImageNeeds) {
    auto small = craft::costly(1), mid = craft::costly(2), large = craft::costly(6);
    ASSERT_EQ(small.size(), large.size());
    for (std::size_t i = 0; i < small.size(); ++i) {
        SCOPED_TRACE(small[i].name);
        const craft::Bytes& b = small[i].bytes;
        std::uint32_t w = load32(b.data() + 16), h = load32(b.data() + 20);
        std::uint64_t raw = (std::uint64_t{w} * 4 + 1) * h; // all are 8-bit RGBA
        // Stored rows, 1/8 for fixed codes, 25 bytes a row, 9 KiB of margin; then, past the
        // bound, one more read of libpng's (8 KiB) or, past the last row, 64 bytes. Images over
        // 16 MiB of RGBA are read twice.
        std::uint64_t perPass = raw + raw / 8 + 25 * std::uint64_t{h} + 9216 + 8192 + 64;
        std::uint64_t bound = (std::uint64_t{w} * h * 4 > (16u << 20) ? 2 : 1) * perPass;
        gfx::PngReadCount once, twice, sixfold;
        auto r = gfx::decodePng(b.data(), b.size(), &once);
        auto r2 = gfx::decodePng(mid[i].bytes.data(), mid[i].bytes.size(), &twice);
        auto r6 = gfx::decodePng(large[i].bytes.data(), large[i].bytes.size(), &sixfold);
        EXPECT_TRUE(std::holds_alternative<gfx::PngError>(r)) << describe(r);
        EXPECT_TRUE(std::holds_alternative<gfx::PngError>(r2)) << describe(r2);
        EXPECT_EQ(describe(r6), describe(r2));
        EXPECT_LE(once.idatBytes, bound);
        EXPECT_LE(twice.idatBytes, bound);
        EXPECT_EQ(sixfold.bytes, twice.bytes);
        EXPECT_EQ(sixfold.blocks, twice.blocks);
        EXPECT_LE(twice.bytes, once.bytes);
        EXPECT_LT(once.bytes, b.size() / 8);
    }
    // A run of empty blocks before the pixels is refused within the margin: libpng has not yet
    // been handed a whole first row's worth of it.
    const auto& empty = small[3];
    ASSERT_EQ(empty.name, "empty-blocks-then-8x8-1MiB");
    gfx::PngReadCount c;
    gfx::decodePng(empty.bytes.data(), empty.bytes.size(), &c);
    EXPECT_LE(c.idatBytes, 9216u + 33 + 33 / 8 + 25 + 8192);
}

// Empty blocks between the rows fit any bound on bytes (a stored row costs as much), so the
// blocks are counted: no more than the rows reached so far need, by the formula of Png.cpp
// (1 per 127 raw bytes, 5 per row, 16 once). Each kind walks inflate differently. Up to the
// bound a file loads, with every block walked; one block a gap over it, it is refused; far
// over it, refused in the first gap, after the same blocks and bytes however long the stream.
TEST_F(PngDecoding, EmptyBlocksBetweenRowsAreCountedAgainstTheImage) {
    auto bound = [](std::uint64_t raw, std::uint64_t rows) { return raw / 127 + 5 * rows + 16; };
    struct Case {
        const char* name;
        std::uint32_t side;
        craft::Empty kind;
        std::size_t perGap; // empty blocks between every two rows
        bool sound;
    };
    // zlib's rows take 2 blocks each (the row's, and its flush); the dynamic and fixed kinds add
    // a stored block to end on a byte boundary. 1024 RGBA rows allow 37 blocks a row, 2100 ones
    // (read twice, over 16 MiB of RGBA) 71.
    for (const Case& c :
         {Case{"dynamic, at the bound", 1024, craft::Empty::Dynamic, 34, true},
          Case{"fixed, at the bound", 1024, craft::Empty::Fixed, 34, true},
          Case{"stored, at the bound", 1024, craft::Empty::Stored, 35, true},
          Case{"stored, at the bound, read twice", 2100, craft::Empty::Stored, 69, true},
          Case{"dynamic, one over", 1024, craft::Empty::Dynamic, 35, false},
          Case{"stored, one over", 1024, craft::Empty::Stored, 36, false},
          Case{"fixed, one over, read twice", 2100, craft::Empty::Fixed, 69, false}}) {
        SCOPED_TRACE(c.name);
        craft::Bytes png = craft::emptyBlocksBetweenRows(c.side, c.kind, c.perGap);
        // A skipped comment of 1 MiB after the header: the blocks are counted over 1 MiB.
        craft::Bytes text(1u << 20, 'x'), comment;
        text[7] = 0;
        craft::chunk(comment, "tEXt", text);
        png.insert(png.begin() + 33, comment.begin(), comment.end());
        std::uint64_t rowRaw = std::uint64_t{c.side} * 4 + 1, raw = rowRaw * c.side;
        // Read twice or not, the blocks are counted once: the second pass checks that it
        // reads what the first counted.
        gfx::PngReadCount count;
        auto r = gfx::decodePng(png.data(), png.size(), &count);
        EXPECT_LE(count.blocks, bound(raw, c.side) + 1);
        if (!c.sound) {
            const auto* e = std::get_if<gfx::PngError>(&r);
            ASSERT_NE(e, nullptr) << describe(r);
            EXPECT_EQ(e->reason, "more deflate blocks than the image needs");
            continue;
        }
        const auto* b = std::get_if<gfx::Bitmap>(&r);
        ASSERT_NE(b, nullptr) << describe(r);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < b->rgba.size(); ++i)
            wrong += b->rgba[i] != static_cast<std::uint8_t>(i / (rowRaw - 1) & 0xff);
        EXPECT_EQ(wrong, 0u);
        EXPECT_GE(count.blocks, (c.side - 1) * c.perGap);
    }
    // The weak spot of the bound on bytes: each kind as many bytes a row as it lets through,
    // and four times as many. Refused at the block after row 0's allowance (it reaches row 1),
    // within two of libpng's reads.
    for (auto kind : {craft::Empty::Dynamic, craft::Empty::Fixed, craft::Empty::Stored}) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::size_t perGap = kind == craft::Empty::Dynamic ? 360
                             : kind == craft::Empty::Fixed ? 3600
                                                           : 880;
        craft::Bytes png = craft::emptyBlocksBetweenRows(1024, kind, perGap);
        craft::Bytes longer = craft::emptyBlocksBetweenRows(1024, kind, 4 * perGap);
        gfx::PngReadCount count, longerCount;
        auto r = gfx::decodePng(png.data(), png.size(), &count);
        auto rl = gfx::decodePng(longer.data(), longer.size(), &longerCount);
        EXPECT_EQ(describe(r), "refused: more deflate blocks than the image needs");
        EXPECT_EQ(describe(rl), describe(r));
        EXPECT_LE(count.blocks, bound(4097, 2) + 1);
        EXPECT_LE(count.idatBytes, 2 * PNG_IDAT_READ_SIZE);
        EXPECT_EQ(longerCount.blocks, count.blocks);
        EXPECT_EQ(longerCount.bytes, count.bytes);
    }
}

// Encoder settings over the range zlib and libpng offer; none of their files may be refused.
struct EncoderSettings {
    const char* name;
    int level = 6, strategy = Z_DEFAULT_STRATEGY, memLevel = 8, windowBits = 15;
    int flushRows = 0;        // a sync flush every this many rows
    std::size_t idatSize = 0; // libpng's buffer, which sets the IDAT chunk size
    int filters = PNG_ALL_FILTERS;
    std::size_t rechunk = 0; // IDAT data cut anew into chunks of this size afterwards
};

Bytes encode(const PngSpec& s, const EncoderSettings& e) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), d, d + n);
        },
        [](png_structp) {}); // a null one would fflush the vector
    png_set_compression_level(png, e.level);
    png_set_compression_strategy(png, e.strategy);
    png_set_compression_mem_level(png, e.memLevel);
    png_set_compression_window_bits(png, e.windowBits);
    if (e.idatSize) png_set_compression_buffer_size(png, e.idatSize);
    if (e.flushRows) png_set_flush(png, e.flushRows);
    png_set_filter(png, 0, e.filters);
    writeImage(png, info, s);
    png_destroy_write_struct(&png, &info);
    return e.rechunk ? craft::rechunk(out, e.rechunk) : out;
}

// Noise does not compress: its streams are the largest an encoder makes for the image, stored
// blocks and all.
PngSpec noise(std::mt19937& rng, int w, int h, int type, int channels, bool interlaced,
              int depth = 8) {
    PngSpec s;
    s.width = w;
    s.height = h;
    s.colorType = type;
    s.depth = depth;
    s.interlaced = interlaced;
    for (int i = 0; i < w * h * channels * depth / 8; ++i)
        s.rows.push_back(static_cast<std::uint8_t>(rng()));
    return s;
}

// Smooth gradients under a little noise, as a photograph compresses.
PngSpec photo(std::mt19937& rng, int w, int h, bool interlaced = false) {
    PngSpec s;
    s.width = w;
    s.height = h;
    s.colorType = PNG_COLOR_TYPE_RGB;
    s.interlaced = interlaced;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                s.rows.push_back(static_cast<std::uint8_t>(
                    (x * (c + 1) / 4 + y * (3 - c) / 3 + static_cast<int>(rng() % 12)) & 0xff));
    return s;
}

// The pixels of a grey, grey+alpha, RGB or RGBA fixture that the bitmap gets wrong (16-bit
// samples keep their high byte).
std::size_t wrongPixels(const PngSpec& s, const gfx::Bitmap& b) {
    std::size_t pixels = static_cast<std::size_t>(s.width) * s.height;
    std::size_t sample = static_cast<std::size_t>(s.depth) / 8;
    std::size_t channels = s.rows.size() / pixels / sample;
    bool grey = channels <= 2, alpha = channels % 2 == 0;
    // Where red, green, blue and alpha come from in a pixel's samples.
    std::size_t from[4] = {0, grey ? 0 : sample, grey ? 0 : 2 * sample, (channels - 1) * sample};
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* in = &s.rows[i * channels * sample];
        std::uint8_t want[4] = {in[from[0]], in[from[1]], in[from[2]],
                                alpha ? in[from[3]] : std::uint8_t{255}};
        wrong += std::memcmp(&b.rgba[i * 4], want, 4) != 0;
    }
    return wrong;
}

// Thin images cost the most per row, interlaced ones per pass.
TEST_F(PngDecoding, EveryEncoderSettingIsAccepted) {
    std::mt19937 rng(7);
    std::vector<std::pair<const char*, PngSpec>> images = {
        {"photo rgb 768x512", photo(rng, 768, 512)},
        {"noise rgba 300x64", noise(rng, 300, 64, PNG_COLOR_TYPE_RGBA, 4, false)},
        {"noise grey 1x500", noise(rng, 1, 500, PNG_COLOR_TYPE_GRAY, 1, false)},
        {"noise rgb interlaced 97x61", noise(rng, 97, 61, PNG_COLOR_TYPE_RGB, 3, true)},
        {"noise grey+alpha interlaced 1x300",
         noise(rng, 1, 300, PNG_COLOR_TYPE_GRAY_ALPHA, 2, true)},
        {"flat rgba 640x480", rgbaOfSize(640, 480)},
        // Over 1 MiB with level 0 and with memLevel 1's smallest blocks.
        {"flat rgba 1024x1400", rgbaOfSize(1024, 1400)},
        // Over 1 MiB, where the deflate blocks are counted too: many thin rows, and Adam7.
        {"noise grey 260x4096", noise(rng, 260, 4096, PNG_COLOR_TYPE_GRAY, 1, false)},
        {"noise rgb interlaced 600x600", noise(rng, 600, 600, PNG_COLOR_TYPE_RGB, 3, true)}};
    std::vector<EncoderSettings> settings;
    const char* levels[] = {"level 0", "level 1", "level 2", "level 3", "level 4",
                            "level 5", "level 6", "level 7", "level 8", "level 9"};
    for (int l = 0; l <= 9; ++l)
        settings.push_back({levels[l], l});
    settings.push_back({"filtered", 6, Z_FILTERED});
    settings.push_back({"huffman only", 6, Z_HUFFMAN_ONLY});
    settings.push_back({"rle", 6, Z_RLE});
    settings.push_back({"fixed codes", 6, Z_FIXED});
    settings.push_back({"fixed codes, level 1", 1, Z_FIXED});
    for (int l : {0, 1, 9})
        settings.push_back({l == 0   ? "memLevel 1, level 0"
                            : l == 1 ? "memLevel 1, level 1"
                                     : "memLevel 1, level 9",
                            l, Z_DEFAULT_STRATEGY, 1});
    // The smallest blocks zlib makes: 127 symbols, here each a literal of its own.
    settings.push_back({"memLevel 1, huffman only", 6, Z_HUFFMAN_ONLY, 1});
    settings.push_back({"memLevel 1, rle", 6, Z_RLE, 1});
    settings.push_back({"memLevel 9, level 0", 0, Z_DEFAULT_STRATEGY, 9});
    settings.push_back({"window 256 bytes", 9, Z_DEFAULT_STRATEGY, 8, 8});
    settings.push_back({"flush every row", 6, Z_DEFAULT_STRATEGY, 8, 15, 1});
    settings.push_back({"flush every row, level 0", 0, Z_DEFAULT_STRATEGY, 8, 15, 1});
    settings.push_back({"flush every row, fixed codes", 6, Z_FIXED, 1, 15, 1});
    settings.push_back({"IDAT chunks of 256 bytes", 0, Z_DEFAULT_STRATEGY, 1, 15, 0, 256});
    settings.push_back({"IDAT chunks of 256 bytes, flush", 6, Z_FIXED, 8, 15, 1, 256});
    settings.push_back({"no filters", 9, Z_DEFAULT_STRATEGY, 8, 15, 0, 0, PNG_FILTER_NONE});
    // Tiny IDAT chunks: libpng's smallest buffers, and chunk-size optimisers cutting the same
    // stream anew, down to a byte a chunk. Their headers and CRCs cost no inflate work.
    settings.push_back({"IDAT chunks of 80 bytes", 6, Z_DEFAULT_STRATEGY, 8, 15, 0, 80});
    settings.push_back({"IDAT chunks of 12 bytes, flush", 0, Z_DEFAULT_STRATEGY, 1, 15, 1, 12});
    for (auto [name, size] : {std::pair<const char*, std::size_t>{"IDAT data in 1 byte chunks", 1},
                              {"IDAT data in 6 byte chunks", 6},
                              {"IDAT data in 12 byte chunks", 12},
                              {"IDAT data in 64 byte chunks", 64}})
        settings.push_back({name, 6, Z_DEFAULT_STRATEGY, 8, 15, 0, 0, PNG_ALL_FILTERS, size});
    settings.push_back({"level 0, IDAT data in 1 byte chunks", 0, Z_DEFAULT_STRATEGY, 8, 15, 0, 0,
                        PNG_ALL_FILTERS, 1});
    settings.push_back({"level 0, IDAT data in 32 byte chunks", 0, Z_DEFAULT_STRATEGY, 8, 15, 0, 0,
                        PNG_ALL_FILTERS, 32});
    for (const auto& [name, spec] : images) {
        for (const auto& e : settings) {
            SCOPED_TRACE(std::string(name) + ", " + e.name);
            Bytes png = encode(spec, e);
            ASSERT_FALSE(png.empty());
            gfx::PngReadCount count;
            auto r = gfx::decodePng(png.data(), png.size(), &count);
            const auto* b = std::get_if<gfx::Bitmap>(&r);
            ASSERT_NE(b, nullptr) << describe(r);
            // The blocks are counted over 1 MiB, where noise always is, and memLevel 1 Huffman
            // codes of a large flat image (127-byte blocks, most of them dynamic) are.
            bool large = spec.rows.size() > (1u << 20);
            if (large && (std::string(name).rfind("noise", 0) == 0 ||
                          (std::string(name) == "flat rgba 1024x1400" &&
                           std::string(e.name) == "memLevel 1, huffman only"))) {
                ASSERT_GT(png.size(), 1u << 20);
            }
            EXPECT_EQ(count.blocks > 0, png.size() > (1u << 20));
            EXPECT_EQ(wrongPixels(spec, *b), 0u);
        }
    }
}

// libpng's files with a flush after every row and zlib output buffers of 7 to 9 bytes (the least
// zlib allows), where each flush's empty block comes up to 4 times: a one-pixel row costs some 20
// bytes beyond its data, and a row of memLevel 1's 127-byte blocks up to 5 blocks beyond its
// bytes' share. The tiny IDAT chunks put most files over 1 MiB, where the blocks are counted.
TEST_F(PngDecoding, RowsFlushedThroughZlibsSmallestBuffersAreAccepted) {
    std::mt19937 rng(13);
    struct Case {
        const char* name;
        PngSpec image;
        EncoderSettings settings;
        bool blocksCounted;
    };
    const EncoderSettings level0{"level 0, 8-byte buffer", 0, Z_DEFAULT_STRATEGY, 8, 15, 1, 8};
    auto huffman = [](const char* name, std::size_t buffer) {
        return EncoderSettings{name, 6, Z_HUFFMAN_ONLY, 1, 15, 1, buffer};
    };
    const EncoderSettings huffman7 = huffman("memLevel 1, huffman only, 7-byte buffer", 7);
    const Case cases[] = {
        {"rgb 1x4096", noise(rng, 1, 4096, PNG_COLOR_TYPE_RGB, 3, false), level0, false},
        {"photo rgb 768x512", photo(rng, 768, 512), huffman7, true},
        {"photo rgb interlaced 768x512", photo(rng, 768, 512, true), huffman7, true},
        {"noise grey+alpha 2048x2048", noise(rng, 2048, 2048, PNG_COLOR_TYPE_GRAY_ALPHA, 2, false),
         huffman7, true},
        {"noise rgba16 2048x256", noise(rng, 2048, 256, PNG_COLOR_TYPE_RGBA, 4, false, 16),
         huffman("memLevel 1, huffman only, 9-byte buffer", 9), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.settings.name);
        Bytes png = encode(c.image, c.settings);
        ASSERT_FALSE(png.empty());
        gfx::PngReadCount count;
        auto r = gfx::decodePng(png.data(), png.size(), &count);
        const auto* b = std::get_if<gfx::Bitmap>(&r);
        ASSERT_NE(b, nullptr) << describe(r);
        EXPECT_EQ(count.blocks > 0, c.blocksCounted);
        EXPECT_EQ(wrongPixels(c.image, *b), 0u);
    }
}

// A flush after every row, of each kind, at zlib's smallest blocks (memLevel 1, 127 symbols): a
// row ends in a short block and an empty one (none for Z_BLOCK), and an output buffer that fills
// up at a flush repeats the empty one: at times with any buffer, up to 3 times in all with 8 or 9
// bytes, 4 with 7. Rows just over a multiple of 127 bytes cost the most: 32769 bytes take 260
// blocks. A 1 MiB comment has the blocks counted in every file.
TEST_F(PngDecoding, RowsFlushedByEveryKindOfZlibFlushAreAccepted) {
    struct Image {
        const char* name;
        std::uint32_t w, h;
        std::uint8_t depth;
        craft::Colour colour;
        bool interlaced;
    };
    std::mt19937 rng(11);
    for (const Image& im :
         {Image{"rgba16 4096x64", 4096, 64, 16, craft::Rgba, false},
          Image{"rgba16 127x300, rows of 8x127+1", 127, 300, 16, craft::Rgba, false},
          Image{"rgba16 interlaced 4096x24", 4096, 24, 16, craft::Rgba, true},
          Image{"grey 1x3000", 1, 3000, 8, craft::Grey, false}}) {
        std::size_t pixelBytes = craft::rowBytes(1, im.depth, im.colour);
        craft::Bytes samples(pixelBytes * im.w * im.h);
        for (auto& b : samples)
            b = static_cast<std::uint8_t>(rng());
        // Unfiltered rows, by Adam7 pass where interlaced.
        std::vector<craft::Bytes> rows;
        for (int pass = 0; pass < (im.interlaced ? 7 : 1); ++pass) {
            std::uint32_t cols = im.interlaced ? PNG_PASS_COLS(im.w, pass) : im.w;
            std::uint32_t passRows = im.interlaced ? PNG_PASS_ROWS(im.h, pass) : im.h;
            for (std::uint32_t y = 0; cols != 0 && y < passRows; ++y) {
                craft::Bytes row = {0};
                for (std::uint32_t x = 0; x < cols; ++x) {
                    std::size_t ix = im.interlaced ? PNG_COL_FROM_PASS_COL(x, pass) : x;
                    std::size_t iy = im.interlaced ? PNG_ROW_FROM_PASS_ROW(y, pass) : y;
                    auto at = samples.begin() +
                              static_cast<std::ptrdiff_t>((iy * im.w + ix) * pixelBytes);
                    row.insert(row.end(), at, at + static_cast<std::ptrdiff_t>(pixelBytes));
                }
                rows.push_back(std::move(row));
            }
        }
        craft::Bytes want;
        for (std::size_t i = 0; i < samples.size(); i += pixelBytes) {
            if (im.colour == craft::Grey) {
                want.insert(want.end(), {samples[i], samples[i], samples[i], 255});
            } else {
                for (std::size_t c = 0; c < 4; ++c)
                    want.push_back(samples[i + c * (im.depth / 8)]);
            }
        }
        craft::Bytes text(1u << 20, 'x'), comment;
        text[7] = 0;
        craft::chunk(comment, "tEXt", text);
        for (auto [strategy, sname] :
             {std::pair{Z_HUFFMAN_ONLY, "huffman only"}, std::pair{Z_RLE, "rle"},
              std::pair{Z_FILTERED, "filtered"}, std::pair{Z_DEFAULT_STRATEGY, "default"}}) {
            int level = strategy == Z_DEFAULT_STRATEGY ? 1 : 6; // deflate's fast and lazy parsers
            for (auto [flush, fname] :
                 {std::pair{Z_SYNC_FLUSH, "sync"}, std::pair{Z_FULL_FLUSH, "full"},
                  std::pair{Z_PARTIAL_FLUSH, "partial"}, std::pair{Z_BLOCK, "block"}}) {
                for (std::size_t outBuf : {65536, 12, 9, 8, 7}) {
                    if (outBuf < 1000 && rows[0].size() > 2000) continue; // slow, and no worse
                    SCOPED_TRACE(std::string(im.name) + ", " + sname + ", " + fname +
                                 " flush, output buffer " + std::to_string(outBuf));
                    craft::Bytes stream =
                        craft::flushedStream(rows, level, strategy, 1, flush, outBuf);
                    craft::Bytes png = craft::wrap(im.w, im.h, im.depth, im.colour, stream);
                    png[28] = im.interlaced ? 1 : 0;
                    auto crc = crc32(0, png.data() + 12, 17);
                    for (int i = 0; i < 4; ++i)
                        png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
                    png.insert(png.begin() + 33, comment.begin(), comment.end());
                    gfx::PngReadCount count;
                    auto r = gfx::decodePng(png.data(), png.size(), &count);
                    const auto* b = std::get_if<gfx::Bitmap>(&r);
                    ASSERT_NE(b, nullptr) << describe(r);
                    EXPECT_TRUE(b->rgba == want);
                    EXPECT_GE(count.blocks, rows.size());
                }
            }
        }
    }
}

// Chunk headers and CRCs cost libpng no inflate work and do not count against the stream: the
// file size limit bounds how many chunks a file holds. Empty IDAT chunks before the pixels are
// read through, one header and CRC each; in a file over the limit, none are.
TEST_F(PngDecoding, EmptyIdatChunksAreBoundedByTheFileSize) {
    const craft::Bytes stream = craft::pixelStream(8, 8, 8, craft::Rgba);
    craft::Bytes many = craft::emptyChunksThen8x8("IDAT", std::size_t{12} << 20);
    gfx::PngReadCount count;
    auto r = gfx::decodePng(many.data(), many.size(), &count);
    ASSERT_TRUE(std::holds_alternative<gfx::Bitmap>(r)) << describe(r);
    EXPECT_EQ(count.bytes, many.size());
    EXPECT_EQ(count.idatBytes, stream.size());
    craft::Bytes over = craft::emptyChunksThen8x8("IDAT", std::size_t{81} << 20);
    r = gfx::decodePng(over.data(), over.size(), &count);
    EXPECT_EQ(describe(r), "refused: file is too large");
    EXPECT_LE(count.bytes, 8u + 25 + 12 + 12);
}

// A large image is read to its end before it gets its buffer: a fault after the last row is
// found by that first pass, and the file is never read a second time.
TEST_F(PngDecoding, LargeImageBrokenAfterItsPixelsIsRefusedByTheFirstPass) {
    const Bytes whole = craft::image(4096, 4096, 8, craft::Rgba);
    Bytes badEndCrc = whole;
    badEndCrc.back() ^= 1;
    Bytes cutText = craft::cut(whole, 12);
    craft::chunkStart(cutText, "tEXt", 100, {'a', 0, 'b'});
    for (const auto& [name, bytes] :
         std::vector<std::pair<const char*, Bytes>>{{"no IEND", craft::cut(whole, 12)},
                                                    {"IEND with a bad CRC", badEndCrc},
                                                    {"a text chunk cut short", cutText}}) {
        SCOPED_TRACE(name);
        gfx::PngReadCount count;
        auto r = gfx::decodePng(bytes.data(), bytes.size(), &count);
        EXPECT_TRUE(std::holds_alternative<gfx::PngError>(r)) << describe(r);
        EXPECT_LE(count.bytes, bytes.size());
    }
    gfx::PngReadCount count;
    auto r = gfx::decodePng(whole.data(), whole.size(), &count);
    ASSERT_TRUE(std::holds_alternative<gfx::Bitmap>(r)) << describe(r);
    EXPECT_EQ(count.bytes, 2 * whole.size());
}

// A FIFO where a sprite should be is refused at once: opening it does not wait for a writer,
// nor does a FIFO swapped in between a check and the open, which the second part tries many
// times over. A hang guard ends the child if the decoder ever waits.
TEST_F(PngDecoding, FifoInPlaceOfAFileIsRefusedWithoutWaiting) {
    std::string fifo = file("fifo.png"), png = file("swapped.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    writePng(png, rgbaOfSize(4, 4));
    pid_t pid = fork();
    if (pid == 0) {
        ::alarm(60);
        if (!std::holds_alternative<gfx::PngError>(gfx::decodePngFile(fifo))) _exit(1);
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            while (!done)
                ::renameat2(AT_FDCWD, fifo.c_str(), AT_FDCWD, png.c_str(), RENAME_EXCHANGE);
        });
        int decoded = 0;
        for (int i = 0; i < 20000; ++i)
            decoded += std::holds_alternative<gfx::Bitmap>(gfx::decodePngFile(png));
        done = true;
        swapper.join();
        _exit(decoded > 0 ? 0 : 2);
    }
    int ws = 0;
    ASSERT_EQ(waitpid(pid, &ws, 0), pid);
    EXPECT_TRUE(WIFEXITED(ws)) << "the decoder waited on a FIFO";
    EXPECT_EQ(WIFEXITED(ws) ? WEXITSTATUS(ws) : -1, 0);
}

// Decodes the file in a child process whose address space may grow by only `bound` bytes past
// what it holds already; true when the child comes to `verdict`. Free heap the tests before
// left behind would count as room, so the child first gives it back and has every block over
// 128 KiB mapped anew.
bool sameVerdictWithin(std::uint64_t bound, const std::string& path, const std::string& verdict) {
    pid_t pid = fork();
    if (pid == 0) {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        malloc_trim(0);
        std::ifstream status("/proc/self/status");
        std::uint64_t vmKb = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) vmKb = std::strtoull(line.c_str() + 7, nullptr, 10);
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = vmKb * 1024 + bound;
        if (vmKb == 0 || setrlimit(RLIMIT_AS, &lim) != 0) _exit(3);
        _exit(describe(gfx::decodePngFile(path)) == verdict ? 0 : 1);
    }
    int ws = 0;
    return waitpid(pid, &ws, 0) == pid && WIFEXITED(ws) && WEXITSTATUS(ws) == 0;
}

// The memory bound, proven rather than trusted: with 32 MiB to spare, each refused file gets
// the same verdict as without a limit. A whole 4096x4096 image (64 MiB of RGBA) shows that the
// limit bites.
TEST_F(PngDecoding, RefusingAnyFileFitsIn32MiB) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: RLIMIT_AS cannot "
                    "bound it";
#endif
    const std::uint64_t bound = std::uint64_t{32} << 20;
    for (const auto& c : craft::cases()) {
        if (c.sound) continue;
        SCOPED_TRACE(c.name);
        std::string path = file(c.name + ".png");
        ASSERT_TRUE(craft::write(path, c));
        const std::string verdict = describe(gfx::decodePngFile(path));
        EXPECT_TRUE(sameVerdictWithin(bound, path, verdict)) << "without the limit: " << verdict;
        fs::remove(path);
    }
    writePng(file("whole.png"), rgbaOfSize(4096, 4096));
    EXPECT_TRUE(sameVerdictWithin(bound, file("whole.png"), "refused: image too large"));
}

} // namespace
