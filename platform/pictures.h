// The platform's picture loader for the engine's picture objects: JPEG files
// through libjpeg-turbo, Windows metafiles (WMF, EMF) through the metafile
// loader at ten times their size, icons, bitmaps and the other pictures
// through Qt's image readers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "picture_loader.h"

namespace ornivel {

// The picture in FileName, or null (missing, empty, damaged, truncated, or
// too large for the image readers' allocation limit).
std::unique_ptr<TPicture> LoadPlatformPicture(const std::string& FileName);

// Told, besides Qt's log, the sentence (code page 1252) that says why a
// picture is not shown when it is refused for what it would cost rather than
// for damage: the editor puts it in its message log. Null: nobody is told.
using TPictureNotifier = std::function<void(const std::string& Message)>;
void SetPictureNotifier(TPictureNotifier Notifier);

// The header of a JPEG file as LoadPlatformPicture would load it; false
// for any other file.
bool ProbePlatformPicture(const std::string& FileName, TPictureHeader& Header);

// Installs the Qt bitmap maker, LoadPlatformPicture and ProbePlatformPicture
// into the engine; the editor and the export tool call it at start-up.
void InstallPlatformPictures();

}  // namespace ornivel
