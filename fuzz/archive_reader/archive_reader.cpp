// Any bytes as the text of a .kvsession file. A session that opens must save and open again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "domain/session_archive/session_archive.hpp"

namespace {

std::vector<korvane::domain::DiagnosticFinding> keep_findings(const korvane::domain::StreamSession& session) {
  return session.findings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace archive = korvane::domain::session_archive;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto session = archive::read_archive_text(text, "fuzz.kvsession", keep_findings);
  if (!session.ok()) return 0;
  const std::string saved = archive::write_archive(*session);
  auto reopened = archive::read_archive_text(saved, "fuzz.kvsession", keep_findings);
  if (!reopened.ok()) std::abort();
  if (reopened->annex_b != session->annex_b) std::abort();
  return 0;
}
