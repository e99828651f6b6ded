#pragma once

// Hostile and odd PNG files, built byte by byte so each says exactly what it claims. The unit
// tests decode them, the asset tests drop them into a game folder, and `png_cases` writes them
// out for the fuzzer to replay. Large ones are cheap: their pixels compress to almost nothing,
// and the 2 GiB ones are sparse files.

#include <sys/types.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace craft {

using Bytes = std::vector<std::uint8_t>;

inline void put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> s));
}

inline Bytes signature() {
    return {137, 80, 78, 71, 13, 10, 26, 10};
}

// A whole chunk; `crcFlip` spoils its CRC.
inline void chunk(Bytes& out, const char* type, const Bytes& data, std::uint32_t crcFlip = 0) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc) ^ crcFlip);
}

// The start of a chunk that claims `length` bytes; the file ends after `data`.
inline void chunkStart(Bytes& out, const char* type, std::uint32_t length, const Bytes& data) {
    put32(out, length);
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
}

enum Colour : std::uint8_t { Grey = 0, Rgb = 2, Indexed = 3, GreyAlpha = 4, Rgba = 6 };

inline Bytes ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth, Colour colour) {
    Bytes d;
    put32(d, w);
    put32(d, h);
    d.insert(d.end(), {depth, colour, 0, 0, 0});
    return d;
}

inline std::size_t rowBytes(std::uint32_t w, std::uint8_t depth, Colour colour) {
    int channels = colour == Rgb ? 3 : colour == GreyAlpha ? 2 : colour == Rgba ? 4 : 1;
    return (static_cast<std::size_t>(w) * channels * depth + 7) / 8;
}

// The zlib stream of `h` unfiltered rows; every byte of row y is `y & 0xff`.
inline Bytes pixelStream(std::uint32_t w, std::uint32_t h, std::uint8_t depth, Colour colour) {
    std::size_t n = rowBytes(w, depth, colour);
    Bytes row(n + 1), out;
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    std::uint8_t buf[1 << 16];
    for (std::uint32_t y = 0; y < h; ++y) {
        row[0] = 0;
        std::memset(row.data() + 1, static_cast<int>(y & 0xff), n);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = buf;
            z.avail_out = sizeof buf;
            deflate(&z, flush);
            out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

// A sound image whose pixels follow pixelStream; `extra` chunks go between IHDR and IDAT.
inline Bytes image(std::uint32_t w, std::uint32_t h, std::uint8_t depth, Colour colour,
                   const Bytes& extra = {}) {
    Bytes b = signature();
    chunk(b, "IHDR", ihdr(w, h, depth, colour));
    if (colour == Indexed) chunk(b, "PLTE", Bytes(3 * 256, 0x55));
    b.insert(b.end(), extra.begin(), extra.end());
    chunk(b, "IDAT", pixelStream(w, h, depth, colour));
    chunk(b, "IEND", {});
    return b;
}

inline Bytes cut(Bytes b, std::size_t dropped) {
    b.resize(b.size() > dropped ? b.size() - dropped : 0);
    return b;
}

struct Case {
    std::string name;
    Bytes bytes;
    std::uint64_t sparseSize = 0; // when set, the file is grown to this size with zeros
    bool sound = false;           // a decoder must accept it
    std::string why;              // for a refused one, a part of the reason our decoder gives
};

constexpr std::uint64_t kTwoGiB = std::uint64_t{2} << 30;

inline std::vector<Case> cases() {
    std::vector<Case> cs;
    auto add = [&](std::string name, Bytes b, std::string why) {
        bool sound = why.empty();
        cs.push_back({std::move(name), std::move(b), 0, sound, std::move(why)});
    };
    const std::string limit = "exceeds user limit", cutShort = "truncated";

    // Headers that claim far more than the file holds.
    {
        Bytes b = signature();
        chunk(b, "IHDR", ihdr(20000, 20000, 8, Rgba));
        chunk(b, "IDAT", pixelStream(20000, 1, 8, Rgba));
        chunk(b, "IEND", {});
        add("claims-20000x20000", b, limit);
    }
    {
        Bytes b = signature();
        chunk(b, "IHDR", ihdr(640, 524384, 8, Grey));
        chunk(b, "IDAT", pixelStream(640, 1, 8, Grey));
        add("claims-640x524384-grey", b, limit);
    }
    // An ancillary chunk that claims 1.9 GB, and one in an otherwise whole image.
    {
        Bytes b = signature();
        chunk(b, "IHDR", ihdr(1, 1, 8, Rgba));
        chunkStart(b, "sPLT", 1900000000u, {'p', 0, 8});
        add("sPLT-claims-1.9GB", b, "too large");
        Bytes z;
        chunkStart(z, "zTXt", 1900000000u, {'k', 0, 0});
        add("zTXt-claims-1.9GB-before-pixels", image(4, 4, 8, Rgba, z), "too large");
    }
    // Whole images too large to hold; 1-bit grey keeps their bytes few.
    add("sound-20000x20000", image(20000, 20000, 1, Grey), limit);
    // The edges of the size limit, each way.
    add("width-4096", image(4096, 1, 8, Rgba), "");
    add("height-4096", image(1, 4096, 8, Rgba), "");
    add("width-4097", image(4097, 1, 8, Rgba), limit);
    add("height-4097", image(1, 4097, 8, Rgba), limit);
    add("sound-4096x4096", image(4096, 4096, 8, Grey), "");
    // 16-bit samples: the same side takes twice the data, and the data is bounded too.
    add("rgba16-4096x2048", image(4096, 2048, 16, Rgba), "");
    add("rgba16-4096x2049", image(4096, 2049, 16, Rgba), "larger than 64 MiB");
    // Cut near the end: the RGBA would be 64 MiB (checked before allocating) and 16 MiB
    // (decoded directly).
    add("4096x4096-cut-near-end", cut(image(4096, 4096, 8, Rgba), 20), cutShort);
    add("2048x2048-cut-near-end", cut(image(2048, 2048, 8, Rgba), 20), cutShort);
    // Pixel data that goes on after the image is complete.
    {
        Bytes b = signature();
        chunk(b, "IHDR", ihdr(8, 8, 8, Rgba));
        chunk(b, "IDAT", pixelStream(8, 9, 8, Rgba));
        chunk(b, "IEND", {});
        add("more-pixels-than-image", b, "Too much image data");
    }
    // Endless empty chunks, where a reader pays per chunk and not per byte.
    {
        Bytes b = signature();
        chunk(b, "IHDR", ihdr(8, 8, 8, Rgba));
        for (int i = 0; i < 100000; ++i)
            chunk(b, "vrNm", {});
        add("many-empty-chunks", b, cutShort);
    }
    // Sound images with odd or faulty chunks the game has no use for.
    {
        Bytes e;
        chunk(e, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'}, 0x1234);
        add("tEXt-bad-crc", image(8, 8, 8, Rgba, e), "");
        Bytes after = cut(image(8, 8, 8, Rgba), 12);
        after.insert(after.end(), e.begin(), e.end());
        chunk(after, "IEND", {});
        add("tEXt-bad-crc-after-pixels", after, "");
    }
    {
        Bytes e;
        chunk(e, "iCCP", {'x', 0, 0, 1, 2, 3, 4, 5});
        chunk(e, "vrNm", {'a', 'n', 'y'});
        chunk(e, "sPLT", {'p', 0, 8, 1, 2, 3, 4, 0, 0, 1});
        add("garbled-iCCP-sPLT-and-unknown-ancillary", image(8, 8, 8, Rgb, e), "");
    }
    {
        Bytes e;
        chunk(e, "VRNM", {'a', 'n', 'y'});
        add("unknown-critical-chunk", image(8, 8, 8, Rgba, e), "unhandled critical");
    }
    // Files of 2 GiB: zeros, or zeros after a PNG signature.
    cs.push_back({"zeros-2GiB", {}, kTwoGiB, false, "not a PNG"});
    cs.push_back({"signature-then-zeros-2GiB", signature(), kTwoGiB, false, "invalid chunk type"});
    return cs;
}

// Writes the case to `path`; false on any failure.
inline bool write(const std::string& path, const Case& c) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok =
        c.bytes.empty() || std::fwrite(c.bytes.data(), 1, c.bytes.size(), f) == c.bytes.size();
    ok = std::fflush(f) == 0 && ok;
    if (ok && c.sparseSize) ok = ::ftruncate(::fileno(f), static_cast<off_t>(c.sparseSize)) == 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace craft
