#include "jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace ornivel {

namespace {

// libjpeg's own error handler ends the process; this one jumps back to the
// decoder, which gives up on the file.
struct TJpegErrors {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  bool TooManyScans = false;
};

// Each scan of a progressive file is one more pass over the whole picture,
// and a small file can hold thousands. Real pictures have a dozen at most;
// past this many the file is refused, as browsers' decoders do.
constexpr int MaxScans = 100;

extern "C" void JpegProgress(j_common_ptr Info) {
  if (reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number <= MaxScans) return;
  auto* Errors = reinterpret_cast<TJpegErrors*>(Info->err);
  Errors->TooManyScans = true;
  std::longjmp(Errors->Jump, 1);
}

extern "C" void JpegFailed(j_common_ptr Info) {
  std::longjmp(reinterpret_cast<TJpegErrors*>(Info->err)->Jump, 1);
}

// A warning (premature end of data, corrupt data) makes the file count as
// damaged: its stream would be embedded in PDF as it is.
extern "C" void JpegMessage(j_common_ptr Info, int Level) {
  if (Level < 0) std::longjmp(reinterpret_cast<TJpegErrors*>(Info->err)->Jump, 1);
}

// Adobe's CMYK JPEGs hold inverted inks: each stored value is 255 minus the
// ink, so the light of a channel is its value times the inverted black.
void CmykRowToRgb(const JSAMPLE* In, QRgb* Out, JDIMENSION Width) {
  for (JDIMENSION X = 0; X < Width; ++X, In += 4) {
    const unsigned K = In[3];
    Out[X] = qRgb(int(In[0] * K / 255), int(In[1] * K / 255), int(In[2] * K / 255));
  }
}

// Everything that outlives a jump lives here, outside the decoding frame.
struct TDecodeState {
  jpeg_decompress_struct Info;
  TJpegErrors Errors;
  jpeg_progress_mgr Progress;
  bool Created = false;
};

bool Decode(TDecodeState& State, const std::string& Data, std::int64_t MaxBytes, bool WithPixels,
            TJpegPicture& Result) {
  jpeg_decompress_struct& Info = State.Info;
  Info.err = jpeg_std_error(&State.Errors.Manager);
  State.Errors.Manager.error_exit = JpegFailed;
  State.Errors.Manager.emit_message = JpegMessage;
  if (setjmp(State.Errors.Jump) != 0) return false;
  jpeg_create_decompress(&Info);
  State.Created = true;
  State.Progress.progress_monitor = JpegProgress;
  Info.progress = &State.Progress;
  jpeg_mem_src(&Info, reinterpret_cast<const unsigned char*>(Data.data()), static_cast<unsigned long>(Data.size()));
  if (jpeg_read_header(&Info, TRUE) != JPEG_HEADER_OK) return false;
  const int Components = Info.num_components;
  if (Components == 1 || Components == 3) {
    Info.out_color_space = JCS_EXT_BGRA;  // the byte order of Format_ARGB32 here
  } else if (Components == 4) {
    Info.out_color_space = JCS_CMYK;
  } else {
    return false;
  }
  if (std::int64_t(Info.image_width) * Info.image_height * 4 > MaxBytes) return false;
  Result.Width = std::int32_t(Info.image_width);
  Result.Height = std::int32_t(Info.image_height);
  if (!WithPixels) {
    Result.Components = Components;
    return Result.Width > 0 && Result.Height > 0;
  }
  Result.Pixels = QImage(int(Info.image_width), int(Info.image_height), QImage::Format_ARGB32);
  if (Result.Pixels.isNull()) return false;
  Result.Components = Components;
  jpeg_start_decompress(&Info);
  JSAMPARRAY Cmyk = Components == 4 ? (*Info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&Info), JPOOL_IMAGE,
                                                                 Info.output_width * 4, 1)
                                    : nullptr;
  while (Info.output_scanline < Info.output_height) {
    const int Y = int(Info.output_scanline);
    if (Cmyk) {
      jpeg_read_scanlines(&Info, Cmyk, 1);
      CmykRowToRgb(Cmyk[0], reinterpret_cast<QRgb*>(Result.Pixels.scanLine(Y)), Info.output_width);
    } else {
      JSAMPROW Row = Result.Pixels.scanLine(Y);
      jpeg_read_scanlines(&Info, &Row, 1);
    }
  }
  jpeg_finish_decompress(&Info);
  return true;
}

}  // namespace

bool LooksLikeJpeg(const std::string& Data) {
  return Data.size() >= 3 && std::uint8_t(Data[0]) == 0xFF && std::uint8_t(Data[1]) == 0xD8 &&
         std::uint8_t(Data[2]) == 0xFF;
}

namespace {

bool Read(const std::string& Data, std::int64_t MaxBytes, bool WithPixels, TJpegPicture& Result) {
  TDecodeState State{};
  const bool Done = Decode(State, Data, MaxBytes, WithPixels, Result);
  if (State.Created) jpeg_destroy_decompress(&State.Info);
  if (!Done) {
    Result = TJpegPicture{};
    if (State.Errors.TooManyScans) Result.Failure = "it holds more than " + std::to_string(MaxScans) + " scans";
  }
  return Done;
}

}  // namespace

bool DecodeJpeg(const std::string& Data, std::int64_t MaxBytes, TJpegPicture& Result) {
  return Read(Data, MaxBytes, true, Result);
}

bool ReadJpegHeader(const std::string& Data, std::int64_t MaxBytes, TJpegPicture& Result) {
  return Read(Data, MaxBytes, false, Result);
}

}  // namespace ornivel
