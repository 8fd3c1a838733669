#include "runner/native_runner.hpp"

#include "accessibility/access_bridge.hpp"
#include "runner/display_check.hpp"
#include "runner/gl_view.hpp"
#include "runner/termination_signals.hpp"

#include <QApplication>
#include <QSurfaceFormat>

#include <optional>

namespace korvane::platform {

void prepare_qt_platform() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  QSurfaceFormat::setDefaultFormat(format);
  AccessBridge::install_factory();
}

Result<void> run_native_window(const WindowOptions& options, AppFactory factory) {
  if (auto display = check_display(); !display.ok()) return display;
  prepare_qt_platform();
  // QApplication keeps references to both for its whole life.
  std::string program = options.application_name.empty() ? std::string("korvane") : options.application_name;
  // "-name" gives the X11 window its instance name (the first WM_CLASS word): the application
  // id, which the desktop matches against the program's .desktop file.
  std::string name_option = "-name";
  std::string instance = options.application_id;
  int argc = instance.empty() ? 1 : 3;
  char* argv[] = {program.data(), name_option.data(), instance.data(), nullptr};
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromStdString(options.application_name));
  QApplication::setApplicationDisplayName(QString::fromStdString(options.application_name));
  if (!options.application_id.empty()) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(options.application_id));
  }

  std::optional<std::string> failure;
  {
    GlView view(options, std::move(factory));
    // Gone before the view, whose teardown (the application's threads and children) may take a
    // while: a second signal meanwhile ends the program the default way.
    std::optional<TerminationSignals> termination;
    if (options.close_on_termination_signals) termination.emplace([&view] { view.close(); });
    view.show();
    QApplication::exec();
    failure = view.failure();
  }
  if (failure) return fail(*failure);
  return {};
}

}  // namespace korvane::platform
