// The editor's object clipboard: clones of the objects last copied, inside
// this program only, together with copies of the resource-store entries
// those objects keep their content in.
#pragma once

#include <memory>
#include <vector>

#include "lookup_table.h"
#include "resource_manager.h"

namespace ornivel {

class TObjectClipboard {
 public:
  // Null until the first copy.
  std::unique_ptr<TPDFObjectList> List;
  // The store entries the clones use, as they were when copied.
  TResources Entries;

  // Replaces the content with clones of Objects, in their order, and keeps
  // copies of the store entries they use.
  void Copy(const std::vector<const TPDFObject*>& Objects, const TResourceManager& Store);
  // Clones of the content for one paste, after putting back into Store the
  // entries it has lost since the copy (a new or opened document clears the
  // store). Empty before the first copy. The content does not change.
  std::vector<std::unique_ptr<TPDFObject>> PasteClones(TResourceManager& Store) const;
};

// The program's clipboard; it does not depend on the document.
extern TObjectClipboard ObjectClipboard;

}  // namespace ornivel
