/*
 * Writes a session as a JSON envelope and opens such files again. Reading goes from file to text,
 * and the text is tried first as a typed envelope, then as plain JSON of which only a manifest is
 * kept. The second attempt also supplies the error text when the first fails. Both successful
 * paths end in finish, so an opened session carries findings from the given diagnosis and not the
 * stored ones. The key names in the field table and in write_archive have to change together.
 */
#include "domain/session_archive/session_archive.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <system_error>

#include "common/base64.hpp"
#include "common/unicode_whitespace.hpp"
#include "common/utf8.hpp"
#include "domain/metadata_keys.hpp"
#include "domain/session_json.hpp"
#include "json/record.hpp"

namespace korvane::domain::session_archive {

namespace {

struct KvsessionEnvelope {
  std::uint32_t version = 0;
  std::string product;
  std::string product_version;
  std::string created_at;
  std::string session_id;
  StreamSession session;
  std::optional<std::string> annex_b_base64;
};

using json::field;

// The names must equal the keys write_archive writes. The number in the text of kEnvelope is not
// computed from this table, so adding or removing an entry means changing it there too.
constexpr std::array kEnvelopeFields = {
    field<&KvsessionEnvelope::version>("version"),
    field<&KvsessionEnvelope::product>("product"),
    field<&KvsessionEnvelope::product_version>("productVersion"),
    field<&KvsessionEnvelope::created_at>("createdAt"),
    field<&KvsessionEnvelope::session_id>("sessionId"),
    field<&KvsessionEnvelope::session>("session"),
    field<&KvsessionEnvelope::annex_b_base64>("annexBB64", /*trailing=*/true),
};
constexpr json::RecordSpec kEnvelope{"struct KvsessionEnvelope", "struct KvsessionEnvelope with 7 elements",
                                     kEnvelopeFields};

constexpr std::string_view kLegacyTransport = "Legacy v1 .kvsession";
constexpr std::string_view kLegacySessionId = "legacy-session";
constexpr std::string_view kFallbackFileName = "session.kvsession";
constexpr std::string_view kNotAnArchive = "file is not a valid Korvane .kvsession archive";

StreamSession finish(StreamSession session, const Diagnose& diagnose) {
  session.findings = diagnose(session);
  return session;
}

// Judges an envelope that has already parsed. An error here is final: the legacy fallback is not
// tried. The product is checked first, so a foreign file is reported by its product whatever its
// version. Versions up to kFormatVersion pass, so 2 opens and 3 is refused.
Result<StreamSession> open_envelope(KvsessionEnvelope envelope, const Diagnose& diagnose) {
  if (envelope.product != kProduct) return fail("unsupported .kvsession product '" + envelope.product + "'");
  if (envelope.version > kFormatVersion) {
    return fail("unsupported .kvsession version " + std::to_string(envelope.version));
  }
  StreamSession session = std::move(envelope.session);
  if (envelope.annex_b_base64) {
    // Whitespace around the Base64 text is removed before decoding. If the member is absent, this
    // whole step is skipped and no note is written.
    auto bytes = common::decode_padded(common::trim_unicode_whitespace(*envelope.annex_b_base64));
    if (bytes.ok()) {
      session.annex_b = std::move(*bytes);
    } else {
      // The session still opens; the note tells a later raw export why it has no bitstream.
      session.metadata.insert_or_assign(metadata_keys::kAnnexBDropped, std::string(kAnnexBDroppedValue));
    }
  }
  return finish(std::move(session), diagnose);
}

// What the fallback needs of a document that is not a typed envelope: whether it is JSON
// at all, and the legacy manifest's product and session id. Repeated keys: the last wins.
struct LegacyManifest {
  // Set only when the manifest is a JSON object, so a manifest that is a string or number counts
  // as absent.
  bool present = false;
  std::optional<std::string> product;
  std::optional<std::string> session_id;
};

// A value that is not a string clears what an earlier key stored: after "product":"korvane" and
// then "product":5 there is no product. Returns false only when the reader fails, not for a wrong
// type.
bool read_optional_string_member(json::Reader& r, std::optional<std::string>& out) {
  if (r.peek() != '"') {
    out.reset();
    return r.skip_value(/*spend_levels=*/true);
  }
  std::string value;
  if (!r.read_string(value)) return false;
  out = std::move(value);
  return true;
}

bool read_manifest(json::Reader& r, LegacyManifest& manifest) {
  // A repeated "manifest" key must replace the earlier one whole; without this reset, members of
  // the two would mix.
  manifest = LegacyManifest{};
  if (r.peek() != '{') return r.skip_value(/*spend_levels=*/true);
  manifest.present = true;
  if (!r.begin_object()) return false;
  bool first = true;
  std::string_view key;
  for (;;) {
    switch (r.next_member(first, key)) {
      case json::Reader::Next::Error: return false;
      case json::Reader::Next::End: return true;
      // Leaves only the switch; the loop goes on to handle the member.
      case json::Reader::Next::Item: break;
    }
    bool ok = true;
    if (key == "product") {
      ok = read_optional_string_member(r, manifest.product);
    } else if (key == "sessionId") {
      ok = read_optional_string_member(r, manifest.session_id);
    } else {
      ok = r.skip_value(/*spend_levels=*/true);
    }
    if (!ok) return false;
  }
}

// Reads the whole document as plain JSON (bounded nesting), keeping only the manifest.
bool read_generic_document(json::Reader& r, LegacyManifest& manifest) {
  // A valid document that is not an object, such as [1], succeeds with no manifest.
  // read_archive_text then calls it not an archive instead of malformed JSON.
  if (r.peek() != '{') return r.skip_value(/*spend_levels=*/true) && r.expect_end();
  if (!r.begin_object()) return false;
  bool first = true;
  std::string_view key;
  for (;;) {
    switch (r.next_member(first, key)) {
      case json::Reader::Next::Error: return false;
      // Text after the closing brace makes the document malformed.
      case json::Reader::Next::End: return r.expect_end();
      case json::Reader::Next::Item: break;
    }
    const bool ok = key == "manifest" ? read_manifest(r, manifest) : r.skip_value(/*spend_levels=*/true);
    if (!ok) return false;
  }
}

// Only the session id comes from the manifest. The creation time is the moment of opening, taken
// from the clock. An id that is present but empty is kept; the fallback id applies only when there
// is none.
StreamSession legacy_session(const LegacyManifest& manifest, std::string_view file_name, const common::Clock& clock) {
  StreamSession session;
  session.session_id = manifest.session_id ? *manifest.session_id : std::string(kLegacySessionId);
  session.created_at = common::rfc3339_auto(clock.now());
  session.source.value = ProbeSource::SessionFile{std::string(file_name)};
  session.transport_used = std::string(kLegacyTransport);
  return session;
}

// Takes the part after the last slash, once trailing slashes are gone: "/a/b.kvsession/" gives
// "b.kvsession". "/" leaves an empty name and gets the fallback, as do the dot names and names
// that are not valid UTF-8.
std::string file_name_of(const std::filesystem::path& path) {
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const std::size_t slash = text.rfind('/');
  std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." || !common::is_valid_utf8(name)) {
    return std::string(kFallbackFileName);
  }
  return name;
}

std::string system_message(int error) { return std::generic_category().message(error); }

}  // namespace

std::string write_archive(const StreamSession& session, const common::Clock& clock) {
  json::PrettyWriter w;
  // An estimate to limit reallocations, not a bound. With 120 packet rows and 1671 Annex-B bytes
  // it asks for 1024 + 48000 + 2228 = 51252 bytes.
  w.reserve(1024 + session.rtp_packets.size() * 400 + session.annex_b.size() * 4 / 3);
  w.begin_object();
  w.key("version");
  w.unsigned_integer(kFormatVersion);
  w.key("product");
  w.string(kProduct);
  w.key("productVersion");
  w.string(kProductVersion);
  w.key("createdAt");
  w.string(common::rfc3339_auto(clock.now()));
  w.key("sessionId");
  w.string(session.session_id);
  w.key("session");
  write_value(w, session);
  // An empty bitstream is left out, which the reader takes as "none stored" and not as a decoding
  // failure.
  if (!session.annex_b.empty()) {
    w.key("annexBB64");
    w.string(common::encode(session.annex_b));
  }
  w.end_object();
  return w.take();
}

Result<std::string> read_archive_file(const std::filesystem::path& path) {
  // Used only in error texts, so that they stay valid UTF-8; the file is opened by its unchanged
  // path.
  const std::string shown = common::decode_utf8_lossy(path.string());
  auto read_error = [&](const std::string& why) { return fail("read .kvsession " + shown + ": " + why); };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return read_error(system_message(errno));
  // Closes the descriptor on each return below. The error text is built from errno before this
  // destructor runs, so close cannot change it.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return read_error(system_message(errno));
  // Opening a directory read-only succeeds, so it has to be turned away here to get the proper
  // message.
  if (S_ISDIR(info.st_mode)) return read_error(system_message(EISDIR));
  // Checked before anything is allocated. Exactly 512 MiB still passes; one byte more is refused.
  if (static_cast<std::uint64_t>(info.st_size) > kMaxArchiveBytes) {
    return read_error("the file holds " + std::to_string(info.st_size) +
                      " bytes, more than an archive may hold (512 MiB)");
  }
  // Read into the file's size and no more: growing a string to see whether more follows
  // would reallocate it at twice the size and copy everything read.
  std::string content(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  // A read may deliver less than asked, so the loop continues from what is filled. An interrupted
  // read is retried with nothing lost, and 0 means the file ended early.
  while (filled < content.size()) {
    const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return read_error(system_message(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  // Fewer bytes than fstat reported means the end was already reached, so there is nothing more to
  // look for.
  if (filled < static_cast<std::size_t>(info.st_size)) return content;
  // The file may have grown since fstat: take the rest in pieces, up to the limit.
  std::array<char, 16384> piece;
  // In the usual case the first read returns 0 and the loop ends. A file that reports size 0 skips
  // the loop above and is read entirely here.
  for (;;) {
    const ssize_t got = ::read(fd, piece.data(), piece.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return read_error(system_message(errno));
    }
    if (got == 0) break;
    // Tested before appending, so the content never exceeds the limit.
    if (content.size() + static_cast<std::size_t>(got) > kMaxArchiveBytes) {
      return read_error("the file holds more than an archive may hold (512 MiB)");
    }
    content.append(piece.data(), static_cast<std::size_t>(got));
  }
  return content;
}

// Decides between the two formats by parsing, not by looking at a version. An envelope with a
// missing or mistyped field can therefore end as "not a valid archive" if it is sound JSON without
// a manifest.
Result<StreamSession> read_archive_text(std::string_view text, std::string_view file_name,
                                        const Diagnose& diagnose, const common::Clock& clock) {
  {
    json::Reader reader(text);
    KvsessionEnvelope envelope;
    // Any failure of the typed read is dropped: the fallback alone decides what is shown.
    if (json::read_record(reader, &envelope, kEnvelope) && reader.expect_end()) {
      return open_envelope(std::move(envelope), diagnose);
    }
  }
  // A new reader, because the typed attempt has already consumed part of the text.
  json::Reader reader(text);
  LegacyManifest manifest;
  if (!read_generic_document(reader, manifest)) {
    return fail("malformed .kvsession JSON: " + reader.error().describe());
  }
  // An absent product compares unequal to kProduct, so a manifest without one is refused too.
  if (!manifest.present || manifest.product != kProduct) return fail(std::string(kNotAnArchive));
  return finish(legacy_session(manifest, file_name, clock), diagnose);
}

Result<StreamSession> read_archive(const std::filesystem::path& path, const Diagnose& diagnose,
                                   const common::Clock& clock) {
  auto content = read_archive_file(path);
  if (!content.ok()) return content.error();
  // The text view points into content, which lives until the call returns. The file name matters
  // only if the text turns out to be a legacy archive; an envelope's session keeps its own source.
  return read_archive_text(*content, file_name_of(path), diagnose, clock);
}

}  // namespace korvane::domain::session_archive
