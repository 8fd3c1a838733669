/*
 * Looks up the four window button captions in the component catalog; one missing from the chosen
 * language comes out in English.
 */
#include "i18n/window.hpp"

#include "i18n/component_catalog.hpp"

namespace korvane::orvex::i18n {

WindowCaptions window_captions(Language language) {
  const Catalog catalog = component_catalog(effective_language(language));
  return {
      .close = catalog.lookup("window.close"),
      .minimize = catalog.lookup("window.minimize"),
      .maximize = catalog.lookup("window.maximize"),
      .restore = catalog.lookup("window.restore"),
  };
}

}  // namespace korvane::orvex::i18n
