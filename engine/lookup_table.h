// The object class registry (type code to class) and the two forms in which
// objects leave the engine: an owning list of live objects, and the pair of
// a type code and a state record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ornivel_canvas.h"
#include "pdf_object.h"
#include "resource_manager.h"

namespace ornivel {

// The code that stands for a class that is not registered.
constexpr std::uint8_t UnregisteredCode = 255;

struct TStringRep {
  std::uint8_t Code = UnregisteredCode;
  std::string Data;  // the object's state record
};
using TStringReps = std::vector<TStringRep>;

struct TLookupEntry {
  std::int32_t Code;
  const TPDFObjectClass* Class;
};
using TLookupTable = std::vector<TLookupEntry>;

class TLookupTableManager {
 public:
  // In the order of registration; duplicate codes and classes are allowed
  // and the first match wins in both directions.
  TLookupTable Table;

  // Appends (the class's type code, the class); returns the entry's index.
  // A class without a type code or a constructor is a programming error.
  std::int32_t Add(const TPDFObjectClass& ObjectClass);
  const TPDFObjectClass* FindClass(std::int32_t Code) const;
  // The code of the first entry of exactly this class; UnregisteredCode
  // when there is none.
  std::int32_t FindCode(const TPDFObjectClass& ObjectClass) const;
  // A new object of the code's class read from Data; null for an
  // unregistered code. A record that fails to load frees the object and the
  // error goes on to the caller.
  std::unique_ptr<TPDFObject> CreateObject(std::uint8_t Code, std::string_view Data) const;
  TStringRep SaveObject(TPDFObject& Obj) const;
};

// Registers the engine's own classes in the order of their type codes.
void AddBuiltInClasses(TLookupTableManager& Manager);

// An owning group of objects: a stencil, the clipboard content, the payload
// of a drag from the stencil list. Destroying it frees every member in index
// order; empty slots are passed over.
class TPDFObjectList {
 public:
  TPDFObjects Objects;

  explicit TPDFObjectList(std::unique_ptr<TPDFObject> Obj);
  static std::unique_ptr<TPDFObjectList> CreateSized(std::int32_t N);
  ~TPDFObjectList();
  TPDFObjectList(const TPDFObjectList&) = delete;
  TPDFObjectList& operator=(const TPDFObjectList&) = delete;

 private:
  TPDFObjectList() = default;
};

// The program-wide registry and resource store; they exist between
// StartEngine and StopEngine.
extern std::unique_ptr<TLookupTableManager> LookupTableManager;
extern std::unique_ptr<TResourceManager> ResourceManager;

// Engine start-up: the registry with the engine's classes and the link
// area as the factory of attached annotations, then the resource store.
// StopEngine removes the factory and frees them in the same order.
void StartEngine();
void StopEngine();

}  // namespace ornivel
