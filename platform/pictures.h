// The platform's picture loader for the engine's picture objects: JPEG files
// through libjpeg-turbo, icons, bitmaps and the other pictures through Qt's
// image readers. Windows metafiles (WMF, EMF) have no reader here and do not
// load.
#pragma once

#include <memory>
#include <string>

#include "picture_loader.h"

namespace ornivel {

// The picture in FileName, or null (missing, empty, damaged, truncated, a
// metafile, or too large for the image readers' allocation limit).
std::unique_ptr<TPicture> LoadPlatformPicture(const std::string& FileName);

// Installs the Qt bitmap maker and LoadPlatformPicture into the engine; the
// editor and the export tool call it at start-up.
void InstallPlatformPictures();

}  // namespace ornivel
