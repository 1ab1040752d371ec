// Windows metafiles for picture objects: placeable and plain WMF through
// libwmf, EMF through libemf2svg, each turned into SVG and drawn by Qt SVG at
// ten times the metafile's own size.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

namespace ornivel {

struct TMetafilePicture {
  std::int32_t Width = 0;  // the metafile's own size in screen pixels
  std::int32_t Height = 0;
  QImage Pixels;  // Format_ARGB32, ten times Width by Height; transparent where nothing is drawn
};

// The metafile's own size from its header: a placeable WMF's frame at its
// units per inch, a plain WMF's first window extent (its units taken as
// pixels), an EMF's frame (hundredths of a millimetre); pixels at the
// screen's resolution. False when Data is no metafile or gives no size.
bool MetafileSize(const std::string& Data, std::int32_t& Width, std::int32_t& Height);

// Renders the whole of Data. False for data that is not a metafile, is
// damaged or truncated, that the converters refuse, or whose pixels at ten
// times its size would take more than MaxBytes, and for a drawing with text
// in a program without a GUI application (Qt has no fonts there); the
// converters' messages never end the program.
bool RenderMetafile(const std::string& Data, std::int64_t MaxBytes, TMetafilePicture& Result);

}  // namespace ornivel
