// The six preset gradients of the program, made at start and freed at exit.
// They keep red and yellow for the whole run; the colour dialog recolours
// only its own copies.
#pragma once

#include <array>
#include <memory>

#include "gradient.h"

namespace ornivel {

constexpr int GradientPresetCount = 6;

// The names the colour dialog's preset list shows, in index order.
extern const std::array<const char*, GradientPresetCount> GradientPresetNames;

// Empty until CreateGradientPresets and after FreeGradientPresets.
extern std::array<std::unique_ptr<TPDFGradient>, GradientPresetCount> GradientPresets;

void CreateGradientPresets();
void FreeGradientPresets();

// The presets callers start from.
constexpr int PresetRadialTopLeft = 4;       // a rectangle's new fill
constexpr int PresetTopLeftBottomRight = 2;  // the page background

}  // namespace ornivel
