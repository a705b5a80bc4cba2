// Models created, initialised and released from eight threads at once, on the normal path and
// on the error path, with the records asked and their checks reported meanwhile. Built and run
// under the thread sanitizer as well: no race, and no report ever carries another thread's text.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "leaf_models.h"
#include "model_use.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 3;
const wchar_t* const kModels[] = {L"BMX01", L"BMX17", L"IQX05", L"IQX12", L"TBX02", L"FDX03", L"SPR04", L"NTX01"};

std::wstring InstanceName(int thread, int round, int model)
{
    return L"T" + std::to_wstring(thread) + L"_" + std::to_wstring(round) + L"_" + std::to_wstring(model);
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Host.SetLeafModelFactory(m_Leaves.Factory());
        m_Module = m_Host.Load(QVN_PRODUCT_LIBRARY);
        ASSERT_NE(m_Module, nullptr);
    }
    void TearDown() override
    {
        if (m_Module) m_Host.Unload(m_Module);
    }

    // Every thread uses every model kRounds times; `check` looks at each use from its thread.
    template <class Check>
    void RunThreads(Check check)
    {
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                for (int round = 0; round < kRounds; ++round)
                    for (int m = 0; m < static_cast<int>(std::size(kModels)); ++m) {
                        // Each thread starts at another model, so that all of them are in use at once.
                        const int k = (m + t) % static_cast<int>(std::size(kModels));
                        AskRecord(kModels[k]);
                        modeluse::Instance instance(InstanceName(t, round, k));
                        const modeluse::Use use = modeluse::UseModel(m_Host, kModels[k], instance);
                        check(use, instance);
                    }
            });
        for (auto& thread : threads) thread.join();
    }

    // What the host asks of a record while models of it are in use, a refused index among it.
    void AskRecord(const wchar_t* name)
    {
        IKElementRecord* found = m_Host.Find(name);
        auto* record = standin::Query<IKElementRecord3>(found, qvn::kIID_IKElementRecord3);
        if (!record) {
            ADD_FAILURE() << Narrow(name);
            return;
        }
        int32_t points = 0;
        EXPECT_EQ(record->GetNumbOpPoints(&points), S_OK);
        IKParamDef* def = nullptr;
        EXPECT_EQ(record->GetParamDef(1000, &def), E_INVALIDARG);
        EXPECT_EQ(def, nullptr);
    }

    standin::LeafModels m_Leaves;
    standin::Host m_Host;
    HMODULE m_Module = nullptr;
};

TEST_F(ThreadTest, ModelsOfEightThreadsAtOnceAreBuiltInitialisedAndReleased)
{
    RunThreads([](const modeluse::Use& use, const modeluse::Instance& instance) {
        EXPECT_TRUE(use.created);
        EXPECT_EQ(use.structure, S_OK);
        EXPECT_EQ(use.initialized, S_OK);
        EXPECT_GT(use.components, 0u);
        EXPECT_EQ(use.lastRelease, 0u);
        EXPECT_TRUE(instance.element.Posted().empty());
        EXPECT_TRUE(instance.element.Reports().empty());
        EXPECT_TRUE(instance.Unreferenced());
    });
    EXPECT_EQ(m_Leaves.Referenced(), 0);
    // Only the refused indices were reported, each whole.
    const size_t expected = static_cast<size_t>(kThreads * kRounds) * std::size(kModels);
    ASSERT_EQ(m_Host.Asserts().size(), expected);
    for (const auto& a : m_Host.Asserts()) {
        EXPECT_EQ(a.text, "bValidIndex");
        EXPECT_EQ(a.line, 216);
    }
}

TEST_F(ThreadTest, EachThreadsFailingModelReportsItsOwnText)
{
    // Every sub-element's model throws at its initialisation, naming the element it was given.
    m_Leaves.FailEvery(standin::LeafFailure::Throw);
    RunThreads([](const modeluse::Use& use, const modeluse::Instance& instance) {
        EXPECT_TRUE(use.created);
        EXPECT_EQ(use.initialized, E_FAIL);
        EXPECT_EQ(use.lastRelease, 0u);
        const std::wstring own = L"The leaf of " + instance.name + L" gave up";
        ASSERT_EQ(instance.element.Posted().size(), 1u);
        EXPECT_EQ(instance.element.Posted()[0].text, own);
        EXPECT_TRUE(instance.Unreferenced());
    });
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

}  // namespace
