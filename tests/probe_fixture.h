// A stand-in host with the test library loaded into it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "probe/probe_api.h"
#include "standin.h"

class ProbeTest : public ::testing::Test {
protected:
    // Tests that change the installation do so before loading.
    void LoadProbe()
    {
        m_Module = m_Host.Load(QVN_PROBE_LIBRARY);
        ASSERT_NE(m_Module, nullptr);
        auto entry = reinterpret_cast<PFN_ProbeEntry>(reinterpret_cast<void*>(GetProcAddress(m_Module, "ProbeEntry")));
        ASSERT_NE(entry, nullptr);
        m_Api = entry();
    }
    void UnloadProbe()
    {
        m_Host.Unload(m_Module);
        m_Module = nullptr;
        m_Api = nullptr;
    }
    void TearDown() override { m_Host.SetQvnDir(nullptr); }

    standin::Host m_Host;
    HMODULE m_Module = nullptr;
    const ProbeApi* m_Api = nullptr;
};
