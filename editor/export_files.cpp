#include "export_files.h"

#include <map>

#include "code_page.h"
#include "document_file.h"
#include "filestuf.h"

namespace ornivel {

TSVGFilesOutcome WriteSVGFiles(const std::string& Path, const TSVGOutput& Out,
                               const std::function<void(const std::string& FileName)>& Saving) {
  TSVGFilesOutcome Outcome;
  if (!WriteStringToFile(Path, Out.Text)) return Outcome;
  Outcome.TextWritten = true;
  const std::string Folder = ParentFolder(Path);
  std::map<std::string, const std::string*> Taken;  // name -> the bytes first given for it
  for (const TResource& R : Out.Resources) {
    if (Saving) Saving(R.FileName);
    // The file system and the browser that follows the SVG's reference take
    // the name in UTF-8.
    const std::string Name = Cp1252ToUTF8(SVGFileName(R.FileName));
    auto It = Taken.find(Name);
    if (It != Taken.end()) {
      // The same picture shown twice is one file; other bytes under a name
      // already written must not replace it.
      if (*It->second != R.Value) Outcome.NotWritten.push_back(R.FileName);
      continue;
    }
    // A file the export did not write is never replaced (the writer names
    // copies after free names when it knows the folder).
    if (Name.empty() || !FreeBesideSVG(Path, SVGFileName(R.FileName), &R.Value)) {
      Outcome.NotWritten.push_back(R.FileName);
      continue;
    }
    Taken.emplace(Name, &R.Value);
    if (!WriteStringToFile(Folder + Name, R.Value)) Outcome.NotWritten.push_back(R.FileName);
  }
  return Outcome;
}

}  // namespace ornivel
