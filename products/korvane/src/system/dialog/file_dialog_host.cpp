/*
 * Turns the purpose of a file dialog into a request and runs one dialog at a time through a
 * backend. request_for() builds the request and open_native() starts it and fills the single
 * pending slot. poll_pending() then has to be called until it returns an outcome, which it hands
 * over once, together with the purpose. Until that happens the slot stays taken and further
 * requests are turned away.
 */
#include "system/dialog/file_dialog_host.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace korvane::system::dialog {
namespace {

// The filters are built from fixed texts and names the program composes; one that does not
// build is a defect in the program, not a user error.
DialogFilter filter_or_abort(std::string_view purpose_text, std::string_view label,
                             const std::vector<std::string_view>& extensions) {
  auto filter = DialogFilter::make(label, extensions);
  if (filter.ok()) return std::move(*filter);
  // A string_view need not end in a null byte, so its length goes along as the precision, which
  // printf expects as an int.
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(purpose_text.size()), purpose_text.data(),
               filter.error().debug_form().c_str());
  std::abort();
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only a to z change, whatever the locale; the bytes of UTF-8 characters pass through
    // untouched.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::string_view export_extension(std::uint8_t export_kind) {
  constexpr std::array<std::string_view, 6> kExtensions = {"json", "md", "html", "pdf", "kvsession", "h264"};
  // A kind past the table falls back to the first entry: 5 gives "h264", 6 gives "json".
  return export_kind < kExtensions.size() ? kExtensions[export_kind] : kExtensions[0];
}

std::string safe_file_name(std::string_view stem, std::string_view suffix) {
  std::string name;
  for (char c : stem) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would be dropped as control
    // characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) continue;
    // Tests what has been kept so far, not the position in the stem: "../.cam.1" becomes "cam.1".
    if (c == '.' && name.empty()) continue;
    name += c;
  }
  return name + std::string(suffix);
}

FileDialogRequest request_of(const DialogPurpose& purpose, const std::optional<std::string>& default_file_name) {
  FileDialogRequest request;
  using Tag = DialogPurpose::Tag;
  switch (purpose.tag) {
    case Tag::OpenCapture:
      request.kind = FileDialogKind::OpenFile;
      request.set_title("Open Capture or RTSP Session");
      request.add_filter(filter_or_abort("valid capture extensions", "RTSP Captures & Sessions",
                                         {"pcap", "pcapng", "cap", "kvsession"}));
      return request;
    case Tag::Export: {
      request.kind = FileDialogKind::SaveFile;
      request.set_title("Export Korvane Artifact");
      std::string extension(export_extension(purpose.export_kind));
      if (default_file_name) {
        // The suggested name wins over the export kind: "report.v2.html" gives the filter "HTML"
        // for "html". A name without a dot keeps the kind's extension.
        if (const auto dot = default_file_name->rfind('.'); dot != std::string::npos) {
          extension = default_file_name->substr(dot + 1);
        }
      }
      request.add_filter(filter_or_abort("valid export extension", ascii_upper(extension), {extension}));
      request.default_file_name = default_file_name.value_or("rtsp-diagnosis." + std::string(export_extension(purpose.export_kind)));
      return request;
    }
    case Tag::CameraSnapshot:
      request.kind = FileDialogKind::SaveFile;
      request.set_title("Save Camera Snapshot (PNG)");
      request.add_filter(filter_or_abort("valid png extension", "PNG Image", {"png"}));
      request.default_file_name = default_file_name.value_or("camera-snapshot.png");
      return request;
    case Tag::CameraRecording:
      request.kind = FileDialogKind::SaveFile;
      request.set_title("Record Live Camera Stream (MP4)");
      request.add_filter(filter_or_abort("valid mp4 extension", "MP4 Video", {"mp4"}));
      request.default_file_name = default_file_name.value_or("camera-recording.mp4");
      return request;
  }
  return request;
}

FileDialogHost::FileDialogHost(DialogBackend& backend, std::function<void()> wake)
    : backend_(backend), wake_(std::move(wake)) {}

void FileDialogHost::request_for(DialogPurpose purpose, std::optional<std::string> default_file_name) {
  if (pending()) return;
  // Built first, because the next line moves the purpose away.
  const FileDialogRequest request = request_of(purpose, default_file_name);
  open_native(std::move(purpose), request);
}

bool FileDialogHost::open_native(DialogPurpose purpose, const FileDialogRequest& request) {
  if (pending()) return false;
  // Started before the slot is filled, so a backend that throws here leaves the host free for
  // another dialog.
  auto running = backend_.start(request, wake_);
  // A null dialog is stored too; the next poll reports it as Failed with its purpose.
  pending_ = std::make_unique<Pending>(Pending{std::move(purpose), std::move(running)});
  // Comes after the slot is filled, so a poll it prompts finds the dialog. An empty function would
  // throw here.
  wake_();
  return true;
}

std::optional<std::pair<DialogPurpose, DialogOutcome>> FileDialogHost::poll_pending() {
  if (!pending()) return std::nullopt;
  DialogOutcome outcome;
  try {
    // A backend that could not start a dialog has nothing to wait for.
    if (!pending_->dialog) throw std::runtime_error("no dialog");
    auto answer = pending_->dialog->poll();
    // Two levels of optional: an empty outer one means the dialog is still open, an empty inner
    // one that the user cancelled.
    if (!answer) return std::nullopt;
    outcome = *answer ? DialogOutcome{DialogOutcome::Kind::Chosen, std::move(**answer)}
                      : DialogOutcome{DialogOutcome::Kind::Cancelled, {}};
  } catch (...) {
    // A dialog layer that fails must not take the window with it; the slot frees up.
    outcome = DialogOutcome{DialogOutcome::Kind::Failed, {}};
  }
  // Moving the pointer out empties the slot before the caller sees the outcome, so it can open the
  // next dialog at once.
  auto done = std::move(pending_);
  return std::pair{std::move(done->purpose), std::move(outcome)};
}

}  // namespace korvane::system::dialog
