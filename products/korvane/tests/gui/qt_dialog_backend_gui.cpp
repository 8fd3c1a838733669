/*
 * Drives the Qt dialog backend through a FileDialogHost in one test: a save that is confirmed, an
 * open that is cancelled and an open that picks a file. Each round requests a dialog, finds it
 * among the top-level widgets, ends it with a key press and collects the answer. The host's
 * callback only counts wakes, and that count tells the test when to poll. The rounds share one
 * host and run in order, as a request made while a dialog is open is dropped.
 */
#include "system/dialog/qt_dialog_backend.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "testing/temp_folder.hpp"

namespace korvane::system::dialog {
namespace {

namespace fs = std::filesystem;

QFileDialog* open_dialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // The visibility check passes over a dialog that was answered earlier but still exists as a
    // hidden widget.
    if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// Waits on the event loop (not on the clock) until the host has an answer.
std::optional<std::pair<DialogPurpose, DialogOutcome>> answer_of(FileDialogHost& host, const int& wakes, int before) {
  // EXPECT rather than ASSERT, since ASSERT needs a void function. After 30 s without a wake the
  // poll still runs, and the caller's has_value check decides.
  EXPECT_TRUE(QTest::qWaitFor([&] { return wakes > before; }, 30000));
  return host.poll_pending();
}

// A real QFileDialog, typed into and answered as a person would. Under Xvfb it is the xcb
// window (KORVANE_SCREENSHOT_DIR keeps a picture of it); without a display, Qt's offscreen
// platform.
TEST(QtDialogBackend, SaveAndOpenDialogsAnswerThroughTheHost) {
  // Must come before the QApplication, which picks its platform plugin when constructed. The final
  // 0 keeps a platform the caller has already set.
  if (std::getenv("DISPLAY") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char name[] = "korvane_app_tests";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);

  const korvane::testing::TempFolder temp("korvane-dialog");
  ASSERT_TRUE(temp.ok());
  const fs::path& folder = temp.path();
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // last round picks it in ExistingFile mode.
  std::ofstream(folder / "field.pcap") << "x";

  QtDialogBackend backend;
  int wakes = 0;
  FileDialogHost host(backend, [&] { ++wakes; });

  host.request_for(DialogPurpose::export_of(3), "rtsp-diagnosis.pdf");
  host.request_for(DialogPurpose::open_capture(), {});  // dropped: one dialog at a time
  QFileDialog* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Export Korvane Artifact");
  EXPECT_EQ(dialog->nameFilters(), QStringList{"PDF (*.pdf)"});
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  auto* name_edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name_edit, nullptr);
  EXPECT_EQ(name_edit->text().toStdString(), "rtsp-diagnosis.pdf");
  dialog->setDirectory(QString::fromStdString(folder.string()));
  if (const char* shots = std::getenv("KORVANE_SCREENSHOT_DIR")) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->grab().save(QString::fromStdString((fs::path(shots) / "export-dialog.png").string()));
  }
  name_edit->setFocus();
  // Selects the suggested name so that the typing replaces it instead of adding to it.
  name_edit->selectAll();
  QTest::keyClicks(name_edit, "report.pdf");
  // Read before the key press: a wake that arrives during keyClick already counts. With wakes at
  // 0, the wait ends once it reaches 1.
  int before = wakes;
  QTest::keyClick(name_edit, Qt::Key_Return);
  auto done = answer_of(host, wakes, before);
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->first, (DialogPurpose::export_of(3)));
  EXPECT_EQ(done->second, (DialogOutcome{DialogOutcome::Kind::Chosen, (folder / "report.pdf").string()}));
  // The poll in answer_of took the answer, so a second poll finds none.
  EXPECT_FALSE(host.poll_pending().has_value());

  host.request_for(DialogPurpose::open_capture(), {});
  dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Open Capture or RTSP Session");
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  before = wakes;
  QTest::keyClick(dialog, Qt::Key_Escape);
  done = answer_of(host, wakes, before);
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->second.kind, DialogOutcome::Kind::Cancelled);

  host.request_for(DialogPurpose::open_capture(), {});
  dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->setDirectory(QString::fromStdString(folder.string()));
  name_edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name_edit, nullptr);
  name_edit->setFocus();
  QTest::keyClicks(name_edit, "field.pcap");
  before = wakes;
  QTest::keyClick(name_edit, Qt::Key_Return);
  done = answer_of(host, wakes, before);
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->second, (DialogOutcome{DialogOutcome::Kind::Chosen, (folder / "field.pcap").string()}));
}

}  // namespace
}  // namespace korvane::system::dialog
