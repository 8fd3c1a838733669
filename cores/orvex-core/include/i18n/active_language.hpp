#pragma once
// The interface language of the whole UI, held in the toolkit context's per-id memory: the
// language byte under "orvex.language.active" (for this run) and its code under
// "orvex.language.selection" (marked persisted; the application restores its language from its
// own preferences, so nothing reads the code back).
#include "i18n/catalog.hpp"
#include "i18n/language.hpp"
#include "toolkit/context.hpp"

namespace korvane::orvex::i18n {

// The stored language byte; unset when none was stored.
Language active_language(const Context& ctx);

// Stores the language's code as the persisted selection, then the byte as the active language.
// A value that is not one of the ten languages stores English.
void select_language(Context& ctx, Language language);

// `select_language`, then a repaint so that the next frame draws every text in the language;
// also when the language did not change.
void set_active_language(Context& ctx, Language language);

// The active language; English before any was set.
Language current_language(const Context& ctx);

// The component library's catalog view in the active language.
Catalog component_catalog(const Context& ctx);

}  // namespace korvane::orvex::i18n
