/*
 * Maps each diagnosis severity to the tone it is shown in.
 */
#include "ui/kit/verdict_tone.hpp"

namespace korvane::ui::kit {

orvex::Tone verdict_tone(domain::Severity severity) {
  switch (severity) {
    case domain::Severity::Error: return orvex::Tone::danger;
    case domain::Severity::Warning: return orvex::Tone::warning;
    case domain::Severity::Info: return orvex::Tone::accent;
    case domain::Severity::Ok: return orvex::Tone::success;
  }
  // Reached only by a value outside the enum, which is shown like Info.
  return orvex::Tone::accent;
}

}  // namespace korvane::ui::kit
