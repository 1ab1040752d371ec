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
  const std::string Own = Path.substr(Path.rfind('/') + 1);  // a picture must not replace the SVG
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
    if (Name.empty() || Name == Own) {
      Outcome.NotWritten.push_back(R.FileName);
      continue;
    }
    Taken.emplace(Name, &R.Value);
    if (!WriteStringToFile(Folder + Name, R.Value)) Outcome.NotWritten.push_back(R.FileName);
  }
  return Outcome;
}

}  // namespace ornivel
