// Parameter texts and element ID texts of netlist items come from the host.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "netlist/netitem.h"
#include "netlist/nethelpers.h"

namespace {

// An element that only answers its ID text.
struct TextElement : IKNetlistElement {
    const char* text = nullptr;
    HRESULT QVN_STDCALL QueryInterface(REFIID, void** out) override { *out = nullptr; return E_NOINTERFACE; }
    ULONG QVN_STDCALL AddRef() override { return 1; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL GetParamList(IKEnumParamData** out) override { *out = nullptr; return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetNodeCount(int32_t* out) override { *out = 0; return S_OK; }
    HRESULT QVN_STDCALL GetNodeNumber(int32_t, int32_t* out) override { *out = 0; return E_FAIL; }
    HRESULT QVN_STDCALL GetIdText(const char** out) override { *out = text; return S_OK; }
    HRESULT QVN_STDCALL GetMessageSink(IKNetlistMessageSink** out) override { *out = nullptr; return E_NOTIMPL; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the unit kind of the expression.
  const auto type = static_cast<qvn::UnitType>(data[0] % qvn::kUnitTypeCount);
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  qvn::KNetlistItemData::IsNumberText(text.c_str());
  qvn::KNetlistItemData::IsNumberListText(text.c_str());
  std::string expression = text;
  qvn::KNetlistItemData::ToBaseUnitExpression(type, expression);
  TextElement element;
  element.text = text.c_str();
  try {
    qvn::BuildIdString(&element);
  } catch (const std::runtime_error&) {
    // A blank in the ID is refused by throwing.
  }
  return 0;
}
