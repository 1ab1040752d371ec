/*
 * Maps each object class to its one-byte type code, so a stored record can become an object again
 * and an object can be saved with its code. StartEngine builds the table and the resource store
 * once and sets the link factory; StopEngine clears all three.
 */
#include "lookup_table.h"

#include <stdexcept>

#include "annotation.h"
#include "bezier.h"
#include "gradient.h"
#include "guide.h"
#include "image.h"
#include "line.h"
#include "rectangle.h"
#include "text.h"

namespace ornivel {

// Null until StartEngine runs, and null again after StopEngine.
std::unique_ptr<TLookupTableManager> LookupTableManager;
std::unique_ptr<TResourceManager> ResourceManager;

std::int32_t TLookupTableManager::Add(const TPDFObjectClass& ObjectClass) {
  if (ObjectClass.TypeID == TPDFObjectClass::NoTypeID || !ObjectClass.Create)
    throw std::logic_error(std::string(ObjectClass.Name) + " is abstract and cannot be registered");
  Table.push_back({ObjectClass.TypeID, &ObjectClass});
  // Returns the index in the table, not the type code. A class added twice gets two entries, and
  // lookups find the first.
  return std::int32_t(Table.size()) - 1;
}

const TPDFObjectClass* TLookupTableManager::FindClass(std::int32_t Code) const {
  for (const TLookupEntry& E : Table)
    if (E.Code == Code) return E.Class;
  return nullptr;
}

std::int32_t TLookupTableManager::FindCode(const TPDFObjectClass& ObjectClass) const {
  for (const TLookupEntry& E : Table)
    if (E.Class == &ObjectClass) return E.Code;
  return UnregisteredCode;
}

std::unique_ptr<TPDFObject> TLookupTableManager::CreateObject(std::uint8_t Code, std::string_view Data) const {
  const TPDFObjectClass* C = FindClass(Code);
  if (!C) return nullptr;
  // The object is built on the box (0,0)-(100,100) before its record is read; whatever
  // LoadFromString leaves over is dropped.
  std::unique_ptr<TPDFObject> Obj = C->Create(0, 0, 100, 100);
  Obj->LoadFromString(Data);
  return Obj;
}

TStringRep TLookupTableManager::SaveObject(TPDFObject& Obj) const {
  const std::int32_t Code = FindCode(Obj.GetClass());
  return {std::uint8_t(Code), Obj.SaveToString()};
}

void AddBuiltInClasses(TLookupTableManager& Manager) {
  // In the order of the type codes; each class joins as it is built.
  Manager.Add(TPDFRectangle::ClassInfo);
  Manager.Add(TPDFLine::ClassInfo);
  Manager.Add(TPDFText::ClassInfo);
  Manager.Add(TPDFBezier::ClassInfo);
  Manager.Add(TPDFImage::ClassInfo);
  Manager.Add(TPDFGuide::ClassInfo);
  Manager.Add(TPDFGradient::ClassInfo);
  Manager.Add(TPDFAnnot::ClassInfo);
}

TPDFObjectList::TPDFObjectList(std::unique_ptr<TPDFObject> Obj) { Objects.push_back(std::move(Obj)); }

std::unique_ptr<TPDFObjectList> TPDFObjectList::CreateSized(std::int32_t N) {
  std::unique_ptr<TPDFObjectList> List(new TPDFObjectList());
  // A negative size gives an empty list; each slot starts empty.
  List->Objects.resize(std::size_t(N < 0 ? 0 : N));
  return List;
}

TPDFObjectList::~TPDFObjectList() {
  // Releasing the objects here, front to back, fixes the order in which they are destroyed.
  for (auto& Obj : Objects) Obj.reset();
}

void StartEngine() {
  // Repeated calls keep the existing table and store.
  if (!LookupTableManager) {
    LookupTableManager = std::make_unique<TLookupTableManager>();
    AddBuiltInClasses(*LookupTableManager);
  }
  // Records that carry attached links read them as link areas.
  SetAnnotFactory(&NewAttachedAnnot);
  if (!ResourceManager) ResourceManager = std::make_unique<TResourceManager>();
}

void StopEngine() {
  SetAnnotFactory(nullptr);
  LookupTableManager.reset();
  ResourceManager.reset();
}

}  // namespace ornivel
