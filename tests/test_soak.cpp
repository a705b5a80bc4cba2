// The product library loaded and unloaded many times in one stand-in host, a model used in
// every cycle: every record goes at each unload, nothing the model took stays referenced and
// the host's logs stay bounded.
#include <gtest/gtest.h>

#include <string>

#include "leaf_models.h"
#include "model_use.h"
#include "win32/host_control.h"

namespace {

constexpr int kCycles = 1000;
// One model of each family, taken in turn.
const wchar_t* const kModels[] = {L"BMX01", L"IQX05", L"TBX02", L"FDX03", L"SPR04", L"NTX01"};

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(Soak, AThousandLoadsAndUnloadsLeaveNoRecordAndNoReference)
{
    standin::Host host;
    size_t attachedPerLoad = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        standin::LeafModels leaves;
        host.SetLeafModelFactory(leaves.Factory());
        host.ClearRecords();
        HMODULE module = host.Load(QVN_PRODUCT_LIBRARY);
        ASSERT_NE(module, nullptr);
        if (cycle == 0) attachedPerLoad = host.Catalogue().size();
        ASSERT_EQ(host.Catalogue().size(), attachedPerLoad);

        const std::wstring name = kModels[cycle % std::size(kModels)];
        modeluse::Instance instance(L"X" + std::to_wstring(cycle));
        const modeluse::Use use = modeluse::UseModel(host, name, instance);
        ASSERT_TRUE(use.created) << std::string(name.begin(), name.end());
        ASSERT_EQ(use.structure, S_OK);
        ASSERT_EQ(use.initialized, S_OK);
        ASSERT_GT(use.components, 0u);
        ASSERT_EQ(use.lastRelease, 0u);
        ASSERT_EQ(leaves.Referenced(), 0);
        ASSERT_TRUE(instance.Unreferenced());
        for (IKElementRecord3* builtIn : host.BuiltIns()) {
            int32_t defs = 0;
            builtIn->GetNumbParamDefs(&defs);
            for (int32_t k = 0; k < defs; ++k) {
                IKParamDef* def = nullptr;
                builtIn->GetParamDef(k, &def);
                ASSERT_EQ(static_cast<standin::HostParamDef*>(def)->RefCount(), 0);
            }
        }

        host.Unload(module);
        ASSERT_TRUE(host.Catalogue().empty());
        ASSERT_EQ(host.CatalogueEvents().size(), 2 * attachedPerLoad);
        ASSERT_TRUE(host.Asserts().empty());
        ASSERT_TRUE(host.UserMessages().empty());
        ASSERT_FALSE(qvnw::IsLoaded(std::string(standin::kModelsFolder) + "\\TovelPDK_Models.dll"));
        host.SetLeafModelFactory(nullptr);
    }
    EXPECT_EQ(attachedPerLoad, 108u);
    // The module load log keeps only the latest attempts.
    EXPECT_LE(qvnw::LoadAttempts().size(), 256u);
}
#endif

}  // namespace
