/*
 * Walks a CFF table just far enough to learn which CID each glyph has. The path is header, Name
 * INDEX, Top DICT INDEX, then the DICT's offsets to the CharStrings, which give the glyph count,
 * and to the charset, which gives the CIDs. Offsets in the DICT count from the start of the table,
 * so one reader over the whole table serves every step. A structure that does not fit the bytes
 * ends the walk with an empty result.
 */
#include "report/font/cff_charset.hpp"

#include <map>

namespace korvane::pdf::report::font {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> s) : s_(s) {}
  bool has(std::size_t offset, std::size_t count) const {
    // Subtracting instead of adding offset and count keeps a huge offset from wrapping round and
    // passing the test.
    return offset <= s_.size() && count <= s_.size() - offset;
  }
  // Big-endian and unchecked: callers must have confirmed the range with `has` first.
  std::uint32_t uint(std::size_t offset, std::size_t size) const {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v = (v << 8) | s_[offset + i];
    return v;
  }
  std::span<const std::uint8_t> bytes() const { return s_; }

 private:
  std::span<const std::uint8_t> s_;
};

struct Index {
  std::size_t count = 0;
  std::vector<std::span<const std::uint8_t>> items;
  std::size_t end = 0;  // offset just past the INDEX
};

std::optional<Index> read_index(const Reader& r, std::size_t at) {
  if (!r.has(at, 2)) return std::nullopt;
  Index index;
  index.count = r.uint(at, 2);
  if (index.count == 0) {
    // An empty INDEX is the count alone, with no offset size or offsets after it.
    index.end = at + 2;
    return index;
  }
  if (!r.has(at + 2, 1)) return std::nullopt;
  const std::size_t off_size = r.uint(at + 2, 1);
  if (off_size < 1 || off_size > 4) return std::nullopt;
  const std::size_t offsets = at + 3;
  if (!r.has(offsets, (index.count + 1) * off_size)) return std::nullopt;
  // An INDEX at 10 with one item and one-byte offsets has them at 13 and 14, so data is 14;
  // offsets 1 and 5 then give bytes 15 to 18 and an end of 19.
  const std::size_t data = offsets + (index.count + 1) * off_size - 1;  // offsets count from 1
  for (std::size_t i = 0; i <= index.count; ++i) {
    const std::size_t from = r.uint(offsets + i * off_size, off_size);
    if (i > 0) {
      const std::size_t prev = r.uint(offsets + (i - 1) * off_size, off_size);
      // Offsets may not decrease, or the unsigned length below would wrap to a huge value.
      if (from < prev || !r.has(data + prev, from - prev)) return std::nullopt;
      index.items.push_back(r.bytes().subspan(data + prev, from - prev));
    }
    index.end = data + from;
  }
  return index;
}

// Top DICT operators (12 x as 1200 + x) with their operands; reals are skipped.
std::optional<std::map<int, std::vector<std::int32_t>>> read_dict(std::span<const std::uint8_t> d) {
  // Operands come before their operator, so they pile up until one claims them. A repeated
  // operator replaces its earlier entry.
  std::map<int, std::vector<std::int32_t>> ops;
  std::vector<std::int32_t> operands;
  std::size_t i = 0;
  const auto need = [&](std::size_t n) { return i + n <= d.size(); };
  while (i < d.size()) {
    const int b0 = d[i];
    if (b0 <= 21) {
      int op = b0;
      ++i;
      if (b0 == 12) {
        if (!need(1)) return std::nullopt;
        op = 1200 + d[i++];
      }
      ops[op] = std::move(operands);
      operands.clear();
    } else if (b0 == 28) {
      if (!need(3)) return std::nullopt;
      operands.push_back(static_cast<std::int16_t>((d[i + 1] << 8) | d[i + 2]));
      i += 3;
    } else if (b0 == 29) {
      if (!need(5)) return std::nullopt;
      operands.push_back(static_cast<std::int32_t>((std::uint32_t(d[i + 1]) << 24) | (d[i + 2] << 16) |
                                                   (d[i + 3] << 8) | d[i + 4]));
      i += 5;
    } else if (b0 == 30) {
      ++i;  // a real: nibbles up to the 0xF terminator
      while (true) {
        if (!need(1)) return std::nullopt;
        const int b = d[i++];
        if ((b & 0x0F) == 0x0F || (b >> 4) == 0x0F) break;
      }
      // The placeholder keeps the operand count right, which callers check.
      operands.push_back(0);
    } else if (b0 >= 32 && b0 <= 246) {
      // One byte covers -107 (32) to 107 (246); the two-byte forms below carry on from 108 to 1131
      // and from -108 to -1131.
      operands.push_back(b0 - 139);
      ++i;
    } else if (b0 >= 247 && b0 <= 250) {
      if (!need(2)) return std::nullopt;
      operands.push_back((b0 - 247) * 256 + d[i + 1] + 108);
      i += 2;
    } else if (b0 >= 251 && b0 <= 254) {
      if (!need(2)) return std::nullopt;
      operands.push_back(-(b0 - 251) * 256 - d[i + 1] - 108);
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return ops;
}

}  // namespace

std::optional<std::vector<std::uint16_t>> cff_glyph_cids(std::span<const std::uint8_t> cff) {
  const Reader r(cff);
  if (!r.has(0, 4)) return std::nullopt;
  // Byte 2 of the header is the header's own size, which is where the Name INDEX starts.
  const auto names = read_index(r, r.uint(2, 1));
  if (!names) return std::nullopt;
  const auto top = read_index(r, names->end);
  if (!top || top->items.empty()) return std::nullopt;
  const auto dict = read_dict(top->items.front());
  if (!dict) return std::nullopt;

  // Operator 17 holds the CharStrings offset; that INDEX has one item per glyph.
  const auto charstrings = dict->find(17);
  if (charstrings == dict->end() || charstrings->second.size() != 1 || charstrings->second[0] < 0) {
    return std::nullopt;
  }
  const auto glyphs = read_index(r, static_cast<std::size_t>(charstrings->second[0]));
  if (!glyphs || glyphs->count == 0) return std::nullopt;
  const std::size_t glyph_count = glyphs->count;

  std::vector<std::uint16_t> cids(glyph_count);
  const bool cid_keyed = dict->contains(1230);  // ROS
  const auto charset = dict->find(15);
  // Without ROS the program is name-keyed, so each glyph id stands for itself.
  if (!cid_keyed) {
    for (std::size_t g = 0; g < glyph_count; ++g) cids[g] = static_cast<std::uint16_t>(g);
    return cids;
  }
  // Values 0 to 2 select predefined charsets and are not offsets.
  if (charset == dict->end() || charset->second.size() != 1 || charset->second[0] <= 2) {
    return std::nullopt;  // a CID-keyed program needs its own charset
  }
  std::size_t at = static_cast<std::size_t>(charset->second[0]);
  if (!r.has(at, 1)) return std::nullopt;
  const std::uint32_t format = r.uint(at++, 1);
  std::size_t g = 1;  // glyph 0 is .notdef, CID 0
  if (format == 0) {
    if (!r.has(at, 2 * (glyph_count - 1))) return std::nullopt;
    for (; g < glyph_count; ++g) cids[g] = static_cast<std::uint16_t>(r.uint(at + 2 * (g - 1), 2));
  } else if (format == 1 || format == 2) {
    const std::size_t left_size = format == 1 ? 1 : 2;
    while (g < glyph_count) {
      if (!r.has(at, 2 + left_size)) return std::nullopt;
      const std::uint32_t first = r.uint(at, 2);
      const std::uint32_t left = r.uint(at + 2, left_size);
      at += 2 + left_size;
      // A range of first 5 and left 2 gives CIDs 5, 6 and 7. The glyph count also bounds the loop,
      // so a last range that is too long cannot write past the vector.
      for (std::uint32_t k = 0; k <= left && g < glyph_count; ++k, ++g) {
        cids[g] = static_cast<std::uint16_t>(first + k);
      }
    }
  } else {
    return std::nullopt;
  }
  return cids;
}

}  // namespace korvane::pdf::report::font
