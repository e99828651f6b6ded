#pragma once

// Hostile and odd PNG files, built byte by byte so each says exactly what it claims. The unit
// tests decode them, the asset tests drop them into a game folder, and `png_cases` writes them
// out for the fuzzer to replay. Large ones are cheap: their pixels compress to almost nothing,
// and the 2 GiB ones are sparse files.

#include <sys/types.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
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

// Deflates what `z` holds as input into `out`, with the given flush.
inline void deflateInto(z_stream& z, Bytes& out, int flush) {
    std::uint8_t buf[1 << 16];
    do {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        deflate(&z, flush);
        out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
    } while (z.avail_out == 0);
}

// The zlib stream of `h` unfiltered rows; every byte of row y is `y & 0xff`.
inline Bytes pixelStream(std::uint32_t w, std::uint32_t h, std::uint8_t depth, Colour colour) {
    std::size_t n = rowBytes(w, depth, colour);
    Bytes row(n + 1), out;
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    for (std::uint32_t y = 0; y < h; ++y) {
        row[0] = 0;
        std::memset(row.data() + 1, static_cast<int>(y & 0xff), n);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        deflateInto(z, out, flush);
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

// ---------------------------------------------------------------- deflate streams that cost more
// than their image: built from repeated pieces, so even a gigabyte of zeros takes no time.

// One non-final deflate block of `zeros` zero bytes that ends on a byte boundary. Its matches
// only reach back over zeros, so it may follow any zeros, itself included.
inline Bytes zeroBlock(std::size_t zeros) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    Bytes in(zeros, 0), out(deflateBound(&z, static_cast<uLong>(zeros)) + 16);
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// Writes bits least significant first, as deflate does.
struct BitWriter {
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0;
    void put(std::uint32_t v, int n) {
        acc |= v << bits;
        bits += n;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
};

// An empty dynamic-Huffman block (90 bits): it makes the inflater build its code tables and
// gives no output.
inline void emptyDynamicBlock(BitWriter& w) {
    w.put(0b100, 3); // not final, dynamic codes
    w.put(0, 5);     // 257 literal/length codes
    w.put(0, 5);     // 1 distance code
    w.put(14, 4);    // 18 code length code lengths, in the format's order 16 17 18 0 8 7 ... 2 14 1
    for (int k = 0; k < 18; ++k)
        w.put(k == 2 || k == 17 ? 1 : 0, 3); // symbols 18 and 1 get one bit each
    w.put(1, 1);                             // 18: 138 zero lengths
    w.put(127, 7);
    w.put(1, 1); // 18: 118 zero lengths, up to the end-of-block symbol
    w.put(107, 7);
    w.put(0, 1); // 1: the end-of-block symbol is the only literal/length code
    w.put(0, 1); // 1: one distance code
    w.put(0, 1); // the block's only symbol: end of block
}

// Eight empty dynamic-Huffman blocks, which end on a byte boundary.
inline Bytes emptyBlocks8() {
    BitWriter w;
    for (int i = 0; i < 8; ++i)
        emptyDynamicBlock(w);
    return w.out;
}

// Each kind of empty block walks differently through inflate: code tables built, the fixed
// tables, a length and its complement.
enum class Empty { Dynamic, Fixed, Stored };

// `n` empty non-final blocks of a kind, from a byte boundary to one: a stored kind needs none,
// the others end with one more, stored, block that pads to the boundary.
inline Bytes emptyBlocks(Empty kind, std::size_t n) {
    BitWriter w;
    for (std::size_t i = 0; i < n; ++i) {
        if (kind == Empty::Dynamic) emptyDynamicBlock(w);
        if (kind == Empty::Fixed) w.put(0b010, 10); // not final, fixed codes; end of block
        if (kind == Empty::Stored) w.out.insert(w.out.end(), {0x00, 0x00, 0x00, 0xff, 0xff});
    }
    if (kind != Empty::Stored) {
        w.put(0, 3);
        if (w.bits) w.put(0, 8 - w.bits);
        w.out.insert(w.out.end(), {0x00, 0x00, 0xff, 0xff});
    }
    return w.out;
}

// Repeats `unit` until `bytes` are reached (at least once).
inline void repeatTo(Bytes& out, const Bytes& unit, std::size_t bytes) {
    std::size_t end = out.size() + bytes;
    do
        out.insert(out.end(), unit.begin(), unit.end());
    while (out.size() < end);
}

inline void putAdler(Bytes& out, std::uint32_t adler) {
    put32(out, adler);
}

// An empty final block with fixed codes, then the checksum.
inline void finishStream(Bytes& out, std::uint32_t adler) {
    out.insert(out.end(), {0x03, 0x00});
    putAdler(out, adler);
}

// A zlib stream of about `bytes` bytes holding a thousand times as many zeros.
inline Bytes zeroStream(std::size_t bytes) {
    const std::size_t unit = std::size_t{1} << 20;
    Bytes block = zeroBlock(unit), out = {0x78, 0xda};
    std::uint64_t zeros = 0;
    do {
        out.insert(out.end(), block.begin(), block.end());
        zeros += unit;
    } while (out.size() + block.size() <= bytes);
    finishStream(out, static_cast<std::uint32_t>(zeros % 65521) << 16 | 1);
    return out;
}

// The zlib stream of `rows` (raw, each with its filter byte), with `pad` (whole empty blocks
// from a byte boundary to one) before the first row, or between every two rows when `between`
// is set; then each row ends with a sync flush, which ends its block and adds an empty one.
inline Bytes paddedStream(const std::vector<Bytes>& rows, const Bytes& pad, bool between) {
    Bytes out = {0x78, 0x01};
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    uLong adler = adler32(0, nullptr, 0);
    if (!between) out.insert(out.end(), pad.begin(), pad.end());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (between && y > 0) out.insert(out.end(), pad.begin(), pad.end());
        adler = adler32(adler, rows[y].data(), static_cast<uInt>(rows[y].size()));
        z.next_in = const_cast<std::uint8_t*>(rows[y].data());
        z.avail_in = static_cast<uInt>(rows[y].size());
        int flush = y + 1 == rows.size() ? Z_FINISH : between ? Z_SYNC_FLUSH : Z_NO_FLUSH;
        deflateInto(z, out, flush);
    }
    deflateEnd(&z);
    putAdler(out, static_cast<std::uint32_t>(adler));
    return out;
}

// The same with about `emptyBytes` of empty dynamic blocks.
inline Bytes paddedStream(const std::vector<Bytes>& rows, std::size_t emptyBytes, bool between) {
    Bytes pad;
    if (emptyBytes) {
        repeatTo(pad, emptyBlocks8(), emptyBytes);
        // An empty stored block puts the stream back on a byte boundary.
        pad.insert(pad.end(), {0x00, 0x00, 0x00, 0xff, 0xff});
    }
    return paddedStream(rows, pad, between);
}

// The rows of pixelStream's image, filter bytes included.
inline std::vector<Bytes> pixelRows(std::uint32_t w, std::uint32_t h, std::uint8_t depth,
                                    Colour colour) {
    std::vector<Bytes> rows;
    for (std::uint32_t y = 0; y < h; ++y) {
        Bytes row(rowBytes(w, depth, colour) + 1, static_cast<std::uint8_t>(y & 0xff));
        row[0] = 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

// A PNG of the given header around `stream`, in IDAT chunks of at most `idatSize` bytes (by
// default just under 1 MiB, which no chunk length limit refuses).
inline Bytes wrap(std::uint32_t w, std::uint32_t h, std::uint8_t depth, Colour colour,
                  const Bytes& stream, std::size_t idatSize = 1000000) {
    Bytes b = signature();
    chunk(b, "IHDR", ihdr(w, h, depth, colour));
    for (std::size_t at = 0; at < stream.size(); at += idatSize) {
        std::size_t n = std::min(idatSize, stream.size() - at);
        chunk(b, "IDAT",
              Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                    stream.begin() + static_cast<std::ptrdiff_t>(at + n)));
    }
    chunk(b, "IEND", {});
    return b;
}

// The same PNG with its IDAT data cut anew into chunks of `size` bytes, as chunk-size optimisers
// do: the deflate stream is unchanged.
inline Bytes rechunk(const Bytes& png, std::size_t size) {
    Bytes out(png.begin(), png.begin() + 8), stream;
    bool written = false;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::size_t n = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                        (std::size_t{png[at + 2]} << 8) | png[at + 3];
        auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
        bool idat = std::memcmp(&png[at + 4], "IDAT", 4) == 0;
        if (idat) {
            stream.insert(stream.end(), data, data + static_cast<std::ptrdiff_t>(n));
        } else {
            for (std::size_t k = 0; !written && k < stream.size(); k += size)
                chunk(out, "IDAT",
                      Bytes(stream.begin() + static_cast<std::ptrdiff_t>(k),
                            stream.begin() +
                                static_cast<std::ptrdiff_t>(std::min(k + size, stream.size()))));
            written = written || !stream.empty();
            out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at),
                       data + static_cast<std::ptrdiff_t>(n + 4));
        }
        at += 12 + n;
    }
    return out;
}

// The zlib stream of `rows` as libpng writes it with a flush after every row and an output buffer
// of `outBuf` bytes, with a flush of any kind: each row goes to deflate without one, then the
// flush is asked for on its own, and the last row ends the stream instead. A full buffer is
// written out and, within a flush, deflate is called again with it (each such call may add
// another empty block).
inline Bytes flushedStream(const std::vector<Bytes>& rows, int level, int strategy, int memLevel,
                           int flush, std::size_t outBuf) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 15, memLevel, strategy);
    Bytes out, buf(outBuf);
    z.next_out = buf.data();
    z.avail_out = static_cast<uInt>(buf.size());
    auto compress = [&](const std::uint8_t* in, std::size_t n, int f) {
        z.next_in = const_cast<std::uint8_t*>(in);
        z.avail_in = static_cast<uInt>(n);
        for (;;) {
            int r = deflate(&z, f);
            if (z.avail_out == 0) {
                out.insert(out.end(), buf.begin(), buf.end());
                z.next_out = buf.data();
                z.avail_out = static_cast<uInt>(buf.size());
                if (r == Z_OK && f != Z_NO_FLUSH) continue;
            }
            if (r != Z_OK || z.avail_in == 0) return;
        }
    };
    for (std::size_t y = 0; y < rows.size(); ++y) {
        compress(rows[y].data(), rows[y].size(), Z_NO_FLUSH);
        if (y + 1 < rows.size() && flush != Z_NO_FLUSH) compress(nullptr, 0, flush);
    }
    compress(nullptr, 0, Z_FINISH);
    out.insert(out.end(), buf.begin(), buf.end() - static_cast<std::ptrdiff_t>(z.avail_out));
    deflateEnd(&z);
    return out;
}

// A sound 8x8 image whose pixels follow up to `bytes` of empty chunks of a type: IDAT ones cost
// libpng a chunk header and a CRC each and the stream nothing, as skipped ones do.
inline Bytes emptyChunksThen8x8(const char* type, std::size_t bytes) {
    Bytes b = signature();
    chunk(b, "IHDR", ihdr(8, 8, 8, Rgba));
    Bytes empty;
    chunk(empty, type, {});
    repeatTo(b, empty, bytes - 200);
    chunk(b, "IDAT", pixelStream(8, 8, 8, Rgba));
    chunk(b, "IEND", {});
    return b;
}

// The files whose deflate stream costs more than their image, at a size: `mib` is the size of
// the file in MiB (at least 1). Each stays refused, or loaded where sound, at any size.
struct Costly {
    std::string name;
    Bytes bytes;
    bool sound;
};

inline std::vector<Costly> costly(std::uint32_t mib) {
    const std::size_t bytes = std::size_t{mib} << 20;
    const std::string at = "-" + std::to_string(mib) + "MiB";
    std::vector<Costly> cs;
    Bytes bomb = zeroStream(bytes - 1024);
    cs.push_back({"zero-bomb-8x8" + at, wrap(8, 8, 8, Rgba, bomb), false});
    cs.push_back({"zero-bomb-4096x4096" + at, wrap(4096, 4096, 8, Rgba, bomb), false});
    cs.push_back({"zero-bomb-8x8-64KiB-IDATs" + at, wrap(8, 8, 8, Rgba, bomb, 65536), false});
    bomb = {};
    cs.push_back({"empty-blocks-then-8x8" + at,
                  wrap(8, 8, 8, Rgba, paddedStream(pixelRows(8, 8, 8, Rgba), bytes, false)),
                  false});
    // The largest image behind 3/4 of the file size in empty blocks.
    cs.push_back({"empty-blocks-then-4096x4096" + at,
                  wrap(4096, 4096, 8, Rgba,
                       paddedStream(pixelRows(4096, 4096, 8, Rgba), bytes / 4 * 3, false)),
                  false});
    return cs;
}

// The largest image with `perRow` bytes of empty blocks between every two rows: as much as a
// bound on the stream by the size of the rows read so far lets through.
inline Bytes emptyBlocksBetweenRows(std::size_t perRow) {
    return wrap(4096, 4096, 8, Rgba, paddedStream(pixelRows(4096, 4096, 8, Rgba), perRow, true));
}

// A square RGBA image with `blocks` empty blocks of a kind between every two rows.
inline Bytes emptyBlocksBetweenRows(std::uint32_t side, Empty kind, std::size_t blocks) {
    return wrap(side, side, 8, Rgba,
                paddedStream(pixelRows(side, side, 8, Rgba), emptyBlocks(kind, blocks), true));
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
    // Deflate streams that cost far more than their image: refused before they are inflated.
    for (auto& c : costly(1)) {
        // Over 1 MiB, empty blocks are counted before their bytes are.
        std::string why = c.name.find("bomb") != std::string::npos ? "goes on after the image"
                                                                   : "more deflate blocks";
        add(c.name, std::move(c.bytes), why);
    }
    // Empty blocks of each kind between the rows, as many bytes as the bound on bytes lets
    // through: refused by their count at the first row, in a file just over 1 MiB.
    add("empty-dynamic-blocks-between-rows-1024x1024",
        emptyBlocksBetweenRows(1024, Empty::Dynamic, 100), "more deflate blocks");
    add("empty-fixed-blocks-between-rows-1024x1024",
        emptyBlocksBetweenRows(1024, Empty::Fixed, 880), "more deflate blocks");
    add("empty-stored-blocks-between-rows-1024x1024",
        emptyBlocksBetweenRows(1024, Empty::Stored, 220), "more deflate blocks");
    // The largest image whose only fault lies after its pixels: the first pass, which reads to
    // the end, finds it before the 64 MiB of RGBA are given.
    add("4096x4096-without-IEND", cut(image(4096, 4096, 8, Rgba), 12), cutShort);
    // A skipped chunk over 1 MiB (a large comment or colour profile) in a sound image.
    {
        Bytes e;
        Bytes text(3u << 20, 'x');
        text[7] = 0;
        chunk(e, "tEXt", text);
        add("tEXt-3MiB", image(8, 8, 8, Rgba, e), "");
    }
    // An unknown critical chunk after the pixels.
    {
        Bytes after = cut(image(8, 8, 8, Rgba), 12);
        chunk(after, "VRNM", {'a', 'n', 'y'});
        chunk(after, "IEND", {});
        add("unknown-critical-chunk-after-pixels", after, "unhandled critical");
    }
    // Files of 2 GiB: zeros, or zeros after a PNG signature.
    cs.push_back({"zeros-2GiB", {}, kTwoGiB, false, "not a PNG"});
    cs.push_back({"signature-then-zeros-2GiB", signature(), kTwoGiB, false, "invalid chunk type"});
    // A sound image in a file over the 80 MiB limit: the limit is the file's, not the image's.
    cs.push_back({"sound-8x8-in-81MiB", image(8, 8, 8, Rgba), std::uint64_t{81} << 20, false,
                  "file is too large"});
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
