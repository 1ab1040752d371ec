// The user stencil file "default.stn": its bytes before the program's byte
// substitution, read into stencils and written from them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"
#include "lookup_table.h"

namespace ornivel {

// The file's name in its folder.
inline constexpr const char* StencilFileName = "default.stn";

// A name, a stencil's object count and a state string are stored with
// lengths of one, one and three bytes.
inline constexpr std::size_t MaxStencilName = 255;
inline constexpr std::size_t MaxStencilObjects = 255;

// One stencil as it lives in the list: its caption, its icon and the
// objects it owns.
struct TStencil {
  std::string Name;  // code page 1252
  std::int32_t Icon = 0;
  std::unique_ptr<TPDFObjectList> Objects;
};

// A file that is not a stencil file, or a record that ends early or holds
// an object that cannot be made.
class EStencilFile : public Exception {
 public:
  using Exception::Exception;
};

// Reads the stencils of S (the unscrambled content) in file order, handing
// each whole one to Add. An empty S holds none. On an error the stencils
// handed over so far stay with the caller, the one being read is dropped,
// and EStencilFile is raised.
void ReadStencils(std::string_view S, const TLookupTableManager& Classes,
                  const std::function<void(TStencil Stencil)>& Add);

// The file's bytes for these stencils, in their order. Raises ERangeError
// for a name, an object count or a state string its length field cannot
// hold, rather than writing a file that reads back wrong.
std::string StencilFileImage(const std::vector<const TStencil*>& Stencils, const TLookupTableManager& Classes);

}  // namespace ornivel
