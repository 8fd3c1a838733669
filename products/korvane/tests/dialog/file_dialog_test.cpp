/*
 * Tests the file dialog code without opening a native dialog. The early tests check plain values:
 * how extensions, filters, titles and file names are cleaned, and which request each purpose
 * yields. The FileDialogHost tests then drive the host through a fake backend, whose answer the
 * test sets between polls to play the user.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "system/dialog/file_dialog_host.hpp"
#include "system/dialog/qt_dialog_backend.hpp"

namespace korvane::system::dialog {
namespace {

// A dialog the test answers by hand.
struct FakeDialog : RunningDialog {
  // The outer optional tells whether the dialog has finished, the inner one whether a path was
  // chosen. Both members point into the FakeBackend, so a test can change them after the dialog
  // has started, and the backend must outlive the dialog.
  std::optional<std::optional<std::string>>* answer;
  bool* throws;
  std::optional<std::optional<std::string>> poll() override {
    if (*throws) throw std::runtime_error("portal gone");
    return *answer;
  }
};

struct FakeBackend : DialogBackend {
  // One entry per started dialog, so its size shows whether the host really opened another.
  std::vector<FileDialogRequest> started;
  std::optional<std::optional<std::string>> answer;
  bool throws = false;
  // The callback is ignored, so the wakes a test counts come from the host itself.
  std::unique_ptr<RunningDialog> start(const FileDialogRequest& request, std::function<void()>) override {
    started.push_back(request);
    auto dialog = std::make_unique<FakeDialog>();
    dialog->answer = &answer;
    dialog->throws = &throws;
    return dialog;
  }
};

using Tag = DialogPurpose::Tag;
using Kind = DialogOutcome::Kind;

// Outer white space goes first, including Unicode spaces, then leading dots, and the rest is
// lowercased: " .PNG " becomes ".PNG", "PNG", then "png". Nothing left, or a character such as +,
// an inner space or ü, is refused, and the error carries the input as it was given.
TEST(NormalizeExtension, Table) {
  struct Case {
    std::string_view in;
    std::optional<std::string_view> out;  // none: InvalidExtension carrying `in`
  };
  const Case cases[] = {
      {" .PNG ", "png"}, {"..tar", "tar"}, {"h_2-6x", "h_2-6x"}, {"\u00A0pcap\u2003", "pcap"},
      {"", {}},          {"...", {}},      {"c++", {}},         {"tar gz", {}}, {"ü", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto result = normalize_extension(c.in);
    if (c.out) {
      ASSERT_TRUE(result.ok());
      EXPECT_EQ(*result, *c.out);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), (DialogFilterError{DialogFilterError::Kind::InvalidExtension, std::string(c.in)}));
    }
  }
}

// Extensions are normalized before duplicates are removed, so "PCAP" and "pcap" merge into one. A
// single bad extension refuses the whole filter, even beside a good one.
TEST(DialogFilter, SortsDeduplicatesAndRefuses) {
  auto filter = DialogFilter::make("  Captures ", {"pcapng", "PCAP", "pcap"});
  ASSERT_TRUE(filter.ok());
  EXPECT_EQ(*filter, (DialogFilter{"Captures", {"pcap", "pcapng"}}));
  EXPECT_EQ(DialogFilter::make(" \t", {"a"}).error().debug_form(), "EmptyLabel");
  EXPECT_EQ(DialogFilter::make("x", {}).error().debug_form(), "EmptyExtensions");
  EXPECT_EQ(DialogFilter::make("x", {"ok", " a+b"}).error().debug_form(), "InvalidExtension(\" a+b\")");
}

// Blankness is judged on the trimmed text, but a title that is kept keeps its spaces. A blank one
// also clears the title set earlier.
TEST(FileDialogRequest, BlankTitleMeansNoTitle) {
  FileDialogRequest request;
  request.set_title("  Keep me ");
  EXPECT_EQ(request.title, "  Keep me ");
  request.set_title("   ");
  EXPECT_FALSE(request.title.has_value());
}

TEST(RequestOf, EachPurposeHasItsTitleFilterAndName) {
  struct Case {
    DialogPurpose purpose;
    std::optional<std::string> name;
    FileDialogKind kind;
    std::string title;
    DialogFilter filter;
    std::string file_name;
  };
  // A given name is used as it stands, so "notes" gains no extension. Without one a default is
  // used: export 4 falls back to "rtsp-diagnosis.kvsession", and a snapshot to
  // "camera-snapshot.png", without its camera id.
  const Case cases[] = {
      {DialogPurpose::open_capture(), {}, FileDialogKind::OpenFile, "Open Capture or RTSP Session",
       {"RTSP Captures & Sessions", {"cap", "kvsession", "pcap", "pcapng"}}, ""},
      {DialogPurpose::export_of(3), "rtsp-diagnosis.pdf", FileDialogKind::SaveFile, "Export Korvane Artifact", {"PDF", {"pdf"}},
       "rtsp-diagnosis.pdf"},
      {DialogPurpose::export_of(5), "rtsp-diagnosis.h265", FileDialogKind::SaveFile, "Export Korvane Artifact",
       {"H265", {"h265"}}, "rtsp-diagnosis.h265"},
      {DialogPurpose::export_of(1), "notes", FileDialogKind::SaveFile, "Export Korvane Artifact", {"MD", {"md"}}, "notes"},
      {DialogPurpose::export_of(4), {}, FileDialogKind::SaveFile, "Export Korvane Artifact", {"KVSESSION", {"kvsession"}},
       "rtsp-diagnosis.kvsession"},
      {DialogPurpose::camera_snapshot("cam-1"), {}, FileDialogKind::SaveFile, "Save Camera Snapshot (PNG)",
       {"PNG Image", {"png"}}, "camera-snapshot.png"},
      {DialogPurpose::camera_recording("cam-1"), "cam-1-recording.mp4", FileDialogKind::SaveFile,
       "Record Live Camera Stream (MP4)", {"MP4 Video", {"mp4"}}, "cam-1-recording.mp4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + " " + c.file_name);
    const FileDialogRequest request = request_of(c.purpose, c.name);
    EXPECT_EQ(request.kind, c.kind);
    EXPECT_EQ(request.title, c.title);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0], c.filter);
    EXPECT_EQ(request.default_file_name, c.file_name);
  }
}

// Separators go before leading dots: "../../etc/x" becomes "....etcx", then "etcx". The suffix is
// added last, so a name of nothing but dots leaves the suffix alone.
TEST(SafeFileName, DropsSeparatorsControlsAndLeadingDots) {
  EXPECT_EQ(safe_file_name("cam-1", "-snapshot.png"), "cam-1-snapshot.png");
  EXPECT_EQ(safe_file_name("../../etc/x", "-snapshot.png"), "etcx-snapshot.png");
  EXPECT_EQ(safe_file_name("..\\a.b\n", "-recording.mp4"), "a.b-recording.mp4");
  EXPECT_EQ(safe_file_name("...", "-snapshot.png"), "-snapshot.png");
}

TEST(FileDialogHost, OneDialogAtATimeAndEachOutcomeOnce) {
  FakeBackend backend;
  int wakes = 0;
  FileDialogHost host(backend, [&] { ++wakes; });
  EXPECT_FALSE(host.poll_pending().has_value());

  host.request_for(DialogPurpose::open_capture(), {});
  host.request_for(DialogPurpose::open_capture(), {});  // menu and toolbar in one frame
  // A different purpose is refused as well while a dialog is open, and the refusal is visible in
  // the return value.
  EXPECT_FALSE(host.open_native(DialogPurpose::export_of(0), FileDialogRequest{}));
  ASSERT_EQ(backend.started.size(), 1u);
  EXPECT_GE(wakes, 1);
  EXPECT_FALSE(host.poll_pending().has_value());  // still open

  // This fills the outer optional with an empty inner one. Assigning std::nullopt instead would
  // mean the dialog is still open.
  backend.answer = std::optional<std::string>{};  // cancelled
  auto done = host.poll_pending();
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->first, DialogPurpose::open_capture());
  EXPECT_EQ(done->second.kind, Kind::Cancelled);
  // The fake's answer is still set, so an empty result shows that the host has let go of the
  // finished dialog.
  EXPECT_FALSE(host.poll_pending().has_value());

  // The answer is shared by the backend's dialogs, so without this reset the next one would start
  // out already cancelled.
  backend.answer.reset();
  host.request_for(DialogPurpose::camera_snapshot("cam-2"), "cam-2-snapshot.png");
  ASSERT_EQ(backend.started.size(), 2u);
  backend.answer = std::optional<std::string>{"/home/u/shot.png"};
  done = host.poll_pending();
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->first.camera_id, "cam-2");
  EXPECT_EQ(done->second, (DialogOutcome{Kind::Chosen, "/home/u/shot.png"}));
}

// The exception must not leave poll_pending. It becomes a Failed outcome, and the slot is released
// so that the next request starts a second dialog.
TEST(FileDialogHost, APollThatThrowsFailsAndFreesTheSlot) {
  FakeBackend backend;
  FileDialogHost host(backend, [] {});
  host.request_for(DialogPurpose::open_capture(), {});
  backend.throws = true;
  auto done = host.poll_pending();
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->second.kind, Kind::Failed);
  EXPECT_FALSE(host.pending());
  backend.throws = false;
  host.request_for(DialogPurpose::open_capture(), {});
  EXPECT_EQ(backend.started.size(), 2u);
}

// Each extension gets a "*." prefix and a space between, and the & in the label passes through
// unchanged.
TEST(QtNameFilter, ListsEveryExtension) {
  EXPECT_EQ(qt_name_filter({"RTSP Captures & Sessions", {"cap", "kvsession", "pcap", "pcapng"}}),
            "RTSP Captures & Sessions (*.cap *.kvsession *.pcap *.pcapng)");
}

}  // namespace
}  // namespace korvane::system::dialog
