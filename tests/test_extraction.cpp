// Models extracted into the host's netlist builder, seen from the stand-in host: plain
// elements, circuits fitted by the host's net extractors from the extractor map, nested
// extractions, the builder's extractor information, the failures, and every reference given
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "components.h"
#include "host_element.h"
#include "host_params.h"
#include "instance_params.h"
#include "leaf_models.h"
#include "netlist_builder.h"
#include "qvn/aggregate.h"
#include "qvnmath.h"
#include "standin.h"

namespace {

using standin::Query;

constexpr int32_t kMatrixFit = 10;
const char* const kMapPath = "C:\\QVN\\bin\\Extract_map.txt";

// A Y matrix whose every element tells its point and place apart.
bool NumberedY(const KSweepIndex& at, int32_t n, int32_t& size, std::vector<std::complex<double>>& values)
{
    size = n;
    values.clear();
    for (int32_t r = 1; r <= n; ++r)
        for (int32_t c = 1; c <= n; ++c) values.emplace_back(1000.0 * (at.i + 1) + 10.0 * r + c, -r);
    return true;
}

class ExtractionTest : public ::testing::Test {
protected:
    void SetUp() override { m_Host.SetLeafModelFactory(m_Leaves.Factory()); }
    void TearDown() override
    {
        if (m_Module) m_Host.Unload(m_Module);
    }

    void Load(const char* library = QVN_PRODUCT_LIBRARY) { m_Module = m_Host.Load(library); }

    // Creates, builds and initialises the model, then extracts it; the model is released.
    HRESULT Extract(const std::wstring& name, const std::vector<double>& freqs = {1e9, 2e9, 3e9}, int32_t level = 0)
    {
        IKElementRecord* record = m_Host.Find(name);
        if (!record) return E_UNEXPECTED;
        m_Params = std::make_unique<standin::HostParamList>();
        std::string error;
        if (!standin::FillDefaultParams(record, L"X1", *m_Params, error)) return E_UNEXPECTED;
        void* out = nullptr;
        if (record->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out) != S_OK || !out) return E_UNEXPECTED;
        auto* model = static_cast<IKElectModel*>(out);
        if (auto* aggregate = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4)) {
            aggregate->InitStructure(m_Params.get());
            aggregate->Release();
        }
        const auto sweep = standin::MakeSweep(freqs);
        HRESULT hr = model->Initialize(sweep.get(), m_Params.get(), &m_Element);
        if (hr == S_OK) {
            auto* extract = Query<IKExtract_Model>(model, qvn::kIID_IKExtract_Model);
            hr = extract ? extract->ExtractModel(&m_Builder, level, &m_Callback) : E_NOINTERFACE;
            if (extract) extract->Release();
            m_CallbackHeld = m_Callback.RefCount();
        }
        m_Left = model->Release();
        return hr;
    }

    size_t Count(const std::string& line) const
    {
        return static_cast<size_t>(std::count(m_Builder.Log().begin(), m_Builder.Log().end(), line));
    }
    bool Logged(const std::string& line) const { return Count(line) > 0; }
    // The lines from the first one equal to `from` up to and including the next `to`.
    std::vector<std::string> Between(const std::string& from, const std::string& to) const
    {
        const auto& log = m_Builder.Log();
        auto start = std::find(log.begin(), log.end(), from);
        if (start == log.end()) return {};
        auto end = std::find(start, log.end(), to);
        return std::vector<std::string>(start, end == log.end() ? end : end + 1);
    }
    std::vector<std::wstring> PostedTexts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& p : m_Element.Posted()) texts.push_back(p.text);
        return texts;
    }

    standin::LeafModels m_Leaves;
    standin::MathLibrary m_Math;  // outlives the model library, whose extractor holder releases at unload
    standin::RecordingBuilder m_Builder;
    standin::CountedObject m_Callback;
    standin::ExtractorInfoSource m_Source;
    standin::Host m_Host;
    standin::HostElement m_Element;
    std::unique_ptr<standin::HostParamList> m_Params;
    HMODULE m_Module = nullptr;
    ULONG m_Left = 0;
    int32_t m_CallbackHeld = 0;
};

TEST_F(ExtractionTest, EveryModelExtractsAndGivesEveryReferenceBack)
{
    m_Math.Install();
    Load();
    const auto catalogue = m_Host.Catalogue();
    ASSERT_EQ(catalogue.size(), 108u);
    for (IKElementRecord* record : catalogue) {
        const wchar_t* name = nullptr;
        record->GetName(&name);
        SCOPED_TRACE(standin::Utf8(name));
        EXPECT_EQ(Extract(name), S_OK);
        EXPECT_EQ(m_Left, 0u);
        // Kept by the model until it goes, and by each nested block: a quad holds four, a
        // doubler or mixer one quad.
        const std::wstring_view n(name);
        const bool quad = n.starts_with(L"DBQ") || n.starts_with(L"DRQ");
        const bool outer = n.starts_with(L"FDC") || n.starts_with(L"BMC");
        EXPECT_EQ(m_CallbackHeld, outer ? 6 : quad ? 5 : 1);
        EXPECT_EQ(m_Callback.RefCount(), 0);
        EXPECT_EQ(m_Builder.Log().back(), "EndNetwork");
    }
    EXPECT_TRUE(m_Element.Posted().empty());
    EXPECT_TRUE(m_Host.Asserts().empty());
    m_Host.Unload(m_Module);
    m_Module = nullptr;
    EXPECT_EQ(m_Builder.RefCount(), 0);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
    // Thirteen extractors made once, at the first extraction, and released at unload.
    EXPECT_EQ(m_Math.Requests(), (std::vector<int32_t>{0, 1, 3, 4, 5, 6, 21, 8, 10, 9, 13, 11, 15}));
    EXPECT_EQ(m_Math.Extractors().size(), 13u);
    EXPECT_EQ(m_Math.Referenced(), 0);
}

TEST_F(ExtractionTest, PlainElementsCarryTheirNodesScaleParametersAndRecord)
{
    m_Math.Install();
    Load();
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    const auto& log = m_Builder.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "BeginNetwork 3: 1 2 3");
    EXPECT_EQ(Count("BeginElement \"SDIODE\" 2: 4 8"), 1u);
    EXPECT_EQ(Count("SetElementRecord SDIODE"), 4u);
    EXPECT_EQ(Count("EndElement"), 5u);
    // Parameter 0, "ID", is never written; every other one is.
    for (const auto& line : log) EXPECT_NE(line.rfind("AddParam ID", 0), 0u) << line;
    const auto diode = Between("BeginElement \"SDIODE\" 2: 4 8", "EndElement");
    ASSERT_EQ(diode.size(), 75u);
    EXPECT_EQ(diode[1], "SetElementScale 1");
    EXPECT_EQ(diode[2].rfind("AddParam P1 = ", 0), 0u);
    EXPECT_EQ(diode[72].rfind("AddParam P71 = ", 0), 0u);
    EXPECT_EQ(diode[73], "SetElementRecord SDIODE");
}

TEST_F(ExtractionTest, AMappedBlockIsFittedFromTheYMatricesBelowTheLimit)
{
    m_Math.Install();
    qvnw::DefineFile(kMapPath, "! block fits\r\nSUBCKT KExtract_MatrixFit 0 2.5e9\r\n");
    m_Leaves.SetYMatrix(L"SUBCKT", [](const KSweepIndex& at, int32_t& n, auto& v) { return NumberedY(at, 11, n, v); });
    Load();
    ASSERT_EQ(m_Builder.SetScale(2.0), S_OK);
    ASSERT_EQ(Extract(L"BMX01", {1e9, 2e9, 3e9, 4e9}), S_OK);

    EXPECT_FALSE(Logged("BeginElement \"SUBCKT\" 11: 1 2 3 7 11 6 10 5 9 4 8"));
    const auto fitted = Between("BeginSubNetwork 11: 1 2 3 7 11 6 10 5 9 4 8", "EndNetwork");
    ASSERT_EQ(fitted.size(), 14u);
    EXPECT_EQ(fitted[1], "BeginNetwork 11: 1 2 3 4 5 6 7 8 9 10 11");
    const standin::RecordingExtractor* fit = m_Math.OfKind(kMatrixFit);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->Frequencies(), (std::vector<double>{1e9, 2e9}));
    ASSERT_EQ(fit->Points().size(), 2u);
    EXPECT_EQ(fit->Writes(), 1);
    for (int32_t i = 0; i < 2; ++i) {
        const auto& p = fit->Points()[static_cast<size_t>(i)];
        EXPECT_EQ(p.index, i);
        ASSERT_EQ(p.size, 11);
        int32_t n = 0;
        std::vector<std::complex<double>> expected;
        NumberedY(KSweepIndex(i, 0), 11, n, expected);
        for (auto& z : expected) z *= 2.0;  // the builder's scale
        EXPECT_EQ(p.values, expected);
    }
    // The leaf's own matrix is left as it gave it.
    const auto blocks = m_Leaves.OfElement(L"SUBCKT");
    ASSERT_EQ(blocks.size(), 1u);
    int32_t n = 0;
    std::vector<std::complex<double>> own;
    NumberedY(KSweepIndex(1, 0), 11, n, own);
    EXPECT_EQ(blocks[0]->LastY(), own);
}

TEST_F(ExtractionTest, ALimitBelowEveryFrequencyGivesNoPointAndStillWrites)
{
    m_Math.Install();
    qvnw::DefineFile(kMapPath, "SUBCKT KExtract_MatrixFit 0 0\n");
    Load();
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    const standin::RecordingExtractor* fit = m_Math.OfKind(kMatrixFit);
    ASSERT_NE(fit, nullptr);
    EXPECT_TRUE(fit->Frequencies().empty());
    EXPECT_EQ(fit->Writes(), 1);
    EXPECT_TRUE(m_Leaves.OfElement(L"SUBCKT")[0]->YRequests().empty());
}

TEST_F(ExtractionTest, ALeafWithoutAYMatrixEndsTheExtraction)
{
    m_Math.Install();
    qvnw::DefineFile(kMapPath, "SDIODE KExtract_MatrixFit 0 1e12\n");
    Load();
    EXPECT_EQ(Extract(L"BMX01"), E_FAIL);
    EXPECT_EQ(PostedTexts(), (std::vector<std::wstring>{L"Element failed to calculate Y matrix "}));
    EXPECT_NE(m_Builder.Log().back(), "EndNetwork");  // what the builder got stays there
    EXPECT_EQ(m_Left, 0u);
}

TEST_F(ExtractionTest, ExtractorsTheServiceRefusesLeaveTheirElementsPlain)
{
    m_Math.Install();
    m_Math.Refuse(kMatrixFit);
    qvnw::DefineFile(kMapPath, "SUBCKT KExtract_MatrixFit 0 1e12\n");
    Load();
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    EXPECT_TRUE(Logged("BeginElement \"SUBCKT\" 11: 1 2 3 7 11 6 10 5 9 4 8"));
    EXPECT_EQ(m_Math.Extractors().size(), 12u);
}

#ifndef _WIN32  // native only: on Windows the host's math library is always present
TEST_F(ExtractionTest, WithoutTheMathLibraryTheElementsAreWrittenPlain)
{
    qvnw::DefineFile(kMapPath, "SUBCKT KExtract_MatrixFit 0 1e12\n");
    Load();
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    EXPECT_TRUE(Logged("BeginElement \"SUBCKT\" 11: 1 2 3 7 11 6 10 5 9 4 8"));
    EXPECT_EQ(m_Builder.Log().back(), "EndNetwork");
    // Every one of the thirteen creations tries again, with the loader's box and the report.
    ASSERT_EQ(m_Host.Asserts().size(), 13u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "simulators\\qvnmath.dll missing, or its exported functions have changed!");
    EXPECT_EQ(m_Host.Asserts()[0].kind, "CF");
    const auto boxes = qvnw::MessageBoxes();
    ASSERT_EQ(boxes.size(), 13u);
    EXPECT_EQ(boxes[0].text, "Unable to load the required module: C:\\QVN\\simulators\\QvnMath.dll.");
}
#endif

TEST_F(ExtractionTest, NestedModelsExtractIntoTheSameBuilderWithTheScaleRestored)
{
    m_Math.Install();
    Load(QVN_AGGREGATE_LIBRARY);
    ASSERT_EQ(m_Builder.SetScale(0.5), S_OK);
    ASSERT_EQ(Extract(L"AGMIXER", {1e9, 2e9}, 2), S_OK);
    // Newest first: the data block, the empty block, the quad on the nodes 7 to 10 with its two
    // diode blocks each nested again, the host diode; each nested network between its
    // connection nodes and the scale set for it and restored.
    std::vector<std::string> calls;
    for (const auto& line : m_Builder.Log())
        if (line.rfind("AddParam ", 0) != 0 && line.rfind("SetElementScale ", 0) != 0) calls.push_back(line);
    const std::vector<std::string> expected = {
        "SetScale 0.5",
        "BeginNetwork 2: 1 2",
        "BeginElement \"NPORT_F\" 6: 1 2 8 9 10 11", "SetElementRecord NPORT_F", "EndElement",
        "BeginSubNetwork 2: 1 2", "SetScale 0.5", "BeginNetwork 2: 1 2", "EndNetwork", "SetScale 0.5",
        "BeginSubNetwork 4: 7 8 9 10", "SetScale 0.5", "BeginNetwork 4: 1 2 3 4",
        "BeginElement \"SUBCKT\" 4: 9 10 12 0", "SetElementRecord SUBCKT", "EndElement",
        "BeginSubNetwork 2: 12 8", "SetScale 0.5", "BeginNetwork 2: 1 2",
        "BeginElement \"NPORT_F\" 2: 13 8", "SetElementRecord NPORT_F", "EndElement",
        "BeginElement \"SDIODE\" 2: 12 13", "SetElementRecord SDIODE", "EndElement",
        "EndNetwork", "SetScale 0.5",
        "BeginSubNetwork 2: 7 12", "SetScale 0.5", "BeginNetwork 2: 1 2",
        "BeginElement \"NPORT_F\" 2: 14 12", "SetElementRecord NPORT_F", "EndElement",
        "BeginElement \"SDIODE\" 2: 7 14", "SetElementRecord SDIODE", "EndElement",
        "EndNetwork", "SetScale 0.5",
        "EndNetwork", "SetScale 0.5",
        "BeginElement \"SDIODE\" 2: 1 7", "SetElementRecord SDIODE", "EndElement",
        "EndNetwork",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Count("SetElementScale 0.5"), 7u);
    EXPECT_DOUBLE_EQ(m_Builder.Scale(), 0.5);
}

TEST_F(ExtractionTest, ALeafModelThatCanExtractIsExtractedNested)
{
    m_Math.Install();
    m_Leaves.SetExtraction(L"SDIODE", {S_OK, S_FALSE, S_OK});
    Load();
    ASSERT_EQ(Extract(L"BMX01", {1e9}, 4), S_OK);
    EXPECT_EQ(Count("ReportMessage \"extracted SDIODE at level 4\""), 4u);
    EXPECT_EQ(Count("BeginSubNetwork 2: 4 8"), 1u);
    EXPECT_FALSE(Logged("SetElementRecord SDIODE"));
    for (const auto* leaf : m_Leaves.OfElement(L"SDIODE"))
        EXPECT_EQ(leaf->ExtractCallbacks(), (std::vector<IUnknown*>{&m_Callback}));
}

TEST_F(ExtractionTest, TheBuildersOptionDecidesThroughCanExtractExAndIsGivenBack)
{
    m_Math.Install();
    m_Leaves.SetExtraction(L"SDIODE", {S_FALSE, S_OK, S_OK});
    Load();
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    EXPECT_EQ(Count("ReportMessage \"extracted SDIODE at level 0\""), 0u);  // no option offered
    m_Builder.OfferOption(true);
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    EXPECT_EQ(Count("ReportMessage \"extracted SDIODE at level 0\""), 4u);
    EXPECT_EQ(m_Builder.Option().RefCount(), 0);
}

TEST_F(ExtractionTest, ANestedFailureFailsTheOuterExtraction)
{
    m_Math.Install();
    m_Leaves.SetExtraction(L"SDIODE", {S_OK, S_OK, E_FAIL});
    Load();
    EXPECT_EQ(Extract(L"BMX01"), E_FAIL);
    EXPECT_EQ(Count("ReportMessage \"extracted SDIODE at level 0\""), 1u);
    EXPECT_DOUBLE_EQ(m_Builder.Scale(), 1.0);
}

TEST_F(ExtractionTest, KindOneFromTheInformationSourceKeepsTheElementPlainWithItsText)
{
    m_Math.Install();
    qvnw::DefineFile(kMapPath, "SDIODE KExtract_MatrixFit 0 1e12\nSUBCKT KExtract_MatrixFit 0 1e12\n");
    m_Leaves.SetExtraction(L"SDIODE", {S_OK, S_OK, S_OK});
    m_Source.Set(L"SDIODE", 1, "D%ID %1 %2 model");
    m_Source.Set(L"SUBCKT", 1, "");
    m_Builder.SetSource(&m_Source);
    Load();
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    const auto diode = Between("BeginElement \"SDIODE\" 2: 4 8", "EndElement");
    ASSERT_EQ(diode.size(), 77u);
    EXPECT_EQ(diode[73], "SetElementKind 1");
    EXPECT_EQ(diode[74], "SetElementText \"D%ID %1 %2 model\"");
    EXPECT_EQ(diode[75], "SetElementRecord SDIODE");
    // Kind 1 with an empty text: plain, without kind or text.
    EXPECT_TRUE(Logged("BeginElement \"SUBCKT\" 11: 1 2 3 7 11 6 10 5 9 4 8"));
    EXPECT_EQ(Count("SetElementKind 1"), 4u);
    ASSERT_EQ(m_Source.Asked().size(), 5u);
    EXPECT_EQ(m_Source.Asked()[0], (std::pair<std::wstring, bool>{L"SUBCKT", true}));
}

TEST_F(ExtractionTest, AScaleTheBuilderCannotGiveCountsAsOne)
{
    m_Math.Install();
    m_Builder.FailGetScale(true);
    Load();
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    EXPECT_EQ(Count("SetElementScale 1"), 5u);
}

}  // namespace
