#pragma once
// The desktop's dark or light preference, read from the XDG desktop portal's
// org.freedesktop.appearance color-scheme over the session bus and followed while the program
// runs. Until the portal answers, and when it has no preference or is missing, the scheme is dark.
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace korvane::platform {

enum class ColorScheme : std::uint8_t { dark, light };

// The portal's value: 1 prefers dark, 2 prefers light, 0 (no preference) and anything else
// count as unknown, which is dark.
ColorScheme color_scheme_from_portal(std::uint32_t value);

class ColorSchemeWatcher final : public QObject {
  Q_OBJECT

 public:
  // `changed` runs on the UI thread whenever the scheme differs from the one reported before.
  explicit ColorSchemeWatcher(std::function<void(ColorScheme)> changed);

  ColorScheme scheme() const { return scheme_; }

 private slots:
  void on_setting_changed(const QDBusMessage& message);

 private:
  void on_read_finished(QDBusPendingCallWatcher* call);
  void take(const QVariant& value);

  std::function<void(ColorScheme)> changed_;
  ColorScheme scheme_ = ColorScheme::dark;
};

}  // namespace korvane::platform
