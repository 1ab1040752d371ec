// Reading and writing the user stencil file's records.
#include "stencil_file.h"

namespace ornivel {

namespace {

// A file starts with these three bytes and the format byte, then a length byte and the title, then
// stencil records up to its end.
constexpr std::string_view Magic = "OVS";
constexpr std::uint8_t Format = 1;
constexpr std::string_view Title = "Default Stencils";
// The largest length a three-byte field holds.
constexpr std::size_t MaxState = 0xFFFFFF;

class TStencilReader {
 public:
  explicit TStencilReader(std::string_view S) : Data(S) {}
  bool AtEnd() const { return At >= Data.size(); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Take(1)[0]); }
  // Three bytes, least significant first: the bytes 01 02 00 read as 0x000201, which is 513.
  std::uint32_t UInt24() {
    const std::string_view B = Take(3);
    std::uint32_t V = 0;
    for (int k = 2; k >= 0; --k) V = (V << 8) | static_cast<std::uint8_t>(B[std::size_t(k)]);
    return V;
  }
  std::string_view Take(std::size_t N) {
    // The remaining byte count is compared with N, so a large N cannot overflow At + N; a short
    // file raises instead of reading past its end.
    if (Data.size() - At < N) throw EStencilFile("The stencil file ends early");
    const std::string_view R = Data.substr(At, N);
    At += N;
    return R;
  }

 private:
  std::string_view Data;
  std::size_t At = 0;
};

}  // namespace

void ReadStencils(std::string_view S, const TLookupTableManager& Classes,
                  const std::function<void(TStencil Stencil)>& Add) {
  // Empty input means no stencils rather than a malformed file; this check comes before the
  // signature test.
  if (S.empty()) return;
  TStencilReader R(S);
  if (S.size() < 4 || S.substr(0, 3) != Magic || static_cast<std::uint8_t>(S[3]) != Format)
    throw EStencilFile("Not a stencil file");
  R.Take(4);
  // The title is skipped without being compared; its own length byte gives its size.
  R.Take(R.Byte());
  while (!R.AtEnd()) {
    TStencil Stencil;
    Stencil.Name = std::string(R.Take(R.Byte()));
    Stencil.Icon = R.Byte();
    const std::uint8_t Count = R.Byte();
    // The list is given Count slots up front, and the loop fills them in order.
    Stencil.Objects = TPDFObjectList::CreateSized(Count);
    for (std::uint8_t k = 0; k < Count; ++k) {
      const std::uint8_t Code = R.Byte();
      const std::string_view State = R.Take(R.UInt24());
      try {
        Stencil.Objects->Objects[k] = Classes.CreateObject(Code, State);
      } catch (const std::exception& E) {
        // Any failure to construct an object becomes EStencilFile, so callers catch one kind of
        // error; the half-read stencil goes out of scope with it.
        throw EStencilFile(E.what());
      }
      // A slot without an object would later be placed or written as nothing.
      if (!Stencil.Objects->Objects[k]) throw EStencilFile("A stencil holds an object of an unknown kind");
    }
    Add(std::move(Stencil));
  }
}

std::string StencilFileImage(const std::vector<const TStencil*>& Stencils, const TLookupTableManager& Classes) {
  std::string S(Magic);
  S += char(Format);
  // The title is written with a one-byte length, which is how ReadStencils skips it.
  S += char(Title.size());
  S += Title;
  for (const TStencil* St : Stencils) {
    if (St->Name.size() > MaxStencilName) throw ERangeError("Stencil name too long for the stencil file");
    const TPDFObjects& Objects = St->Objects->Objects;
    if (Objects.size() > MaxStencilObjects) throw ERangeError("Too many objects in a stencil for the stencil file");
    S += char(St->Name.size());
    S += St->Name;
    S += char(St->Icon & 0xFF);
    S += char(Objects.size());
    for (const auto& Obj : Objects) {
      const TStringRep Rep = Classes.SaveObject(*Obj);
      if (Rep.Data.size() > MaxState) throw ERangeError("Object too large for the stencil file");
      S += char(Rep.Code);
      // Three length bytes, least significant first, in the order TStencilReader::UInt24 reads
      // them.
      for (int k = 0; k < 3; ++k) S += char((Rep.Data.size() >> (8 * k)) & 0xFF);
      S += Rep.Data;
    }
  }
  return S;
}

}  // namespace ornivel
