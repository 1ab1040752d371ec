// The work area's undo history: for each step the page and, for each
// changed object, its index on that page and its whole state record before
// and after the change, with shares of the store entries those states name.
// The operations are those of TOrnivelCanvas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resource_manager.h"

namespace ornivel {

struct TUndoChange {
  std::int32_t Index = 0;  // the object's index in its page's Objects
  std::string Before;
  std::string After;
  // The entries the object kept in the document in either state, so that
  // undo and redo find them.
  TStoreShares Stored{};
};
using TUndoChanges = std::vector<TUndoChange>;

struct TUndoItem {
  std::int32_t Page = 0;  // -1: a pending step that was cancelled
  TUndoChanges Changes;
};
using TUndoItems = std::vector<TUndoItem>;

struct TUndoStack {
  std::int32_t Position = 0;  // steps that can be undone; those from here on can be redone
  TUndoItems Items;
};

}  // namespace ornivel
