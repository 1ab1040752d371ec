// Fuzzing every registered object class's record: the first byte picks the
// class, the rest is its record. An object that loads is put on a page,
// saved again and written to PDF; its saved record reads back and saves to
// the same bytes.
#include <exception>
#include <string_view>

#include "engine_once.h"
#include "fuzz_entry.h"
#include "ornivel_canvas.h"

ORNIVEL_FUZZ_ENTRY(object_record) {
  using namespace ornivel;
  fuzz::StartEngineOnce();
  if (Size == 0 || LookupTableManager->Table.empty()) return;
  const auto& Entry = LookupTableManager->Table[Data[0] % LookupTableManager->Table.size()];
  try {
    auto Obj = LookupTableManager->CreateObject(std::uint8_t(Entry.Code),
                                                std::string_view(reinterpret_cast<const char*>(Data + 1), Size - 1));
    if (!Obj) return;
    TOrnivelCanvas WorkArea;
    WorkArea.SetPageCount(2);
    Obj->Page = 0;
    TPDFObject& Added = WorkArea.Add(std::move(Obj));
    const std::string Saved = LookupTableManager->SaveObject(Added).Data;
    WorkArea.GeneratePDF();
    // A record read once saves, reads back and saves to the same bytes.
    auto Again = LookupTableManager->CreateObject(std::uint8_t(Entry.Code), Saved);
    if (!Again) __builtin_trap();
    Again->Page = 0;
    if (LookupTableManager->SaveObject(WorkArea.Add(std::move(Again))).Data != Saved) __builtin_trap();
  } catch (const std::exception&) {
  }
}
