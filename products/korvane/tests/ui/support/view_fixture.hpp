#pragma once
// A session with everything the shell would hand the pages beside it (verdict, recipes, an
// optional baseline and comparison), and the read-only view of one pass built over them.
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backend/export/recipes.hpp"
#include "domain/compare/comparison.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "model/workspace_view.hpp"
#include "ui/overview/page_context.hpp"

namespace korvane::ui::overview::testing {

struct ViewFixture {
  explicit ViewFixture(domain::StreamSession s)
      : session(std::move(s)),
        diagnosis(domain::diagnosis::diagnose(session)),
        recipes(backend::exports::verification_recipes(session)) {}

  void set_baseline(domain::StreamSession a) {
    baseline = std::move(a);
    comparison = domain::compare::compare_sessions(*baseline, session);
  }

  model::WorkspaceView view() const {
    return model::WorkspaceView{std::nullopt, "", "", {}, session, diagnosis, recipes, packet_rows, discovered, baseline,
                                    comparison, progress, notice, settings, statuses, textures};
  }

  // The overview's own view of the same pass.
  OverviewView overview_view() const { return OverviewView{session, diagnosis, recipes, baseline.has_value()}; }

  domain::StreamSession session;
  domain::diagnosis::Diagnosis diagnosis;
  std::vector<backend::exports::VerificationRecipe> recipes;
  domain::packets::RowPositions packet_rows;
  std::vector<services::cameras::DiscoveredCamera> discovered;
  std::optional<domain::StreamSession> baseline;
  std::optional<domain::compare::ComparisonReport> comparison;
  std::optional<backend::shell::ProbeProgress> progress;
  std::optional<model::Notice> notice;
  services::settings::Settings settings;
  std::unordered_map<std::string, services::cameras::LiveStatus> statuses;
  std::unordered_map<std::string, system::TextureId> textures;
};

}  // namespace korvane::ui::overview::testing
