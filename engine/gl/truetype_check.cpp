/*
 * Walks the bytes of a font file and returns the first reason to refuse it, or an empty string
 * when there is none. The steps fill and share one Font in a fixed order: the directory gives the
 * tables, the metrics give the glyph count, offset width and line height, and the outlines and
 * character map are then checked against those. A failed check throws Refused, which the public
 * function turns into its result. Reads through Bytes are bounds-checked, so a bad offset ends in
 * a message naming the span it left.
 */
#include "engine/gl/truetype_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A span of the file that every read is checked against.
struct Bytes {
    // The whole file even in a sub-span: sub() moves only `at`. The bytes belong to the caller and
    // must outlive this.
    std::string_view d;
    std::size_t at = 0, size = 0;  // within d
    std::string what;               // for messages: "table 'cmap'"

    // Compares n with the room left instead of adding offset + n, which could wrap. With size 10,
    // offset 8 passes for n = 2 and fails for n = 3.
    void need(std::size_t offset, std::size_t n) const {
        if (offset > size || n > size - offset) throw Refused(what + " is cut short");
    }
    std::uint32_t u8(std::size_t o) const { need(o, 1); return static_cast<unsigned char>(d[at + o]); }
    // Numbers are big-endian: the bytes 0x01 0x02 give 258.
    std::uint32_t u16(std::size_t o) const { need(o, 2); return u8(o) << 8 | u8(o + 1); }
    // Going through 16 bits restores the sign: 0xFFFF becomes -1, the value that marks a compound
    // glyph in read_glyph.
    std::int32_t s16(std::size_t o) const { return static_cast<std::int16_t>(u16(o)); }
    std::uint32_t u32(std::size_t o) const { return u16(o) << 16 | u16(o + 2); }
    Bytes sub(std::size_t offset, std::size_t n, std::string name) const {
        need(offset, n);
        return {d, at + offset, n, std::move(name)};
    }
};

struct Font {
    Bytes file;
    std::map<std::string, Bytes> tables;
    std::uint32_t glyphs = 0, units_per_em = 0;
    std::int32_t line_height = 0;  // ascent - descent, font units
    // The glyph index holds 32-bit byte offsets; otherwise 16-bit ones, stored halved.
    bool long_offsets = false;

    const Bytes& table(const char* tag) const {
        auto it = tables.find(tag);
        if (it == tables.end()) throw Refused(std::string("it has no '") + tag + "' table");
        return it->second;
    }
};

// stb_truetype takes the first entry of each tag; each must lie inside the file.
void read_directory(Font& f) {
    const std::uint32_t version = f.file.u32(0);
    if (version == 0x4F54544F) throw Refused("OpenType CFF outlines are not supported");
    if (version == 0x74746366) throw Refused("font collections are not supported");
    if (version != 0x00010000 && version != 0x74727565) throw Refused("it is not a TrueType font");
    const std::uint32_t count = f.file.u16(4);
    // Checks the 12-byte header and all the 16-byte records at once; 10 tables need 172 bytes. The
    // substr below does not go through Bytes and relies on this.
    f.file.need(12, 16 * static_cast<std::size_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t rec = 12 + 16 * static_cast<std::size_t>(i);
        std::string tag(f.file.d.substr(rec, 4));
        for (char& c : tag)
            if (c < 0x20 || c > 0x7e) c = '?';  // a damaged tag, shown in a message
        const std::uint32_t offset = f.file.u32(rec + 8), length = f.file.u32(rec + 12);
        // A repeated tag is skipped before its span is looked at, so a bad duplicate does not
        // refuse the font.
        if (offset == 0 || f.tables.contains(tag)) continue;  // stb_truetype reads offset 0 as no table
        if (offset > f.file.size || length > f.file.size - offset)
            throw Refused("table '" + tag + "' runs past the end of the file");
        f.tables.emplace(tag, Bytes{f.file.d, offset, length, "table '" + tag + "'"});
    }
}

// Runs before the glyphs and the character map are read, as both need the glyph count set here.
void read_metrics(Font& f) {
    const Bytes& head = f.table("head");
    head.need(0, 54);
    f.units_per_em = head.u16(18);
    if (f.units_per_em < 16 || f.units_per_em > 16384) throw Refused("its units per em are out of range");
    const std::int32_t loc_format = head.s16(50);
    if (loc_format != 0 && loc_format != 1) throw Refused("its glyph index format is unknown");
    f.long_offsets = loc_format == 1;

    const Bytes& maxp = f.table("maxp");
    f.glyphs = maxp.u16(4);
    if (f.glyphs == 0) throw Refused("it has no glyphs");

    const Bytes& hhea = f.table("hhea");
    hhea.need(0, 36);
    // Descent is normally negative, so this adds the two: 1900 and -500 give 2400. read_glyph
    // measures glyph boxes against it.
    f.line_height = hhea.s16(4) - hhea.s16(6);
    if (f.line_height <= 0 || f.line_height > 8 * static_cast<std::int32_t>(f.units_per_em))
        throw Refused("its ascent and descent are out of range");
    const std::uint32_t long_metrics = hhea.u16(34);
    if (long_metrics == 0 || long_metrics > f.glyphs) throw Refused("its count of glyph metrics is out of range");
    // A full metric takes 4 bytes and each glyph after those takes 2: 100 glyphs with 90 full
    // metrics need 360 + 20 = 380. The check above keeps the subtraction from wrapping.
    f.table("hmtx").need(0, 4 * static_cast<std::size_t>(long_metrics) + 2 * static_cast<std::size_t>(f.glyphs - long_metrics));
}

// The glyphs a compound glyph is made of, for the cycle check.
using Parts = std::map<std::uint32_t, std::vector<std::uint32_t>>;

// One glyph's outline exactly as stb_truetype walks it; returns the vertices it allocates.
std::size_t read_glyph(const Font& f, std::uint32_t g, const Bytes& glyph, Parts& parts) {
    const std::int32_t contours = glyph.s16(0);
    const std::int32_t x0 = glyph.s16(2), y0 = glyph.s16(4), x1 = glyph.s16(6), y1 = glyph.s16(8);
    // The box sets the size of the glyph's bitmap: within a few lines of text.
    if (x0 > x1 || y0 > y1 || x1 - x0 > 8 * f.line_height || y1 - y0 > 8 * f.line_height)
        throw Refused("the box of glyph " + std::to_string(g) + " is out of range");
    if (contours > 0) {
        const std::size_t ends = 10, n_ends = static_cast<std::size_t>(contours);
        std::uint32_t prev = 0;
        for (std::size_t k = 0; k < n_ends; ++k) {
            const std::uint32_t e = glyph.u16(ends + 2 * k);
            if (k > 0 && e <= prev) throw Refused("the contours of glyph " + std::to_string(g) + " are out of order");
            prev = e;
        }
        // The ends rise strictly, so the last is the highest point index: ends 3 and 7 mean 8
        // points.
        const std::size_t points = prev + 1;
        // The flags start after the ends, a two-byte instruction length and the instructions: 2
        // contours and 5 instruction bytes give 10 + 4 + 2 + 5 = 21.
        std::size_t p = ends + 2 * n_ends + 2 + glyph.u16(ends + 2 * n_ends);
        std::vector<std::uint8_t> flags(points);
        // Bit 8 says that a count of further points with the same flag follows: flag 9 and then 3
        // cover four points.
        for (std::size_t i = 0, repeat = 0; i < points; ++i) {
            if (repeat == 0) {
                flags[i] = static_cast<std::uint8_t>(glyph.u8(p++));
                if (flags[i] & 8) repeat = glyph.u8(p++);
            } else {
                flags[i] = flags[i - 1];
                --repeat;
            }
        }
        // All x coordinates come before all y ones, hence two passes. A short coordinate takes one
        // byte, an unchanged one none, others two; only their total length matters here.
        for (const auto& [short_bit, same_bit] : {std::pair{2, 16}, std::pair{4, 32}})
            for (std::size_t i = 0; i < points; ++i)
                p += (flags[i] & short_bit) ? 1 : (flags[i] & same_bit) ? 0 : 2;
        glyph.need(0, p);
        // A contour of one point off the curve makes stb_truetype read past its points.
        for (std::size_t k = 0, first = 0; k < n_ends; ++k) {
            const std::size_t last = glyph.u16(ends + 2 * k);
            if (last == first && !(flags[first] & 1))
                throw Refused("glyph " + std::to_string(g) + " has a contour of one point off the curve");
            first = last + 1;
        }
        return points + 2 * n_ends;
    }
    if (contours == -1) {
        std::vector<std::uint32_t>& made_of = parts[g];
        // Part records follow each other while bit 0x20 is set. Each moves c on by at least 6
        // bytes, so a list without an end runs into the bounds check.
        for (std::size_t c = 10;;) {
            const std::uint32_t flags = glyph.u16(c), part = glyph.u16(c + 2);
            if (!(flags & 2)) throw Refused("glyph " + std::to_string(g) + " places a part by its points");
            // Offsets take 4 bytes as words or 2 as bytes, then a scale takes 2, 4, 8 or none:
            // flags 1, 2 and 8 together make a record of 4 + 4 + 2 = 10 bytes.
            c += 4 + ((flags & 1) ? 4 : 2);
            c += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            glyph.need(0, c);
            // A part past the glyph count is left out, since the walk in read_glyphs indexes
            // arrays with one entry per glyph.
            if (part < f.glyphs) made_of.push_back(part);
            if (!(flags & 0x20)) break;
        }
        return 0;
    }
    if (contours < -1) throw Refused("glyph " + std::to_string(g) + " is of an unknown kind");
    return 0;
}

// Every glyph the index names, each inside the glyph table; compound glyphs neither contain
// themselves (stb_truetype would recurse for ever) nor multiply into millions of points.
void read_glyphs(const Font& f) {
    const Bytes& loca = f.table("loca");
    const Bytes& glyf = f.table("glyf");
    // Short offsets count pairs of bytes: a stored 300 is byte 600.
    auto offset = [&](std::uint32_t g) { return f.long_offsets ? loca.u32(4 * g) : 2 * loca.u16(2 * g); };
    std::vector<std::size_t> points(f.glyphs);
    Parts parts;
    for (std::uint32_t g = 0; g < f.glyphs; ++g) {
        // A glyph ends where the next begins, so the index must hold one entry more than there are
        // glyphs.
        const std::size_t a = offset(g), b = offset(g + 1);
        if (b < a || b > glyf.size) throw Refused("the place of glyph " + std::to_string(g) + " is out of range");
        if (a == b) continue;  // an empty glyph
        points[g] = read_glyph(f, g, glyf.sub(a, b - a, "glyph " + std::to_string(g)), parts);
    }
    constexpr std::size_t max_points = 1 << 20;
    // 0 not seen, 1 being walked, 2 done (its points added up).
    std::vector<std::uint8_t> state(f.glyphs);
    // Adds up points depth first. A finished glyph returns its stored total, so a shared part is
    // walked once; meeting a glyph still being walked means a cycle. The lambda takes itself as
    // `self` in order to recurse.
    auto walk = [&](auto& self, std::uint32_t g, int depth) -> std::size_t {
        if (state[g] == 2) return points[g];
        if (state[g] == 1) throw Refused("glyph " + std::to_string(g) + " is made of itself");
        if (depth > 16) throw Refused("glyph " + std::to_string(g) + " is nested too deep");
        state[g] = 1;
        std::size_t total = points[g];
        if (auto it = parts.find(g); it != parts.end())
            for (std::uint32_t part : it->second) total = std::min(max_points + 1, total + self(self, part, depth + 1));
        if (total > max_points) throw Refused("glyph " + std::to_string(g) + " has too many points");
        state[g] = 2;
        return points[g] = total;
    };
    // Simple glyphs need no walk of their own: 65536 points and 32767 contours make at most 131070
    // vertices.
    for (const auto& [g, made_of] : parts) walk(walk, g, 0);
}

// The character map stb_truetype picks (the last Unicode one), and every glyph it can give:
// one past the glyph count is read past the metrics.
void read_character_map(const Font& f) {
    const Bytes& cmap = f.table("cmap");
    const std::uint32_t count = cmap.u16(2);
    std::size_t chosen = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t rec = 4 + 8 * static_cast<std::size_t>(i);
        const std::uint32_t platform = cmap.u16(rec), encoding = cmap.u16(rec + 2);
        if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) chosen = cmap.u32(rec + 4);
    }
    if (chosen == 0) throw Refused("it has no Unicode character map");
    // The min keeps the length from wrapping when the offset lies beyond the table; sub() then
    // refuses the offset.
    const Bytes map = cmap.sub(chosen, cmap.size - std::min(chosen, cmap.size), "the character map");
    // Takes 64 bits because the last glyph of a format 12 group can exceed 32.
    auto glyph = [&](std::uint64_t index) {
        if (index >= f.glyphs) throw Refused("its character map names glyph " + std::to_string(index) + " of " + std::to_string(f.glyphs));
    };
    const std::uint32_t format = map.u16(0);
    if (format == 0) {
        const std::uint32_t bytes = map.u16(2);
        for (std::uint32_t k = 6; k < bytes; ++k) glyph(map.u8(k));
    } else if (format == 6) {
        const std::uint32_t entries = map.u16(8);
        for (std::uint32_t k = 0; k < entries; ++k) glyph(map.u16(10 + 2 * k));
    } else if (format == 4) {
        const std::uint32_t segments = map.u16(6) / 2;
        if (segments == 0) throw Refused("its character map is empty");
        // The binary search follows these fields: they must be the standard ones.
        std::uint32_t k = 0;
        while ((2u << k) <= segments) ++k;
        // k is now log2(segments) rounded down. For 39 segments it is 5, so the fields must read
        // 78, 64, 5 and 14.
        if (map.u16(6) != 2 * segments || map.u16(8) != 2u << k || map.u16(10) != k || map.u16(12) != 2 * segments - (2u << k))
            throw Refused("its character map's search fields are damaged");
        // Four arrays of two bytes per segment, with two spare bytes after the first: 39 segments
        // put them at 14, 94, 172 and 250.
        const std::size_t ends = 14, starts = 16 + 2 * segments, deltas = 16 + 4 * segments, ranges = 16 + 6 * segments;
        for (std::uint32_t s = 0; s < segments; ++s) {
            const std::uint32_t end = map.u16(ends + 2 * s), start = map.u16(starts + 2 * s);
            const std::uint32_t delta = map.u16(deltas + 2 * s), range = map.u16(ranges + 2 * s);
            if (start > end || (s > 0 && end <= map.u16(ends + 2 * s - 2)) || (s + 1 == segments && end != 0xFFFF))
                throw Refused("its character map's ranges are out of order");
            // c is wider than 16 bits, so the loop can step past an end of 0xFFFF and stop.
            for (std::uint32_t c = start; c <= end; ++c)
                glyph(range == 0 ? (c + delta) & 0xFFFF : map.u16(ranges + 2 * s + range + 2 * (c - start)));
        }
    } else if (format == 12 || format == 13) {
        const std::uint32_t groups = map.u32(12);
        map.need(16, 12 * static_cast<std::size_t>(groups));
        for (std::uint32_t k = 0; k < groups; ++k) {
            const std::size_t at = 16 + 12 * static_cast<std::size_t>(k);
            const std::uint32_t start = map.u32(at), end = map.u32(at + 4), first = map.u32(at + 8);
            // at - 8 is the end field of the group before.
            if (start > end || (k > 0 && start <= map.u32(at - 8))) throw Refused("its character map's groups are out of order");
            // Format 12 numbers glyphs upward through a group, so its last is the highest: codes
            // 32 to 126 from glyph 3 reach 97. Format 13 gives the whole group one glyph.
            glyph(format == 12 ? std::uint64_t{first} + (end - start) : first);
        }
    } else {
        throw Refused("its character map format " + std::to_string(format) + " is not supported");
    }
}

}  // namespace

// Only Refused becomes text; another exception, such as a failed allocation, passes to the caller.
std::string truetype_problem(std::string_view data) {
    Font f{{data, 0, data.size(), "the file"}, {}};
    try {
        read_directory(f);
        read_metrics(f);
        read_glyphs(f);
        read_character_map(f);
    } catch (const Refused& e) {
        return e.what();
    }
    return {};
}

}  // namespace engine
