// The object clipboard: copying clones in and pasting clones out.
#include "object_clipboard.h"

#include <algorithm>

namespace ornivel {

TObjectClipboard ObjectClipboard;

void TObjectClipboard::Copy(const std::vector<const TPDFObject*>& Objects, const TResourceManager& Store) {
  List.reset();
  Entries.clear();
  List = TPDFObjectList::CreateSized(std::int32_t(Objects.size()));
  for (std::size_t k = 0; k < Objects.size(); ++k) {
    List->Objects[k] = Objects[k]->Clone();
    for (const std::string& Name : Objects[k]->StoredResources()) {
      const std::int32_t Index = Store.IndexOf(Name);
      if (Index < 0) continue;
      if (std::any_of(Entries.begin(), Entries.end(), [&](const TResource& E) { return E.Name == Name; })) continue;
      Entries.push_back({Name, Store.GetDataByIndex(Index), {}});
    }
  }
}

std::vector<std::unique_ptr<TPDFObject>> TObjectClipboard::PasteClones(TResourceManager& Store) const {
  std::vector<std::unique_ptr<TPDFObject>> Clones;
  if (!List) return Clones;
  // The entries first: a picture loads its content from the store as it is
  // cloned.
  for (const TResource& E : Entries)
    if (Store.IndexOf(E.Name) < 0) Store.Add(E.Name, E.Value);
  for (const auto& Obj : List->Objects)
    if (Obj) Clones.push_back(Obj->Clone());
  return Clones;
}

}  // namespace ornivel
