#include "Png.hpp"
#include "Render.hpp"
#include "png_craft.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
// never changed our pixels; an extreme gamma shows it.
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
