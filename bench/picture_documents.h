// Documents of many pictures for the benchmarks, made without holding every
// picture's pixels at once: each picture is rendered alone for its box and
// record, and the document holds that record read back while pictures do
// not load, which keeps the record as it is.
#pragma once

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "image.h"
#include "ornivel_canvas.h"
#include "picture_loader.h"
#include "restore.h"

namespace ornivel::bench {

// Files made in a private folder, removed with it at the end.
struct TPictureFolder {
  std::string Path;
  std::vector<std::string> Files;
  TPictureFolder() {
    char Template[] = "/tmp/ornivel-bench-pictures-XXXXXX";
    Path = ::mkdtemp(Template) ? Template : "/tmp";
  }
  ~TPictureFolder() {
    for (const std::string& F : Files) std::remove(F.c_str());
    ::rmdir(Path.c_str());
  }
  TPictureFolder(const TPictureFolder&) = delete;
  TPictureFolder& operator=(const TPictureFolder&) = delete;
  // Image saved in Qt's Format as Name in the folder; its path.
  const std::string& Save(const QImage& Image, const std::string& Name, const char* Format) {
    Files.push_back(Path + "/" + Name);
    if (!Image.save(QString::fromStdString(Files.back()), Format)) std::fprintf(stderr, "cannot write %s\n", Name.c_str());
    return Files.back();
  }
};

// Adds to W's current page a picture of File at (X, Y), Width points wide
// and as high as its aspect makes it, kept in the document when Stored.
inline void AddPictureRecord(TOrnivelCanvas& W, const std::string& File, std::int32_t X, std::int32_t Y,
                             std::int32_t Width, bool Stored) {
  std::string Record;
  {
    const auto P = TPDFImage::CreateImage(X, Y, File);
    P->MoveHandles(hmX2, Width - (P->X2 - P->X1), 0);
    if (Stored) P->SetStoreInFile(true);
    Record = P->SaveToString();
  }
  const TRestore KeepLoader(PictureLoader);
  PictureLoader = [](const std::string&) -> std::unique_ptr<TPicture> { return nullptr; };
  auto Q = std::make_unique<TPDFImage>(0, 0, 0, 0);
  Q->LoadFromString(Record);
  W.Add(std::move(Q));
}

}  // namespace ornivel::bench
