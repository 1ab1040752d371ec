// The program's preset gradients.
#include "gradient_presets.h"

namespace ornivel {

const std::array<const char*, GradientPresetCount> GradientPresetNames = {
    "Top - Bottom",           "Left - Right",     "Top Left - Bottom Right",
    "Top Right - Bottom Left", "Radial: Top Left", "Radial: Top Right",
};

std::array<std::unique_ptr<TPDFGradient>, GradientPresetCount> GradientPresets;

void CreateGradientPresets() {
  // One row per preset, in the order of GradientPresetNames: the kind, then the start and end
  // points with their radii, as fractions of the object box.
  struct TPreset {
    std::int32_t Kind;
    double X0, Y0, R0, X1, Y1, R1;
  };
  static constexpr TPreset Table[GradientPresetCount] = {
      {gkAxial, 0.5, 0, 0.3, 0.5, 1.0, 0},  {gkAxial, 0, 0.5, 0.3, 1.0, 0.5, 0},
      {gkAxial, 0, 0, 0.3, 1.0, 1.0, 0},    {gkAxial, 1.0, 0, 0.3, 0, 1.0, 0},
      {gkRadial, 0.6, 0.6, 1.0, 0.1, 0.1, 0}, {gkRadial, 0.4, 0.6, 1.0, 0.9, 0.1, 0},
  };
  for (int i = 0; i < GradientPresetCount; ++i) {
    const TPreset& P = Table[i];
    // Made with a zero box; only the kind and the stops are set here, and the pixel points follow
    // when FitTo places the gradient on a box.
    auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
    G->Kind = P.Kind;
    G->Start.X = P.X0;
    G->Start.Y = P.Y0;
    G->Start.Radius = P.R0;
    G->End.X = P.X1;
    G->End.Y = P.Y1;
    G->End.Radius = P.R1;
    GradientPresets[i] = std::move(G);
  }
}

void FreeGradientPresets() {
  // Resetting leaves each slot null, which puts the array back in its state before
  // CreateGradientPresets.
  for (auto& G : GradientPresets) G.reset();
}

}  // namespace ornivel
