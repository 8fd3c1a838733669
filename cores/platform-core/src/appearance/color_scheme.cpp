/*
 * Follows the desktop's light or dark preference through the settings portal on the session bus.
 * The constructor subscribes to changes and then asks once for the current value. The reply and
 * the change signals both end in take(), which strips the variants, maps the number and calls the
 * callback when the scheme differs from the one held. They arrive through the Qt event loop, after
 * the constructor has returned.
 */
#include "appearance/color_scheme.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>

namespace korvane::platform {
namespace {

const QString portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings_interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance_namespace = QStringLiteral("org.freedesktop.appearance");
const QString color_scheme_key = QStringLiteral("color-scheme");
// The portal may need to be started by the bus; the window does not wait for it meanwhile.
constexpr int read_timeout_ms = 5000;

// Read() wraps the value in one variant more than SettingChanged does.
QVariant unwrap(QVariant value) {
  while (value.canConvert<QDBusVariant>()) value = qvariant_cast<QDBusVariant>(value).variant();
  return value;
}

}  // namespace

// Only 2 selects light: 0 (no preference), 1 (dark) and any unknown number give dark.
ColorScheme color_scheme_from_portal(std::uint32_t value) {
  return value == 2 ? ColorScheme::light : ColorScheme::dark;
}

ColorSchemeWatcher::ColorSchemeWatcher(std::function<void(ColorScheme)> changed)
    : changed_(std::move(changed)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Subscribed before the read goes out, so a change between the two is not missed.
  bus.connect(portal_service, portal_path, settings_interface, QStringLiteral("SettingChanged"), this,
              SLOT(on_setting_changed(QDBusMessage)));
  QDBusMessage read = QDBusMessage::createMethodCall(portal_service, portal_path, settings_interface,
                                                     QStringLiteral("Read"));
  read << appearance_namespace << color_scheme_key;
  auto* call = new QDBusPendingCallWatcher(bus.asyncCall(read, read_timeout_ms), this);
  QObject::connect(call, &QDBusPendingCallWatcher::finished, this,
                   [this](QDBusPendingCallWatcher* finished) { on_read_finished(finished); });
}

void ColorSchemeWatcher::on_read_finished(QDBusPendingCallWatcher* call) {
  const QDBusPendingReply<QVariant> reply = *call;
  call->deleteLater();
  // On an error, a timeout included, the scheme held so far stays and the callback is not called.
  if (!reply.isError()) take(reply.value());
}

void ColorSchemeWatcher::on_setting_changed(const QDBusMessage& message) {
  const QList<QVariant> args = message.arguments();
  if (args.size() != 3) return;
  // The portal sends this signal for other settings too; those are dropped here.
  if (args[0].toString() == appearance_namespace && args[1].toString() == color_scheme_key) take(args[2]);
}

void ColorSchemeWatcher::take(const QVariant& value) {
  const QVariant plain = unwrap(value);
  bool ok = false;
  const std::uint32_t number = plain.toUInt(&ok);
  const ColorScheme scheme = ok ? color_scheme_from_portal(number) : ColorScheme::dark;
  if (scheme == scheme_) return;
  // Stored before the call, so a callback that asks for the scheme gets the new one.
  scheme_ = scheme;
  changed_(scheme_);
}

}  // namespace korvane::platform
