#pragma once
// The program's one file-dialog slot. A request while a dialog is open is dropped; the
// dialog runs without blocking the UI thread and, when it closes, asks for a repaint so the
// next frame collects its outcome with poll_pending().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "system/dialog/file_dialog_request.hpp"

namespace korvane::system::dialog {

// Why a dialog is open; handed back with the outcome.
struct DialogPurpose {
  enum class Tag : std::uint8_t { OpenCapture = 0, Export = 1, CameraSnapshot = 2, CameraRecording = 3 };
  Tag tag = Tag::OpenCapture;
  std::uint8_t export_kind = 0;  // Export
  std::string camera_id;         // CameraSnapshot, CameraRecording

  static DialogPurpose open_capture() { return {Tag::OpenCapture, 0, {}}; }
  static DialogPurpose export_of(std::uint8_t kind) { return {Tag::Export, kind, {}}; }
  static DialogPurpose camera_snapshot(std::string id) { return {Tag::CameraSnapshot, 0, std::move(id)}; }
  static DialogPurpose camera_recording(std::string id) { return {Tag::CameraRecording, 0, std::move(id)}; }
  bool operator==(const DialogPurpose&) const = default;
};

struct DialogOutcome {
  enum class Kind : std::uint8_t { Chosen, Cancelled, Failed };
  Kind kind = Kind::Cancelled;
  std::string path;  // Chosen

  bool operator==(const DialogOutcome&) const = default;
};

// A native dialog that has been started.
class RunningDialog {
 public:
  virtual ~RunningDialog() = default;
  // Nothing while the dialog is open; then the chosen path, or an empty optional inside
  // for a cancel. May throw: the host turns that into Failed.
  virtual std::optional<std::optional<std::string>> poll() = 0;
};

// Starts native dialogs. `wake` asks the window for a repaint; the backend calls it when the
// dialog closes, from any thread.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual std::unique_ptr<RunningDialog> start(const FileDialogRequest& request, std::function<void()> wake) = 0;
};

class FileDialogHost {
 public:
  FileDialogHost(DialogBackend& backend, std::function<void()> wake);

  // Builds the purpose's request (fixed title, one filter, proposed name) and opens it.
  void request_for(DialogPurpose purpose, std::optional<std::string> default_file_name);
  // False, and nothing happens, when a dialog is already open.
  bool open_native(DialogPurpose purpose, const FileDialogRequest& request);
  // Once per frame: the purpose and outcome of a dialog that has closed, exactly once.
  std::optional<std::pair<DialogPurpose, DialogOutcome>> poll_pending();
  bool pending() const { return pending_ != nullptr; }

 private:
  struct Pending {
    DialogPurpose purpose;
    std::unique_ptr<RunningDialog> dialog;
  };
  DialogBackend& backend_;
  std::function<void()> wake_;
  std::unique_ptr<Pending> pending_;
};

// The request a purpose opens with. A proposed name comes from the caller, else the
// purpose's own ("rtsp-diagnosis.<ext>", "camera-snapshot.png", "camera-recording.mp4").
FileDialogRequest request_of(const DialogPurpose& purpose, const std::optional<std::string>& default_file_name);

// The extension of an export kind: json, md, html, pdf, kvsession, h264.
std::string_view export_extension(std::uint8_t export_kind);

// A file name proposed from a text the program does not control (a camera id): path
// separators, control characters and leading dots go, so the name stays one plain name in
// the folder the user picks.
std::string safe_file_name(std::string_view stem, std::string_view suffix);

}  // namespace korvane::system::dialog
