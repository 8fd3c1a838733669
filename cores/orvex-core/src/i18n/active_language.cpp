/*
 * Keeps the chosen language in the context's memory under two ids: the Language value, which the
 * getters here read, and its code as a string, which is stored as persisted.
 */
#include "i18n/active_language.hpp"

#include <string>

#include "i18n/component_catalog.hpp"

namespace korvane::orvex::i18n {

namespace {

Id active_id() { return Id::from_name("orvex.language.active"); }
Id selection_id() { return Id::from_name("orvex.language.selection"); }

}  // namespace

Language active_language(const Context& ctx) {
  return ctx.memory().get_or<Language>(active_id(), Language::Unset);
}

void select_language(Context& ctx, Language language) {
  // Resolved once, so both entries agree and an out-of-range value is stored as English.
  const Language chosen = effective_language(language);
  ctx.memory().insert(selection_id(), std::string(language_code(chosen)), Lifetime::persisted);
  ctx.memory().insert(active_id(), chosen);
}

void set_active_language(Context& ctx, Language language) {
  select_language(ctx, language);
  ctx.request_repaint();
}

// Before a first selection the stored value is Unset, hence the second resolving here.
Language current_language(const Context& ctx) { return effective_language(active_language(ctx)); }

Catalog component_catalog(const Context& ctx) { return component_catalog(current_language(ctx)); }

}  // namespace korvane::orvex::i18n
