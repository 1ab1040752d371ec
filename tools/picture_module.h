// What the picture library hands to the export tool: the platform's picture
// loader and bitmap maker. The tool finds the library beside itself and
// installs stand-ins that load it at their first call.
#pragma once

#include "canvas.h"
#include "picture_loader.h"

namespace ornivel {

struct TPictureServices {
  TPictureLoader Loader = nullptr;
  TBitmapMaker Maker = nullptr;
};

// The library's entry, looked up by this name.
using TPictureServicesEntry = void (*)(TPictureServices& Services);
inline constexpr const char* PictureServicesEntryName = "OrnivelPictureServices";

// Installs the stand-ins into the engine.
void InstallLazyPictures();

}  // namespace ornivel
