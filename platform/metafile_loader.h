// Windows metafiles for picture objects: placeable and plain WMF through
// libwmf, EMF through libemf2svg, each turned into SVG and drawn by Qt SVG at
// ten times the metafile's own size, or less for a drawing of many elements.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

namespace ornivel {

struct TMetafilePicture {
  std::int32_t Width = 0;  // the metafile's own size in screen pixels
  std::int32_t Height = 0;
  // Format_ARGB32, ten times Width by Height, or fewer pixels when the work
  // budget asks for them; transparent where nothing is drawn.
  QImage Pixels;
  std::string Failure;  // why nothing was drawn, when it is more than damage
};

// What drawing one metafile may cost, in pixels painted: each drawing element
// counts the pixels of its box within the bitmap, plus a fixed share for
// reading it. About a second or two of this machine's time.
inline constexpr std::int64_t MetafileWorkBudget = std::int64_t(1) << 32;
inline constexpr std::int64_t MetafileElementCost = std::int64_t(1) << 16;
// What reading one record costs the converters, counted before they run.
inline constexpr std::int64_t MetafileRecordCost = std::int64_t(1) << 13;

// The metafile's own size from its header: a placeable WMF's frame at its
// units per inch, a plain WMF's first window extent at 1440 units per inch
// (the twips that placeable headers most often give), an EMF's frame
// (hundredths of a millimetre); pixels at the screen's resolution. False when
// Data is no metafile or gives no size.
bool MetafileSize(const std::string& Data, std::int32_t& Width, std::int32_t& Height);

// The bitmap header lengths in use: core, info, its two extensions with
// masks, the OS/2 one, and the fourth and fifth versions. Both converters and
// Qt's reader take any other length for one of them, or read it for minutes.
bool IsBitmapHeaderSize(std::uint32_t Size);

// A placeable or plain WMF (version 0x0100 or 0x0300) or an EMF, by its header.
bool IsMetafile(const std::string& Data);

// Renders the whole of Data at ten times its size, or at the largest scale
// down to its own size at which its elements stay within WorkBudget. False
// for data that is not a metafile, is damaged or truncated, that the
// converters refuse, whose pixels at ten times its size would take more than
// MaxBytes, or whose elements at its own size go past WorkBudget (Failure
// says so). A drawing with text in a program without a GUI application gets
// an offscreen one, made once, for Qt's fonts. The converters' messages never
// end the program.
bool RenderMetafile(const std::string& Data, std::int64_t MaxBytes, TMetafilePicture& Result,
                    std::int64_t WorkBudget = MetafileWorkBudget);

}  // namespace ornivel
