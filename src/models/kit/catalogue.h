// The fixed order of the library's 108 models. Records attach in this order and are removed
// in reverse, whatever order the toolchain runs the static initialisers of the model files
// in: the files hold only constant data, and the kit's one start-up object walks this list.
#pragma once

#include <cstdint>
#include <string_view>

// X(name) for each model, in catalogue order.
#define QVN_CATALOGUE(X)                                                                                    \
    X(IQC01) X(IQC02) X(IQC03) X(IQC04) X(IQC05) X(IQC06)                                                   \
    X(BMX01) X(BMX02) X(BMX03) X(BMX04) X(BMX05) X(BMX06) X(BMX07) X(BMX08)                                 \
    X(BMX09) X(BMX10) X(BMX11) X(BMX12) X(BMX13) X(BMX14) X(BMX15) X(BMX16)                                 \
    X(BMX17) X(BMX18) X(BMX19) X(BMX20) X(BMX21) X(BMX22) X(BMX23) X(BMX24)                                 \
    X(BMX25) X(BMX26) X(BMX27) X(BMX28) X(BMX29) X(BMX30) X(BMX31) X(BMX32)                                 \
    X(FDX01) X(FDX02) X(FDX03) X(FDX04) X(FDX05) X(FDX06) X(FDX07)                                          \
    X(IQX01) X(IQX02) X(IQX03) X(IQX04) X(IQX05) X(IQX06) X(IQX07) X(IQX08)                                 \
    X(IQX09) X(IQX10) X(IQX11) X(IQX12) X(IQX13) X(IQX14) X(IQX15) X(IQX16)                                 \
    X(SPR01) X(SPR02) X(SPR03) X(SPR04) X(SPR05) X(SPR06)                                                   \
    X(TBX01) X(TBX02) X(TBX03) X(TBX04)                                                                     \
    X(NTX01) X(NTX02)                                                                                       \
    X(FDC01) X(FDC02) X(FDC03)                                                                              \
    X(BMC01) X(BMC02) X(BMC03) X(BMC04) X(BMC05) X(BMC06) X(BMC07) X(BMC08) X(BMC09) X(BMC10) X(BMC11)      \
    X(BMC12) X(BMC13) X(BMC14) X(BMC15) X(BMC16) X(BMC17) X(BMC18) X(BMC19) X(BMC20) X(BMC21) X(BMC22)      \
    X(DIC01) X(DIC02) X(DIC03) X(DIC04)                                                                     \
    X(DBQ01) X(DBQ02)                                                                                       \
    X(DRQ01) X(DRQ02) X(DRQ03) X(DRQ04)

namespace qvn::kit {

struct ModelDescriptor;

// Each model file defines the descriptor of its element under the element's name.
#define QVN_KIT_DECLARE_MODEL(name) extern const ModelDescriptor k##name;
QVN_CATALOGUE(QVN_KIT_DECLARE_MODEL)
#undef QVN_KIT_DECLARE_MODEL

#define QVN_KIT_WIDE(text) L##text
#define QVN_KIT_MODEL_NAME(name) QVN_KIT_WIDE(#name),
inline constexpr const wchar_t* kCatalogue[] = {QVN_CATALOGUE(QVN_KIT_MODEL_NAME)};
#undef QVN_KIT_MODEL_NAME
#undef QVN_KIT_WIDE

inline constexpr int32_t kCatalogueSize = static_cast<int32_t>(sizeof kCatalogue / sizeof kCatalogue[0]);
static_assert(kCatalogueSize == 108);

// The model's position in the catalogue, -1 for a name that is not there.
constexpr int32_t CatalogueIndex(std::wstring_view name)
{
    for (int32_t i = 0; i < kCatalogueSize; ++i)
        if (name == kCatalogue[i]) return i;
    return -1;
}

}  // namespace qvn::kit
