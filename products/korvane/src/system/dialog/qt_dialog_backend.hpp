#pragma once
// Native file dialogs through QFileDialog, opened with open() so the UI thread's event loop
// keeps running; the desktop's portal takes over where the platform theme provides one.
#include "system/dialog/file_dialog_host.hpp"

namespace korvane::system::dialog {

// Needs a QApplication; UI thread only.
class QtDialogBackend final : public DialogBackend {
 public:
  std::unique_ptr<RunningDialog> start(const FileDialogRequest& request, std::function<void()> wake) override;
};

// "RTSP Captures & Sessions (*.cap *.kvsession *.pcap *.pcapng)"
std::string qt_name_filter(const DialogFilter& filter);

}  // namespace korvane::system::dialog
