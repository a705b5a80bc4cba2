// Models extracted into the host's netlist builder, seen from the stand-in host: plain
// elements, circuits fitted by the host's net extractors from the extractor map, nested
// extractions, the builder's extractor information, the failures, and every reference given
// back; the nested numbering that the element's "AliasFlags" asks for.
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
#include "netlist_log.h"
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
            hr = extract ? extract->ExtractModel(m_Target, level, &m_Callback) : E_NOINTERFACE;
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
    IKNetlistBuilder* m_Target = &m_Builder;  // the builder handed to the extraction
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
    ASSERT_EQ(m_Builder.SetScale(0.25), S_OK);
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    const auto& log = m_Builder.Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "BeginNetwork 3: 1 2 3");
    EXPECT_EQ(Count("BeginElement \"SDIODE\" 2: 4 8"), 1u);
    EXPECT_EQ(Count("SetElementRecord SDIODE"), 4u);
    EXPECT_EQ(Count("EndElement"), 5u);
    // Parameter 0, "ID", is never written; every other one is.
    for (const auto& line : log) EXPECT_NE(line.rfind("AddParam ID", 0), 0u) << line;
    const auto diode = Between("BeginElement \"SDIODE\" 2: 4 8", "EndElement");
    ASSERT_EQ(diode.size(), 75u);
    // The builder's scale times the component's, which the library leaves at 1.
    EXPECT_EQ(diode[1], "SetElementScale 0.25");
    EXPECT_EQ(Count("SetElementScale 0.25"), 5u);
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
    // Written from the last point's matrix as it read at the write: Y(1, 1) = 2011, scaled by 2.
    EXPECT_EQ(fitted[2], "AddResistor 1 0 " + standin::LogReal(1.0 / (2.0 * 2011.0)));
    const standin::RecordingExtractor* fit = m_Math.OfKind(kMatrixFit);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->Frequencies(), (std::vector<double>{1e9, 2e9}));
    ASSERT_EQ(fit->Points().size(), 2u);
    EXPECT_EQ(fit->Writes(), 1);
    EXPECT_EQ(fit->WriteLevels(), (std::vector<int32_t>{0}));
    // As given, and as the tables still read when the extractor writes its circuit.
    ASSERT_EQ(fit->PointsAtWrite().size(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        int32_t n = 0;
        std::vector<std::complex<double>> expected;
        NumberedY(KSweepIndex(i, 0), 11, n, expected);
        for (auto& z : expected) z *= 2.0;  // the builder's scale
        for (const auto* points : {&fit->Points(), &fit->PointsAtWrite()}) {
            const auto& p = (*points)[static_cast<size_t>(i)];
            EXPECT_EQ(p.index, i);
            ASSERT_EQ(p.size, 11);
            EXPECT_EQ(p.values, expected) << "point " << i;
        }
    }
    // The leaf's own matrix is left as it gave it.
    const auto blocks = m_Leaves.OfElement(L"SUBCKT");
    ASSERT_EQ(blocks.size(), 1u);
    int32_t n = 0;
    std::vector<std::complex<double>> own;
    NumberedY(KSweepIndex(1, 0), 11, n, own);
    EXPECT_EQ(blocks[0]->LastY(), own);
}

struct FitScaleCase {
    const char* label;
    double scale;  // the builder's
    bool scaled;
};
void PrintTo(const FitScaleCase& c, std::ostream* os) { *os << c.label; }

class ExtractionFitScaleTest : public ExtractionTest, public ::testing::WithParamInterface<FitScaleCase> {};

// The builder's scale counts as 1 within the default tolerance, a mantissa difference below
// 1e-10: the extractor is then given the model's matrices exactly as they are.
TEST_P(ExtractionFitScaleTest, TheFittedMatricesAreScaledOnlyByAScaleApartFromOne)
{
    const FitScaleCase& c = GetParam();
    ASSERT_NE(2011.0 * c.scale, 2011.0);  // near 1 as it is, the scale changes what it multiplies
    m_Math.Install();
    qvnw::DefineFile(kMapPath, "SUBCKT KExtract_MatrixFit 0 1e12\n");
    m_Leaves.SetYMatrix(L"SUBCKT", [](const KSweepIndex& at, int32_t& n, auto& v) { return NumberedY(at, 11, n, v); });
    Load();
    ASSERT_EQ(m_Builder.SetScale(c.scale), S_OK);
    ASSERT_EQ(Extract(L"BMX01", {1e9, 2e9}), S_OK);
    const standin::RecordingExtractor* fit = m_Math.OfKind(kMatrixFit);
    ASSERT_NE(fit, nullptr);
    ASSERT_EQ(fit->Points().size(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        int32_t n = 0;
        std::vector<std::complex<double>> expected;
        NumberedY(KSweepIndex(i, 0), 11, n, expected);
        if (c.scaled)
            for (auto& z : expected) z *= c.scale;
        EXPECT_EQ(fit->Points()[static_cast<size_t>(i)].values, expected) << "point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Extraction, ExtractionFitScaleTest,
                         ::testing::Values(FitScaleCase{"withintolerance", 1.0 + 1e-12, false},
                                           FitScaleCase{"beyondtolerance", 1.0 + 1e-9, true}),
                         [](const auto& info) { return std::string(info.param.label); });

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
    // Each leaf leaves the builder at a scale of its own, which the export puts back.
    m_Leaves.SetExtraction(L"SDIODE", {S_OK, S_FALSE, S_OK, 3.0});
    Load();
    ASSERT_EQ(m_Builder.SetScale(0.5), S_OK);
    ASSERT_EQ(Extract(L"BMX01", {1e9}, 4), S_OK);
    EXPECT_EQ(Count("ReportMessage \"extracted SDIODE at level 4\""), 4u);
    EXPECT_EQ(Count("BeginSubNetwork 2: 4 8"), 1u);
    EXPECT_FALSE(Logged("SetElementRecord SDIODE"));
    for (const auto* leaf : m_Leaves.OfElement(L"SDIODE")) {
        EXPECT_EQ(leaf->ExtractCallbacks(), (std::vector<IUnknown*>{&m_Callback}));
        EXPECT_EQ(leaf->ExtractScales(), (std::vector<double>{0.5}));  // the builder's times the component's
    }
    const auto& log = m_Builder.Log();
    EXPECT_EQ(Count("SetScale 3"), 4u);
    for (size_t i = 0; i + 1 < log.size(); ++i)
        if (log[i] == "SetScale 3") {
            EXPECT_EQ(log[i + 1], "SetScale 0.5") << "after line " << i;
        }
    EXPECT_DOUBLE_EQ(m_Builder.Scale(), 0.5);
    EXPECT_EQ(Count("SetElementScale 0.5"), 1u);  // the data block, written plain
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
    ASSERT_EQ(m_Builder.SetScale(0.5), S_OK);
    EXPECT_EQ(Extract(L"BMX01"), E_FAIL);
    EXPECT_EQ(Count("ReportMessage \"extracted SDIODE at level 0\""), 1u);
    EXPECT_DOUBLE_EQ(m_Builder.Scale(), 0.5);
    // The leaf told the host nothing, and the model that fails with it adds nothing.
    EXPECT_TRUE(m_Element.Posted().empty());
    EXPECT_TRUE(m_Element.Reports().empty());
}

// A diode block two levels down fails (the fit of its diodes finds no Y matrix): the block
// reports its own error, and the ring and the mixer fail with it without a word of their own.
TEST_F(ExtractionTest, ANestedBlocksFailureReachesTheHostInItsOwnWordsOnly)
{
    m_Math.Install();
    qvnw::DefineFile(kMapPath, "SDIODE KExtract_MatrixFit 0 1e12\n");
    Load();
    EXPECT_EQ(Extract(L"BMC01"), E_FAIL);
    EXPECT_EQ(PostedTexts(), (std::vector<std::wstring>{L"Element failed to calculate Y matrix "}));
    EXPECT_TRUE(m_Element.Reports().empty());
    EXPECT_FALSE(Logged("EndNetwork"));  // no network of the three was finished
    EXPECT_EQ(m_Left, 0u);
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
    ASSERT_EQ(m_Builder.SetScale(0.5), S_OK);
    m_Builder.FailGetScale(true);
    Load();
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    EXPECT_EQ(Count("SetElementScale 1"), 5u);
}

TEST_F(ExtractionTest, NestedModelsUnderAScaleTheBuilderCannotGiveRunAtOne)
{
    m_Math.Install();
    ASSERT_EQ(m_Builder.SetScale(0.5), S_OK);
    m_Builder.FailGetScale(true);
    Load(QVN_AGGREGATE_LIBRARY);
    ASSERT_EQ(Extract(L"AGMIXER", {1e9, 2e9}, 2), S_OK);
    // Set for the empty block, the quad and the quad's two blocks, and put back each time.
    EXPECT_EQ(Count("SetScale 1"), 8u);
    EXPECT_EQ(Count("SetElementScale 1"), 7u);
    const auto& log = m_Builder.Log();
    ASSERT_EQ(log.front(), "SetScale 0.5");  // the test's own
    for (const auto& line : std::vector<std::string>(log.begin() + 1, log.end()))
        if (line.rfind("SetScale ", 0) == 0 || line.rfind("SetElementScale ", 0) == 0) {
            EXPECT_TRUE(line.ends_with(" 1")) << line;
        }
}

TEST_F(ExtractionTest, AnExtractorMadeWithAnotherSuccessCodeIsKeptAndGivenBack)
{
    m_Math.Install();
    m_Math.AnswerWith(kMatrixFit, S_FALSE);
    qvnw::DefineFile(kMapPath, "SUBCKT KExtract_MatrixFit 0 0\n");
    Load();
    ASSERT_EQ(Extract(L"BMX01"), S_OK);
    const standin::RecordingExtractor* fit = m_Math.OfKind(kMatrixFit);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->Writes(), 1);
    EXPECT_FALSE(Logged("BeginElement \"SUBCKT\" 11: 1 2 3 7 11 6 10 5 9 4 8"));
    m_Host.Unload(m_Module);
    m_Module = nullptr;
    EXPECT_EQ(m_Math.Referenced(), 0);
}

TEST_F(ExtractionTest, ANullBuilderIsRefusedWithNothingWrittenOrHeld)
{
    m_Math.Install();
    Load();
    m_Target = nullptr;
    EXPECT_EQ(Extract(L"BMX01"), E_POINTER);
    EXPECT_EQ(m_CallbackHeld, 0);
    EXPECT_TRUE(m_Builder.Log().empty());
    EXPECT_TRUE(m_Math.Requests().empty());  // no extractor made for it
    EXPECT_TRUE(m_Element.Posted().empty());
    EXPECT_EQ(m_Left, 0u);
}

// With bit 0x80 of the element's "AliasFlags" every nested network is written on its own
// numbering, ports first and its internal nodes after; the bit is written back cleared.
TEST_F(ExtractionTest, TheAliasBitPutsEveryNestedNetworkOnItsOwnNumbering)
{
    m_Math.Install();
    Load(QVN_AGGREGATE_LIBRARY);
    m_Element.SetProperty("AliasFlags", 0x81);
    ASSERT_EQ(Extract(L"AGMIXER", {1e9, 2e9}, 2), S_OK);
    EXPECT_EQ(m_Element.Property("AliasFlags"), 0x01);
    std::vector<std::string> calls;
    for (const auto& line : m_Builder.Log())
        if (line.rfind("BeginElement ", 0) == 0 || line.rfind("BeginSubNetwork ", 0) == 0 ||
            line.rfind("BeginNetwork ", 0) == 0 || line == "EndNetwork")
            calls.push_back(line);
    // The mixer's own network keeps its numbers; the quad's internal node is its 5, and each
    // diode block's internal node its 3.
    const std::vector<std::string> expected = {
        "BeginNetwork 2: 1 2",
        "BeginElement \"NPORT_F\" 6: 1 2 8 9 10 11",
        "BeginSubNetwork 2: 1 2", "BeginNetwork 2: 1 2", "EndNetwork",
        "BeginSubNetwork 4: 7 8 9 10", "BeginNetwork 4: 1 2 3 4",
        "BeginElement \"SUBCKT\" 4: 3 4 5 0",
        "BeginSubNetwork 2: 5 2", "BeginNetwork 2: 1 2",
        "BeginElement \"NPORT_F\" 2: 3 2", "BeginElement \"SDIODE\" 2: 1 3", "EndNetwork",
        "BeginSubNetwork 2: 1 5", "BeginNetwork 2: 1 2",
        "BeginElement \"NPORT_F\" 2: 3 2", "BeginElement \"SDIODE\" 2: 1 3", "EndNetwork",
        "EndNetwork",
        "BeginElement \"SDIODE\" 2: 1 7",
        "EndNetwork",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(netlisttest::OffOwnNumbering(m_Builder.Log()).empty());
}

TEST_F(ExtractionTest, WithoutTheAliasBitNestedNetworksLieOnTheOuterNumbers)
{
    m_Math.Install();
    Load(QVN_AGGREGATE_LIBRARY);
    m_Element.SetProperty("AliasFlags", 0x01);
    ASSERT_EQ(Extract(L"AGMIXER", {1e9, 2e9}, 2), S_OK);
    EXPECT_EQ(m_Element.Property("AliasFlags"), 0x01);
    EXPECT_TRUE(Logged("BeginElement \"SUBCKT\" 4: 9 10 12 0"));
    EXPECT_EQ(netlisttest::OffOwnNumbering(m_Builder.Log()),
              (std::vector<std::string>{"BeginElement \"SUBCKT\" 4: 9 10 12 0", "BeginSubNetwork 2: 12 8",
                                        "BeginElement \"NPORT_F\" 2: 13 8", "BeginElement \"SDIODE\" 2: 12 13",
                                        "BeginSubNetwork 2: 7 12", "BeginElement \"NPORT_F\" 2: 14 12",
                                        "BeginElement \"SDIODE\" 2: 7 14"}));
}

}  // namespace
