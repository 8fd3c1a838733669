/*
 * Keeps numbered objects and writes them out as a complete PDF file. The finishing steps all work
 * on the same object map and trailer, and serialise() runs none of them itself. The trailer must
 * be filled before unreachable objects are removed, because the search starts there. Renumbering
 * belongs after that removal, since it closes the gaps the removal leaves.
 */
#include "report/object/pdf_document.hpp"

#include <zlib.h>

#include <set>
#include <vector>

#include "report/object/syntax.hpp"

namespace korvane::pdf::report::object {
namespace {

// Calls visit on each reference inside the object, descending into arrays and dictionaries. The
// reference is passed as mutable so renumber() can rewrite it. The target is not followed, so
// cycles between objects cause no endless recursion.
template <typename Visit>
void for_each_reference(Object& object, const Visit& visit) {
  if (auto* ref = std::get_if<Reference>(&object.value)) {
    visit(*ref);
  } else if (auto* array = std::get_if<Array>(&object.value)) {
    for (auto& item : *array) for_each_reference(item, visit);
  } else if (auto* dict = std::get_if<Dictionary>(&object.value)) {
    for (auto& entry : dict->entries()) for_each_reference(entry.value, visit);
  }
}

template <typename Visit>
void for_each_reference(Dictionary& dict, const Visit& visit) {
  for (auto& entry : dict.entries()) for_each_reference(entry.value, visit);
}

template <typename Visit>
void for_each_reference(IndirectObject& object, const Visit& visit) {
  if (auto* direct = std::get_if<Object>(&object)) {
    for_each_reference(*direct, visit);
  } else {
    // Only the dictionary of a stream is searched; its data is opaque bytes.
    for_each_reference(std::get<Stream>(object).dictionary, visit);
  }
}

// compressBound gives the worst-case size, and compress2 replaces it with the real one, to which
// the buffer is cut. An empty result means failure, since even empty input compresses to some
// bytes.
std::string flate(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                           reinterpret_cast<const Bytef*>(data.data()),
                           static_cast<uLong>(data.size()), 9);
  if (rc != Z_OK) return {};
  out.resize(size);
  return out;
}

// Writes the lowest `bytes` bytes of the value: 258 in four bytes becomes 00 00 01 02.
void put_big_endian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

Result<void> write_stream(std::string& out, const Stream& stream) {
  // Length goes into a copy, replacing any value already there, and counts only the data, not the
  // line feeds around it.
  Dictionary dictionary = stream.dictionary;
  dictionary.set("Length", Object(stream.data.size()));
  if (auto r = write_object(out, Object(std::move(dictionary))); !r.ok()) return r;
  out += "\nstream\n";
  out += stream.data;
  out += "\nendstream";
  return {};
}

}  // namespace

Reference PdfDocument::reserve() { return Reference{next_number_++}; }

Reference PdfDocument::add(IndirectObject object) {
  const Reference ref = reserve();
  objects_[ref.number] = std::move(object);
  return ref;
}

void PdfDocument::store(std::uint32_t number, IndirectObject object) {
  objects_[number] = std::move(object);
  // Keeps the counter past the highest stored number, so a later add() cannot overwrite this
  // object.
  if (number >= next_number_) next_number_ = number + 1;
}

const IndirectObject* PdfDocument::get(std::uint32_t number) const {
  const auto it = objects_.find(number);
  return it == objects_.end() ? nullptr : &it->second;
}

void PdfDocument::remove_unreachable() {
  std::set<std::uint32_t> reached;
  std::vector<std::uint32_t> pending;
  const auto visit = [&](Reference& ref) {
    // insert() reports true only for a number not seen before, so each is queued once and cyclic
    // references still end.
    if (reached.insert(ref.number).second) pending.push_back(ref.number);
  };
  for_each_reference(trailer_, visit);
  while (!pending.empty()) {
    const std::uint32_t number = pending.back();
    pending.pop_back();
    if (auto it = objects_.find(number); it != objects_.end()) for_each_reference(it->second, visit);
  }
  // The number counter is left alone, so removed numbers are not handed out again before
  // renumber().
  std::erase_if(objects_, [&](const auto& item) { return !reached.contains(item.first); });
}

void PdfDocument::renumber() {
  std::map<std::uint32_t, std::uint32_t> new_numbers;
  std::uint32_t next = 1;
  // The map iterates by ascending number: objects 2, 5 and 9 become 1, 2 and 3, and next ends at
  // 4. All new numbers must be known before rewriting starts, as an object may refer to a later
  // one.
  for (const auto& item : objects_) new_numbers[item.first] = next++;
  const auto visit = [&](Reference& ref) {
    // A reference to a number that holds no object stays dangling (a PDF null), past the end.
    const auto it = new_numbers.find(ref.number);
    ref.number = it != new_numbers.end() ? it->second : next;
  };
  std::map<std::uint32_t, IndirectObject> renumbered;
  for (auto& [number, object] : objects_) {
    for_each_reference(object, visit);
    renumbered[new_numbers[number]] = std::move(object);
  }
  // The trailer still holds old numbers and needs the same mapping as the objects.
  for_each_reference(trailer_, visit);
  objects_ = std::move(renumbered);
  next_number_ = next;
}

void PdfDocument::compress_streams() {
  for (auto& item : objects_) {
    auto* stream = std::get_if<Stream>(&item.second);
    // A stream with a Filter is already encoded; skipping it also means a second call does not
    // compress again.
    if (stream == nullptr || stream->dictionary.contains("Filter")) continue;
    std::string compressed = flate(stream->data);
    // For 100 bytes of data, 80 compressed bytes are accepted (99 < 100), while 81 are not (100 >=
    // 100).
    if (compressed.empty() || compressed.size() + 19 >= stream->data.size()) continue;
    stream->data = std::move(compressed);
    stream->dictionary.set("Filter", name("FlateDecode"));
  }
}

Result<std::string> PdfDocument::serialise() const {
  std::string out = "%PDF-" + version_ + "\n%\xE2\xE3\xCF\xD3\n";
  // Offsets by object number; the cross-reference stream takes the number after the last.
  const std::uint32_t xref_number = objects_.empty() ? 1 : objects_.rbegin()->first + 1;
  std::vector<std::uint64_t> offsets(xref_number + 1, 0);
  std::vector<bool> in_use(xref_number + 1, false);
  for (const auto& [number, object] : objects_) {
    // Taken before the object header is written, because a cross-reference offset must point at
    // the object's number.
    offsets[number] = out.size();
    in_use[number] = true;
    out += std::to_string(number) + " 0 obj\n";
    Result<void> written = std::holds_alternative<Stream>(object)
                               ? write_stream(out, std::get<Stream>(object))
                               : write_object(out, std::get<Object>(object));
    if (!written.ok()) return fail("object " + std::to_string(number) + ": " + written.error_text());
    out += "\nendobj\n";
  }
  // The cross-reference stream lists itself too, so its offset is recorded before the rows are
  // built.
  offsets[xref_number] = out.size();
  in_use[xref_number] = true;

  // Rows of type (1 byte), offset (4 bytes) and generation (2 bytes).
  std::string rows;
  // With objects 1 to 3, the stream is number 4 and there are five rows of 7 bytes, 35 in all.
  // Numbers without an object get a free row, type 0.
  for (std::uint32_t number = 0; number <= xref_number; ++number) {
    if (in_use[number]) {
      put_big_endian(rows, 1, 1);
      put_big_endian(rows, offsets[number], 4);
      put_big_endian(rows, 0, 2);
    } else {
      put_big_endian(rows, 0, 1);
      put_big_endian(rows, 0, 4);
      put_big_endian(rows, number == 0 ? 65535 : 0, 2);
    }
  }
  // Offsets only grow, so checking the last one covers the four-byte field of every row.
  if (offsets[xref_number] > 0xFFFFFFFFu) return fail("file too large for the cross-reference stream");
  Stream xref;
  xref.dictionary.set("Type", name("XRef"));
  xref.dictionary.set("Size", Object(xref_number + 1));
  xref.dictionary.set("W", Object(Array{Object(1), Object(4), Object(2)}));
  // Other trailer keys are not written to the file.
  for (const auto& entry : trailer_.entries()) {
    if (entry.key == "Root" || entry.key == "Info" || entry.key == "ID") {
      xref.dictionary.set(entry.key, entry.value);
    }
  }
  xref.data = std::move(rows);
  out += std::to_string(xref_number) + " 0 obj\n";
  if (auto r = write_stream(out, xref); !r.ok()) return fail("cross-reference stream: " + r.error_text());
  out += "\nendobj\nstartxref\n" + std::to_string(offsets[xref_number]) + "\n%%EOF\n";
  return out;
}

}  // namespace korvane::pdf::report::object
