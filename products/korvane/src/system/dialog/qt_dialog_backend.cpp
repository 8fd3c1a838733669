/*
 * Shows a file request as a QFileDialog and carries its result to the polling host. The finished
 * handler and the QtRunningDialog share one Answer: the handler fills it when the dialog closes,
 * and poll() reads it on a later frame. The shared pointer keeps the Answer alive whichever side
 * goes first.
 */
#include "system/dialog/qt_dialog_backend.hpp"

#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>

namespace korvane::system::dialog {
namespace {

struct Answer {
  bool closed = false;
  std::optional<std::string> path;
};

class QtRunningDialog final : public RunningDialog {
 public:
  QtRunningDialog(QFileDialog* dialog, std::shared_ptr<Answer> answer) : dialog_(dialog), answer_(std::move(answer)) {}

  // An abandoned dialog goes with its slot, so nothing calls back into a host that is gone.
  ~QtRunningDialog() override {
    if (dialog_) {
      // deleteLater() waits for the event loop, so the signals are cut first; otherwise a late
      // finished could still call wake.
      QObject::disconnect(dialog_, nullptr, nullptr, nullptr);
      dialog_->deleteLater();
    }
  }

  std::optional<std::optional<std::string>> poll() override {
    if (!answer_->closed) return std::nullopt;
    // A cancel leaves path empty, and the return wraps it in a filled outer optional, which sets
    // it apart from "still open".
    return answer_->path;
  }

 private:
  QPointer<QFileDialog> dialog_;
  std::shared_ptr<Answer> answer_;
};

}  // namespace

std::string qt_name_filter(const DialogFilter& filter) {
  std::string text = filter.label + " (";
  for (std::size_t i = 0; i < filter.extensions.size(); ++i) {
    if (i > 0) text += ' ';
    text += "*." + filter.extensions[i];
  }
  return text + ")";
}

std::unique_ptr<RunningDialog> QtDialogBackend::start(const FileDialogRequest& request, std::function<void()> wake) {
  // No owner window: the dialog stands on its own, as the desktop's open and save dialogs do.
  auto* dialog = new QFileDialog();
  // QtRunningDialog deletes the dialog, so closing must not do it too.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  if (request.title) dialog->setWindowTitle(QString::fromStdString(*request.title));
  QStringList filters;
  for (const DialogFilter& filter : request.filters) filters << QString::fromStdString(qt_name_filter(filter));
  dialog->setNameFilters(filters);
  if (request.kind == FileDialogKind::SaveFile) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which a save needs.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(QString::fromStdString(request.default_file_name));
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  }

  auto answer = std::make_shared<Answer>();
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer, wake = std::move(wake)](int result) {
    answer->closed = true;
    const QStringList files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty()) answer->path = QFile::encodeName(files.front()).toStdString();  // the file system's own bytes
    // Called last, so the frame it asks for finds the answer complete.
    wake();
  });
  dialog->open();
  return std::make_unique<QtRunningDialog>(dialog, std::move(answer));
}

}  // namespace korvane::system::dialog
