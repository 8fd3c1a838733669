/*
 * Turns laid-out pages and fonts into a linked set of PDF objects, then adds or updates the
 * document information. References tie the objects together: trailer to catalog, catalog to page
 * tree, page tree to pages, and pages back to the tree and on to shared resources. set_info reads
 * the current dictionary through find_info, overlays the given fields with set_info_text and
 * stores the result as an indirect object.
 */
#include "report/renderer/assembly.hpp"

#include "report/code_points.hpp"
#include "report/font/font_objects.hpp"

namespace korvane::pdf::report::renderer {
namespace {

using object::Array;
using object::Dictionary;
using object::Object;
using object::Reference;
using object::Stream;
using object::name;

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    // The cast matters where char is signed: byte 0xE2 would be negative there and pass as ASCII.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Writes the mark FE FF, then each 16-bit unit high byte first, as UTF-16BE requires.
std::string utf16be_with_bom(std::string_view utf8) {
  std::string out = "\xFE\xFF";
  const auto push_unit = [&out](unsigned unit) {
    out.push_back(static_cast<char>(unit >> 8));
    out.push_back(static_cast<char>(unit & 0xFF));
  };
  for (const char32_t c : to_code_points(utf8)) {
    if (c < 0x10000) {
      push_unit(static_cast<unsigned>(c));
    } else {
      // Characters above U+FFFF become a surrogate pair. U+1F600 leaves v = 0xF600; its top bits
      // 0x3D give D83D and its low ten bits 0x200 give DE00.
      const unsigned v = static_cast<unsigned>(c) - 0x10000;
      push_unit(0xD800 + (v >> 10));
      push_unit(0xDC00 + (v & 0x3FF));
    }
  }
  return out;
}

}  // namespace

PdfResult<object::PdfDocument> assemble_document(const std::vector<Page>& pages,
                                                 const std::vector<font::ReportFont>& fonts) {
  object::PdfDocument document("1.5");
  // Each page needs its parent's number before the tree can be written, since the tree lists the
  // pages. The number is reserved here and filled by store() below.
  const Reference page_tree = document.reserve();
  Dictionary font_resources = font::write_font_objects(fonts, document);
  Dictionary resources;
  resources.set("Font", std::move(font_resources));
  const Reference resources_ref = document.add(Object(std::move(resources)));

  Array kids;
  for (const auto& page : pages) {
    auto content = object::encode_operations(page);
    // One page that cannot be encoded, for instance because of an infinite operand, fails the
    // whole document.
    if (!content.ok()) return PdfCoreError::backend(content.error_text());
    const Reference content_ref = document.add(Stream{Dictionary{}, std::move(*content)});
    Dictionary page_dictionary;
    page_dictionary.set("Type", name("Page"));
    page_dictionary.set("Parent", page_tree);
    page_dictionary.set("MediaBox", Object(Array{Object(0), Object(0), Object(kPageWidth), Object(kPageHeight)}));
    page_dictionary.set("Resources", resources_ref);
    page_dictionary.set("Contents", content_ref);
    kids.push_back(document.add(Object(std::move(page_dictionary))));
  }

  Dictionary tree;
  tree.set("Type", name("Pages"));
  // Read before kids is moved from, after which its size can no longer be relied on.
  const std::size_t count = kids.size();
  tree.set("Kids", Object(std::move(kids)));
  tree.set("Count", Object(count));
  document.store(page_tree.number, Object(std::move(tree)));

  Dictionary catalog;
  catalog.set("Type", name("Catalog"));
  catalog.set("Pages", page_tree);
  document.trailer().set("Root", document.add(Object(std::move(catalog))));
  return document;
}

PdfResult<std::optional<Dictionary>> find_info(const object::PdfDocument& document) {
  const Object* info = document.trailer().get("Info");
  if (info == nullptr) return std::optional<Dictionary>();
  if (const auto* direct = info->as<Dictionary>()) return std::optional<Dictionary>(*direct);
  const auto* ref = info->as<Reference>();
  // An Info entry that is neither a dictionary nor a reference counts as absent, not as an error.
  if (ref == nullptr) return std::optional<Dictionary>();
  const object::IndirectObject* target = document.get(ref->number);
  const Object* target_object = target != nullptr ? std::get_if<Object>(target) : nullptr;
  const Dictionary* dictionary = target_object != nullptr ? target_object->as<Dictionary>() : nullptr;
  // A reference is held to more: a missing target, a stream or an object of another type gives an
  // error.
  if (dictionary == nullptr) {
    return PdfCoreError::backend("Info object " + std::to_string(ref->number) + " is not a dictionary");
  }
  return std::optional<Dictionary>(*dictionary);
}

void set_info_text(Dictionary& dictionary, std::string_view key, const std::optional<std::string>& value) {
  if (!value) return;
  if (is_ascii(*value)) {
    dictionary.set(key, object::LiteralString{*value});
  } else {
    dictionary.set(key, object::HexString{utf16be_with_bom(*value)});
  }
}

PdfResult<void> set_info(object::PdfDocument& document, const DocumentInfo& info) {
  auto existing = find_info(document);
  if (!existing.ok()) return existing.error();
  // Works on a copy, so entries the caller does not supply keep their old values.
  Dictionary dictionary = existing->value_or(Dictionary{});
  set_info_text(dictionary, "Title", info.title);
  set_info_text(dictionary, "Author", info.author);
  set_info_text(dictionary, "Subject", info.subject);
  set_info_text(dictionary, "Creator", info.creator);
  set_info_text(dictionary, "Producer", info.producer);
  set_info_text(dictionary, "CreationDate", info.creation_date);
  set_info_text(dictionary, "ModDate", info.mod_date);

  const Object* current = document.trailer().get("Info");
  const Reference* current_ref = current != nullptr ? current->as<Reference>() : nullptr;
  // A referenced dictionary is replaced under its own number, so other references to it still
  // hold. A direct or absent one gets the next number, and the trailer then refers to it.
  const std::uint32_t number = current_ref != nullptr ? current_ref->number : document.next_number();
  document.store(number, Object(std::move(dictionary)));
  document.trailer().set("Info", Reference{number});
  return {};
}

}  // namespace korvane::pdf::report::renderer
