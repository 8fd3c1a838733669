// The frame transaction: passes, the working copy, the action list, drops and the view.
#include <gtest/gtest.h>

#include "app_harness.hpp"

namespace korvane::model::testing {
namespace {

// Treats a frame as a transaction: drawing edits a working copy of the workspace and returns
// actions, and both take effect only when the frame's last pass is done. Edits arrive before the
// actions run, so an action can use values typed in the same frame. Dropped files and dialog
// answers also enter through a frame, and may start worker jobs. The helper below searches a
// frame's window commands for a request to close.
bool has_close(const orvex::FrameOutput& output) {
  for (const auto& command : output.commands) {
    if (command.kind == orvex::WindowCommand::Kind::close) return true;
  }
  return false;
}

TEST(FrameDraft, DiscardedPassRunsNoActionAndTheNextRunsItOnce) {
  AppHarness h;
  int runs = 0;
  // The harness normally clears the script after one pass; here the same script has to run in both
  // passes of the frame.
  h.scripted().once = false;
  h.scripted().script = [&](orvex::Ui& ui, const model::WorkspaceView&, model::WorkspaceState& working) -> std::vector<model::UiAction> {
    ++runs;
    if (ui.ctx().pass_index() == 0) {
      working.url = "rtsp://typed";
      // Asks for the frame to be laid out again, which leads to the second pass with pass index 1.
      ui.ctx().request_discard("layout changed");
      return {model::action::SelectTab{model::WorkspaceTab::GopXray}, model::action::CopyText{"Copied", "one"}};
    }
    // The second pass sees the first pass's edit, and its own list does not replace the kept one.
    EXPECT_EQ(working.url, "rtsp://typed");
    return {model::action::SelectTab{model::WorkspaceTab::WireLab}};
  };
  const orvex::FrameOutput out = h.frame();
  // The script refers to local variables and would run again in the frame at the end of this test.
  h.scripted().script = nullptr;
  EXPECT_EQ(out.passes, 2);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(h.app().tab(), model::WorkspaceTab::GopXray);
  EXPECT_EQ(h.app().workspace().url, "rtsp://typed");
  EXPECT_EQ(out.copied_text, "one");
  EXPECT_FALSE(h.app().draft().working);
  EXPECT_TRUE(h.app().draft().actions.empty());
  // Nothing runs again in the next frame.
  EXPECT_FALSE(h.frame().copied_text);
}

// The list stops at Quit: the tab chosen before it is applied, the one after it is not. The close
// command belongs to that frame's output alone and is not repeated in the next.
TEST(FrameDraft, QuitClosesTheWindowAndDropsLaterActions) {
  AppHarness h;
  const orvex::FrameOutput out =
      h.run_actions({model::action::SelectTab{model::WorkspaceTab::GopXray}, model::action::Quit{}, model::action::SelectTab{model::WorkspaceTab::WireLab}});
  EXPECT_TRUE(has_close(out));
  EXPECT_EQ(h.app().tab(), model::WorkspaceTab::GopXray);
  EXPECT_FALSE(has_close(h.run_actions({model::action::DismissNotice{}})));
}

TEST(FrameDraft, EditsOfTheWorkingCopyAreCommitted) {
  AppHarness h;
  h.frame_with([](orvex::Ui&, const model::WorkspaceView& view, model::WorkspaceState& working) {
    // The view still shows the start tab while the working copy is being edited.
    EXPECT_EQ(view.tab, model::WorkspaceTab::LiveWall);
    working.username = "admin";
    working.open_dialog = OpenDialog::About;
    return std::vector<UiAction>{};
  });
  EXPECT_EQ(h.app().workspace().username, "admin");
  EXPECT_EQ(h.app().workspace().open_dialog, OpenDialog::About);
}

// packet_rows holds indexes into the session's packets, while the selection is a packet id. The id
// therefore stays valid when sorting moves its row, and is dropped only when the filter hides it.
TEST(FrameDraft, ChangedPacketQueryFiltersAgainAndKeepsOrMovesTheSelection) {
  AppHarness h;
  h.run_actions({action::LoadSample{}});
  const std::size_t all = h.app().packet_rows().size();
  // The test takes the rows at positions 0 and 2, so at least three are needed.
  ASSERT_GT(all, 2u);
  const auto& rows = h.app().session().rtp_packets;
  const std::string first_id = rows[h.app().packet_rows()[0]].id;
  const std::string third_id = rows[h.app().packet_rows()[2]].id;
  EXPECT_EQ(h.app().workspace().selected_packet, first_id);
  h.frame_with([&](orvex::Ui&, const WorkspaceView&, WorkspaceState& working) {
    working.selected_packet = third_id;
    working.packet_query.descending = true;
    return std::vector<UiAction>{};
  });
  EXPECT_EQ(h.app().packet_rows().size(), all);
  EXPECT_EQ(h.app().workspace().selected_packet, third_id);
  h.frame_with([&](orvex::Ui&, const WorkspaceView&, WorkspaceState& working) {
    working.packet_query.query = "no row has this text";
    return std::vector<UiAction>{};
  });
  EXPECT_TRUE(h.app().packet_rows().empty());
  // With no visible row there is nothing to select, so the selection is emptied.
  EXPECT_FALSE(h.app().workspace().selected_packet);
  h.frame_with([&](orvex::Ui&, const WorkspaceView&, WorkspaceState& working) {
    // The default query brings back the original order. Nothing is selected at this point, so the
    // first row is chosen, not the third one selected earlier.
    working.packet_query = {};
    return std::vector<UiAction>{};
  });
  EXPECT_EQ(h.app().workspace().selected_packet, first_id);
}

// The two files have different types, which the script records in separate lists, so an opened
// second file would show up in archives.
TEST(Drops, OnlyTheFirstDroppedFileIsOpened) {
  AppHarness h;
  h.jobs().hold = true;
  h.frame({orvex::FileDrop{{10, 10}, {"/captures/first.pcap", "/captures/second.kvsession"}}});
  EXPECT_FALSE(h.app().workspace().show_startup);
  EXPECT_EQ(h.app().tab(), WorkspaceTab::Overview);
  ASSERT_TRUE(h.jobs().wait_started(1));
  // Declared after the harness, so it is released first; the harness destructor locks the same
  // mutex and would otherwise block.
  std::lock_guard lock(h.jobs().mutex);
  EXPECT_EQ(h.jobs().captures, std::vector<fs::path>{"/captures/first.pcap"});
  EXPECT_TRUE(h.jobs().archives.empty());
}

TEST(Drops, DraggedFileNameReachesTheView) {
  AppHarness h;
  // The view gets the file name without its folder.
  h.frame({orvex::FileDragOver{{10, 10}, {"/captures/cam 1.kvsession"}}});
  EXPECT_EQ(h.scripted().hovered_file, "cam 1.kvsession");
  h.frame({orvex::FileDragLeave{}});
  EXPECT_FALSE(h.scripted().hovered_file);
}

TEST(FileDialogResults, ChosenPathsStartTheirJobsAndCancelsDoNothing) {
  AppHarness h;
  h.run_actions({action::OpenCaptureDialog{}, action::OpenCaptureDialog{}});
  ASSERT_EQ(h.dialogs().requests.size(), 1u);  // one dialog at a time
  EXPECT_EQ(h.dialogs().requests[0].kind, system::dialog::FileDialogKind::OpenFile);
  // The outer optional means that the dialog has answered; the empty inner one means that the user
  // cancelled.
  h.dialogs().answer = std::optional<std::string>{};
  h.frame();
  EXPECT_FALSE(h.app().probe_job());
  EXPECT_FALSE(h.app().file_dialog().pending());

  // Keeps the capture job pending, so that its progress text can be checked before the answer
  // comes.
  h.jobs().hold = true;
  h.run_actions({action::OpenCaptureDialog{}});
  h.dialogs().answer = std::optional<std::string>{"/captures/door.pcapng"};
  h.frame();
  EXPECT_TRUE(h.app().probe_job());
  ASSERT_TRUE(h.app().progress());
  EXPECT_EQ(h.app().progress()->message, "Analyzing door.pcapng...");
  h.jobs().release();
  ASSERT_TRUE(h.pump_until([&] { return !h.app().probe_job(); }));

  // Export needs a session, which the capture opened above has just supplied.
  h.run_actions({action::Export{ExportKind::Pdf}});
  EXPECT_EQ(h.dialogs().requests.back().default_file_name, "rtsp-diagnosis.pdf");
  h.dialogs().answer = std::optional<std::string>{(h.config_dir() / "out.pdf").string()};
  h.frame();
  EXPECT_TRUE(h.app().export_job());
  ASSERT_TRUE(h.pump_until([&] { return !h.app().export_job(); }));
  {
    std::lock_guard lock(h.jobs().mutex);
    EXPECT_EQ(h.jobs().exports, std::vector<ExportKind>{ExportKind::Pdf});
  }
}

TEST(FileDialogResults, SnapshotOfACameraWithoutPictureFails) {
  AppHarness h;
  // The id contains a path part, and the suggested name must not: "../cam-1" becomes
  // cam-1-snapshot.png.
  h.run_actions({action::SnapshotCamera{"../cam-1"}});
  EXPECT_EQ(h.dialogs().requests.back().default_file_name, "cam-1-snapshot.png");
  h.dialogs().answer = std::optional<std::string>{(h.config_dir() / "snap.png").string()};
  // The failure appears in the same frame that takes the dialog's answer, so no waiting for the
  // worker is needed.
  h.frame();
  ASSERT_TRUE(h.app().notice());
  EXPECT_EQ(h.app().notice()->title, "Snapshot failed");
  EXPECT_EQ(h.app().notice()->kind, NoticeKind::Error);
}

}  // namespace
}  // namespace korvane::model::testing
